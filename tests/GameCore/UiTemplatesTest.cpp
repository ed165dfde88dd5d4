/*
 * Checks a table from UI keys to template paths, and a static loader that caches templates by
 * address, retries failed loads and keeps a hold on them in the asset store. The cache outlives a
 * single test, so the fixture empties it after each one. Asynchronous loads need a frame to
 * finish, while answers known beforehand come within the call. How often a load was tried is read
 * from the logged warnings.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../Engine/Assets/AssetFixture.h"
#include "Engine/Assets/AssetStore.h"
#include "Engine/Core/Log.h"
#include "Engine/Scene/SceneObject.h"
#include "GameCore/AddressedTemplateLoader.h"
#include "GameCore/UiTemplateConfig.h"
#include "LogGuard.h"

namespace {

// Collects the warnings logged during its lifetime. The sink captures this, so the object has to
// stay where it was built and take the sink out before it dies. The order of the members matters:
// lines exists before the sink can write to it.
struct Warnings {
    std::vector<std::string> lines;
    int sink = Log::AddSink([this](LogLevel level, std::string_view text) {
        if (level == LogLevel::Warning) lines.emplace_back(text);
    });
    ~Warnings() { Log::RemoveSink(sink); }
};

}  // namespace

TEST(UiTemplateRegistry, ResolvesKeysWithTheLaterEntryWinningAndEmptyKeysIgnored) {
    UiTemplateConfig empty;
    EXPECT_EQ(empty.Resolve(GameUiKeys::GameUI), std::nullopt);

    UiTemplateConfig config;
    // An entry with an empty path still counts as found, so VipPopup resolves to "" and not to
    // nullopt.
    config.entries = {{"GameUI", "Ui/Hud"}, {"", "Ui/Nothing"}, {"GameUI", "Ui/Hud2"}, {"VipPopup", ""}};
    EXPECT_EQ(config.Resolve("GameUI"), "Ui/Hud2");
    EXPECT_EQ(config.Resolve("VipPopup"), "");
    EXPECT_EQ(config.Resolve(""), std::nullopt);
    // The lookup is built once: later changes to the entries are not seen.
    config.entries.push_back({"MarketPopup", "Ui/Market"});
    EXPECT_EQ(config.Resolve("MarketPopup"), std::nullopt);
}

class TemplateLoader : public AssetTest {
protected:
    void SetUp() override {
        AssetTest::SetUp();
        Write("Stage.json", R"({"name": "Stage"})");
    }
    void TearDown() override {
        // Gives the holds back before the base fixture takes its own state down.
        AddressedTemplateLoader::ReleaseAll();
        AssetTest::TearDown();
    }
};

TEST_F(TemplateLoader, LoadCachesAndHoldsTheTemplateUntilReleaseAll) {
    Warnings warnings;
    EXPECT_EQ(AddressedTemplateLoader::Load(""), nullptr);
    auto stage = AddressedTemplateLoader::Load("Stage");
    ASSERT_TRUE(stage);
    EXPECT_EQ(AddressedTemplateLoader::Load("Stage"), stage);
    EXPECT_TRUE(AssetStore::IsLoaded<Template>("Stage"));
    EXPECT_TRUE(warnings.lines.empty());

    AddressedTemplateLoader::ReleaseAll();  // gives back its one hold, so the store drops the template
    EXPECT_FALSE(AssetStore::IsLoaded<Template>("Stage"));
    EXPECT_FALSE(AddressedTemplateLoader::IsCached("Stage"));
    AddressedTemplateLoader::ReleaseAll();  // empty: nothing
}

TEST_F(TemplateLoader, AfterTheAssetStoreIsResetATemplateIsReadAgainFromTheFolderInUse) {
    auto first = AddressedTemplateLoader::Load("Stage");
    ASSERT_TRUE(first);
    // A new store over another folder (as each play session of a test, or a second asset folder, has) with a
    // different template under the same address.
    AssetStore::Reset();
    Write("Stage.json", R"({"name": "Stage", "children": [{"name": "Second"}]})");
    // Resetting the store makes the loader's entry stale at once. If it still counted as cached,
    // the next Load would return the old template, which has no child "Second".
    EXPECT_FALSE(AddressedTemplateLoader::IsCached("Stage"));
    auto second = AddressedTemplateLoader::Load("Stage");
    ASSERT_TRUE(second);
    EXPECT_NE(second, first);
    SceneObject* built = second->Instantiate(nullptr);
    ASSERT_TRUE(built);
    EXPECT_TRUE(built->Find("Second"));
    EXPECT_TRUE(AssetStore::IsLoaded<Template>("Stage"));
}

TEST_F(TemplateLoader, AnAddressThatNeverLoadsWarnsTwiceThenFails) {
    Warnings warnings;
    // Has to come before the load, since an error that nobody announced fails the test.
    ExpectLoggedError("AddressedTemplateLoader: failed to load 'Gone' after 3 attempts.");
    EXPECT_EQ(AddressedTemplateLoader::Load("Gone"), nullptr);
    // Three attempts leave two warnings, because the last one logs the error and has no retry to
    // announce.
    EXPECT_EQ(warnings.lines,
              (std::vector<std::string>{"AddressedTemplateLoader: load attempt 1/3 failed for 'Gone' - retrying.",
                                        "AddressedTemplateLoader: load attempt 2/3 failed for 'Gone' - retrying."}));
}

TEST_F(TemplateLoader, AsynchronousLoadsAnswerCachedAndEmptyAddressesAtOnceAndRetryFromTheirCompletion) {
    std::vector<std::string> heard;
    // Makes a callback that records its tag with "+" for a template or "-" for none, so one list
    // shows both the order and the outcome of the answers.
    auto hear = [&heard](const char* tag) {
        return
            [&heard, tag](std::shared_ptr<const Template> t) { heard.push_back(std::string(tag) + (t ? "+" : "-")); };
    };
    AddressedTemplateLoader::LoadAsync("", hear("empty"));
    AddressedTemplateLoader::Load("Stage");
    AddressedTemplateLoader::LoadAsync("Stage", hear("cached"));
    // No frame has run yet, so both callbacks were called inside LoadAsync.
    EXPECT_EQ(heard, (std::vector<std::string>{"empty-", "cached+"}));

    Warnings warnings;
    ExpectLoggedError("failed to load 'Gone' after 3 attempts");
    AddressedTemplateLoader::LoadAsync("Gone", hear("gone"));
    // One frame covers all three attempts, as each retry starts from the completion of the one
    // before.
    Frames(1);
    EXPECT_EQ(heard.back(), "gone-");
    EXPECT_EQ(warnings.lines.size(), 2u);
}

TEST_F(TemplateLoader, PreloadStartsOnlyNewDistinctAddressesAndFailuresOnlyWarn) {
    Write("A.json", R"({"name": "A"})");
    AddressedTemplateLoader::Load("Stage");
    Warnings warnings;
    bool done = false;
    // Five addresses lead to two loads: the empty one, the second "A" and the cached "Stage" drop
    // out, which leaves "A" and "Missing".
    AddressedTemplateLoader::PreloadAllAsync(std::vector<std::string>{"A", "", "A", "Stage", "Missing"},
                                             [&] { done = true; });
    Frames(1);
    // The callback comes once all loads have ended, even if one of them failed.
    EXPECT_TRUE(done);
    EXPECT_TRUE(AddressedTemplateLoader::IsCached("A"));
    // A preload tries a missing address once and logs no error, unlike the three attempts of Load.
    ASSERT_EQ(warnings.lines.size(), 1u);
    EXPECT_EQ(warnings.lines[0],
              "AddressedTemplateLoader: preload failed for 'Missing' - will retry on the first "
              "real Load()/LoadAsync() call instead.");
    EXPECT_FALSE(AddressedTemplateLoader::IsCached("Missing"));
    AddressedTemplateLoader::ReleaseAll();  // one hold of A, though it was asked for twice
    EXPECT_FALSE(AssetStore::IsLoaded<Template>("A"));

    bool none = false;
    AddressedTemplateLoader::PreloadAllAsync(std::vector<std::string>{}, [&] { none = true; });
    // With nothing to wait for, the callback runs before the call returns.
    EXPECT_TRUE(none);
}

TEST_F(TemplateLoader, ReferencesAreCachedUnderTheirIdAndInvalidOnesGiveNone) {
    AssetReference reference{"Stage"};
    auto stage = AddressedTemplateLoader::Load(&reference);
    ASSERT_TRUE(stage);
    // The cache key is the reference's id and not the address it was made from, so the same
    // template is not found under "Stage".
    EXPECT_TRUE(AddressedTemplateLoader::IsCached(reference.AssetGuid()));
    EXPECT_FALSE(AddressedTemplateLoader::IsCached("Stage"));
    AssetReference broken{"../outside"};
    // A reference that leads out of the asset folder gives none, just as a null one does, and
    // neither logs an error.
    EXPECT_EQ(AddressedTemplateLoader::Load(&broken), nullptr);
    EXPECT_EQ(AddressedTemplateLoader::Load(static_cast<const AssetReference*>(nullptr)), nullptr);
}
