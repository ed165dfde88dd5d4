/*
 * Tests how assets are found, cached and given back, from the addressed provider through the
 * template cache to the pool of views. Files written by a test stand for the asset store or, under
 * Resources, for the built-in fallback. The provider's cache and the store's holds are checked
 * apart, because a release has to clear both. Asynchronous loads and object destruction take
 * effect when a frame is run, so those tests call Frames before they look at the outcome.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../../Engine/Assets/AssetFixture.h"
#include "Engine/Core/Log.h"
#include "LogGuard.h"
#include "Vantle/Engine/AddressedAssetProvider.h"
#include "Vantle/Engine/TemplateCache.h"
#include "Vantle/Engine/ViewsPool.h"
#include "ViewsPoolProbe.h"

namespace {

// Collects warnings while alive.
struct Warnings {
    std::vector<std::string> lines;
    // The sink captures this, so a Warnings object must stay where it was made; a copy would also
    // remove the same sink twice. The lines are declared first so that they exist once the sink
    // can be called.
    int sink = Log::AddSink([this](LogLevel level, std::string_view text) {
        if (level == LogLevel::Warning) lines.emplace_back(text);
    });
    ~Warnings() { Log::RemoveSink(sink); }
};

// Returns a pointer into one static string, which the next call overwrites. Use the text before
// calling again. The name goes into the JSON unescaped, so it must hold no quotes or backslashes.
const char* node(const char* name) {
    static std::string text;
    text = std::string(R"({"name": ")") + name + R"("})";
    return text.c_str();
}

}  // namespace

class AssetProvider : public AssetTest {
protected:
    AddressedAssetProvider provider;
};

TEST_F(AssetProvider, AnEmptyAddressGivesTheErrorAssetCachedUnderError) {
    Write("Error.json", node("Error"));
    auto error = provider.Load<Template>("");
    ASSERT_TRUE(error);
    EXPECT_EQ(error->Tree()["name"], "Error");
    // The asset is stored under its real address, so a later request for "Error" shares the same
    // entry.
    EXPECT_TRUE(provider.IsCached("Error"));
    EXPECT_FALSE(provider.IsCached(""));
}

TEST_F(AssetProvider, AMissingErrorAssetGivesNoneWithoutTheNotFoundWarning) {
    Warnings warnings;
    EXPECT_FALSE(provider.Load<Template>(""));
    EXPECT_TRUE(warnings.lines.empty());

    EXPECT_FALSE(provider.Load<Template>("Missing"));
    EXPECT_EQ(warnings.lines, std::vector<std::string>{"[AddressedAssetProvider] Asset not found: Missing"});
    // Without the fallback the same address fails again and warns again, which makes two lines: a
    // failed load is not remembered.
    provider.UseResourcesFallback = false;
    EXPECT_FALSE(provider.Load<Template>("Missing"));
    EXPECT_EQ(warnings.lines.size(), 2u);
}

TEST_F(AssetProvider, AnAddressTheStoreLacksComesFromTheBuiltInResourcesWithoutAStoreHold) {
    Write("Resources/Ui/Card.json", node("Card"));
    auto card = provider.Load<Template>("Ui/Card");
    ASSERT_TRUE(card);
    EXPECT_EQ(card->Tree()["name"], "Card");
    // The store has nothing under the plain address, because the file lies below Resources. The
    // provider alone caches it, and the release has to leave no hold under the Resources path
    // either.
    EXPECT_FALSE(AssetStore::IsLoaded<Template>("Ui/Card"));

    provider.Release("Ui/Card");
    EXPECT_FALSE(provider.IsCached("Ui/Card"));
    EXPECT_FALSE(AssetStore::IsLoaded<Template>("Resources/Ui/Card"));

    // The card was released above, so this load has to look the address up afresh, and with the
    // fallback off the file below Resources is not considered.
    provider.UseResourcesFallback = false;
    EXPECT_FALSE(provider.Load<Template>("Ui/Card"));
}

TEST_F(AssetProvider, CachedAssetsCostNothingUntilReleasedAndKeepTheirType) {
    Write("Ui/Panel.json", node("Panel"));
    EXPECT_FALSE(provider.IsCached("Ui/Panel"));
    auto first = provider.Load<Template>("Ui/Panel");
    EXPECT_TRUE(provider.IsCached("Ui/Panel"));
    EXPECT_EQ(provider.Load<Template>("Ui/Panel"), first);
    EXPECT_TRUE(AssetStore::IsLoaded<Template>("Ui/Panel"));  // one hold: the release below drops it
    // Cached as a template, so a text of the same address is not loaded again.
    EXPECT_FALSE(provider.Load<TextAsset>("Ui/Panel"));

    // The local variable still points to the template, yet the store must report it as not loaded:
    // IsLoaded follows the holds, not the shared pointers that are alive.
    provider.Release("Ui/Panel");
    EXPECT_FALSE(provider.IsCached("Ui/Panel"));
    EXPECT_FALSE(AssetStore::IsLoaded<Template>("Ui/Panel"));

    provider.Load<Template>("Ui/Panel");
    // Disposing gives back the holds of everything cached, here the one taken by the load just
    // above.
    provider.Dispose();
    EXPECT_FALSE(provider.IsCached("Ui/Panel"));
    EXPECT_FALSE(AssetStore::IsLoaded<Template>("Ui/Panel"));
    EXPECT_TRUE(provider.Load<Template>("Ui/Panel"));  // still usable, from an empty cache
}

TEST_F(AssetProvider, PreloadLoadsOnlyNewAddressesOneAfterAnother) {
    for (const char* name : {"A", "B", "C"}) Write(std::string(name) + ".json", node(name));
    provider.Load<Template>("A");
    std::vector<std::string> finished;
    bool done = false;
    // The empty address and the cached A are skipped, which leaves B and C to load. The callback
    // must not run inside this call, as the check after it shows.
    provider.PreloadAsync({"", "A", "B", "C"}, [&] { done = true; });
    EXPECT_FALSE(done);
    EXPECT_FALSE(provider.IsCached("B"));
    Frames(1);  // a chain of loads completes in one pass
    EXPECT_TRUE(done);
    EXPECT_TRUE(provider.IsCached("B"));
    EXPECT_TRUE(provider.IsCached("C"));
    provider.Release("A");  // the preload took no second hold of A
    EXPECT_FALSE(AssetStore::IsLoaded<Template>("A"));
}

TEST_F(AssetProvider, AnAsynchronousLoadThatOutlivesItsProviderGivesItsHoldBack) {
    Write("Late.json", node("Late"));
    std::shared_ptr<const Template> delivered;
    {
        AddressedAssetProvider shortLived;
        // The provider is destroyed at the end of this block, before the frame that delivers the
        // load. The callback still gets its template, but no cache is left to own the hold, so it
        // must go back to the store. The variable it writes to is declared outside the block to
        // outlive the load.
        shortLived.LoadAsync<Template>("Late", [&](std::shared_ptr<const Template> t) { delivered = t; });
    }
    Frames(1);
    EXPECT_TRUE(delivered);
    EXPECT_FALSE(AssetStore::IsLoaded<Template>("Late"));
}

TEST_F(AssetProvider, TheTemplateCacheWarnsForEveryMissingPathAndSubstitutesError) {
    Write("Resources/Error.json", node("Error"));
    Write("Resources/Card.json", node("Card"));
    TemplateCache cache;
    Warnings warnings;
    EXPECT_EQ(cache.GetTemplate("Card")->Tree()["name"], "Card");
    EXPECT_EQ(cache.GetTemplate("Nope")->Tree()["name"], "Error");
    // Asked for twice on purpose: the substitute is not stored silently under the missing path, so
    // the warning comes each time. The empty path below gives the error template without a
    // warning.
    EXPECT_EQ(cache.GetTemplate("Nope")->Tree()["name"], "Error");
    EXPECT_EQ(cache.GetTemplate("")->Tree()["name"], "Error");
    EXPECT_EQ(warnings.lines, (std::vector<std::string>{"Prefab not found: Nope", "Prefab not found: Nope"}));

    // An outside source is asked first.
    auto outside = Template::Parse("Outside", node("Outside"));
    // The template is captured by value, so the source keeps it alive for as long as the cache
    // holds the function.
    cache.ExternalTemplateSource = [outside](const std::string& path) { return path == "Card2" ? outside : nullptr; };
    EXPECT_EQ(cache.GetTemplate("Card2"), outside);
    // The lookup above has already taken the path Card2, so adding it again throws and does not
    // replace the entry.
    EXPECT_THROW(cache.AddTemplates({{"Card2", outside}}), std::invalid_argument);
}

class Views : public AssetTest {
protected:
    void SetUp() override {
        AssetTest::SetUp();
        Write("Piece.json", node("Piece"));
        pool = std::make_unique<ViewsPool>(&provider);
    }
    void TearDown() override {
        // The pool goes first, while the scene with its parked views and the provider it points to
        // still exist.
        pool.reset();
        AssetTest::TearDown();
    }

    // Declared before the pool, which keeps a raw pointer to it; members are destroyed in reverse
    // order, so the provider outlives the pool.
    AddressedAssetProvider provider;
    std::unique_ptr<ViewsPool> pool;
};

TEST_F(Views, AReleasedViewComesBackActiveOnTheNextTake) {
    SceneObject* holder = SceneObject::Create("Holder");
    SceneObject* first = pool->Take("Piece");
    EXPECT_TRUE(first->ActiveSelf());
    EXPECT_EQ(first->Name(), "Piece");
    first->SetParent(holder, false);
    pool->Release("Piece", first);
    EXPECT_FALSE(first->ActiveSelf());
    // Releasing takes the view away from its holder and parks it, inactive, under the pool's own
    // container.
    EXPECT_EQ(first->Parent(), ViewsPoolProbe::Container(*pool));

    SceneObject* second = pool->Take("Piece");
    // The parked object itself is handed out again, not a fresh instance of the template.
    EXPECT_EQ(second, first);
    EXPECT_TRUE(second->ActiveSelf());
    pool->Release("Piece", second);
}

TEST_F(Views, ReleasingToAnUnknownAddressLeavesTheObjectAlone) {
    SceneObject* stranger = SceneObject::Create("Stranger");
    // Nothing was ever taken under this address, so the pool neither parks nor deactivates the
    // object; it stays with the caller.
    pool->Release("Never", stranger);
    EXPECT_TRUE(stranger->ActiveSelf());
    EXPECT_EQ(stranger->Parent(), nullptr);
}

TEST_F(Views, AMissingTemplateFailsTheTakeRecordsNothingAndTheNextTakeTriesAgain) {
    EXPECT_THROW(pool->Take("Later"), std::runtime_error);
    {
        // The failed attempt made no view, so no view is missing when the pool goes.
        Warnings warnings;
        pool->Dispose();
        for (const auto& line : warnings.lines) EXPECT_EQ(line.find("not released"), std::string::npos) << line;
    }
    // The disposed pool is replaced, so the rest of the test starts from an empty one.
    pool = std::make_unique<ViewsPool>(&provider);
    EXPECT_THROW(pool->Take("Later"), std::runtime_error);
    // Writing the file is enough to make the next take succeed, so neither the pool nor the
    // provider may remember the earlier failure.
    Write("Later.json", node("Later"));
    SceneObject* view = pool->Take("Later");
    ASSERT_TRUE(view);
    pool->Release("Later", view);
}

TEST_F(Views, DisposingThePoolLeavesTakenViewsWithTheirHoldersAndDestroysParkedOnes) {
    SceneObject* holder = SceneObject::Create("Holder");
    SceneObject* kept = pool->Take("Piece");
    kept->SetParent(holder, false);
    // The first view is still out, so this take makes a second object. It is held in a Ref, which
    // turns empty when the object is destroyed, where a raw pointer would dangle.
    Ref<SceneObject> parked = pool->Take("Piece");
    pool->Release("Piece", parked.Get());
    Warnings warnings;
    pool->Dispose();
    // The parked view is gone only after a frame has run.
    Frames(1);
    EXPECT_FALSE(parked);
    EXPECT_EQ(kept->Parent(), holder);
    ASSERT_EQ(warnings.lines.size(), 1u);  // the view never returned
    EXPECT_NE(warnings.lines[0].find("not released"), std::string::npos);
}
