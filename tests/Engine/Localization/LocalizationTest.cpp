/*
 * Builds a small tree of language files in a temporary folder and checks how Localization lists,
 * loads, chooses and remembers languages. Load reads the tree and takes the saved language from
 * Preferences, and SetLanguage changes it. Find looks in the current language and then in English,
 * while FindIn asks one language with no fallback. A last test loads the game's own English files.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include "Engine/Localization/Localization.h"
#include "Engine/Storage/Preferences/Preferences.h"
#include "LocalizationProbe.h"
#include "TempFolder.h"

namespace fs = std::filesystem;

namespace {

// A small tree of three languages: English complete, German partial, and an unlisted folder.
class LocalizationTest : public testing::Test {
protected:
    void SetUp() override {
        // English stands before German, so a list sorted by name or code would fail. Russian has
        // no folder here, and xx below has a folder but no entry.
        Write("Languages.json", R"({"en": "English", "de": "German", "ru": "Russian"})");
        Write("en/Common.json", R"({"common/ok": "OK", "common/blank": "", "common/level": "Level {0}"})");
        Write("en/Shop.json", R"({"shop/buy": "Buy"})");
        // Leaves out shop/buy and common/level, so the fallback to English has something to do.
        // Its blank text is present on purpose, to differ from a missing one.
        Write("de/Common.json", R"({"common/ok": "Gut", "common/blank": ""})");
        Write("xx/Common.json", R"({"common/ok": "xx"})");
        ASSERT_TRUE(prefs.Open(folder / "prefs.json"));
    }

    void Write(const std::string& name, const std::string& text) {
        fs::create_directories((root / name).parent_path());
        ASSERT_TRUE(Storage::WriteText(root / name, text));
    }

    // Members are built in this order, and root is made from folder, so folder has to come first.
    TempFolder folder;
    fs::path root = folder / "Localization";
    Preferences prefs;
};

struct Listener : Tracked {
    int changes = 0;
    void OnChanged() { ++changes; }
};

TEST_F(LocalizationTest, ListsLanguagesInTheGivenOrderWithUnlistedOnesLast) {
    Localization loc;
    ASSERT_TRUE(loc.Load(root, prefs));
    ASSERT_EQ(loc.Languages().size(), 3u) << "Russian is listed but has no folder";
    EXPECT_EQ(loc.Languages()[0].name, "English");
    EXPECT_EQ(loc.Languages()[1].code, "de");
    EXPECT_EQ(loc.Languages()[2].code, "xx");
    EXPECT_EQ(loc.Languages()[2].name, "xx");
    EXPECT_EQ(LocalizationProbe::CurrentCode(loc), "en");
    EXPECT_EQ(loc.CurrentName(), "English");
}

TEST_F(LocalizationTest, FindTellsAbsentFromEmptyAndFallsBackToEnglish) {
    Localization loc;
    ASSERT_TRUE(loc.Load(root, prefs));
    // SetLanguage takes a name, as here, or a code such as de, as used further down.
    ASSERT_TRUE(loc.SetLanguage("German"));
    EXPECT_EQ(loc.Find("common/ok"), "Gut");
    EXPECT_EQ(loc.Find("common/blank"), "") << "present but empty";
    EXPECT_EQ(loc.Find("shop/buy"), "Buy") << "from English";
    EXPECT_EQ(loc.Find("no/such"), std::nullopt);
    EXPECT_EQ(loc.FindIn("de", "shop/buy"), std::nullopt);
    EXPECT_EQ(loc.FindIn("fr", "common/ok"), std::nullopt);
}

TEST_F(LocalizationTest, TheLanguageIsKeptAcrossRunsAndChangesRaiseTheEvent) {
    Listener listener;
    {
        Localization loc;
        ASSERT_TRUE(loc.Load(root, prefs));
        loc.onLanguageChanged.Subscribe(&listener, &Listener::OnChanged);
        EXPECT_TRUE(loc.SetLanguage("en")) << "already current";
        EXPECT_EQ(listener.changes, 0);
        EXPECT_TRUE(loc.SetLanguage("de"));
        EXPECT_EQ(listener.changes, 1);
        // An unknown language is refused and the current one stays.
        EXPECT_FALSE(loc.SetLanguage("Klingon"));
        EXPECT_EQ(LocalizationProbe::CurrentCode(loc), "de");
        // The second Preferences reads the same file from disk, so the choice has to be written
        // out first.
        ASSERT_TRUE(prefs.Save());
    }
    Preferences reopened;
    ASSERT_TRUE(reopened.Open(folder / "prefs.json"));
    Localization loc;
    ASSERT_TRUE(loc.Load(root, reopened));
    EXPECT_EQ(loc.CurrentName(), "German");

    // Replaces the saved choice with a language the tree does not have, then loads again into the
    // same object.
    reopened.SetString(Localization::PreferenceKey, "gone");
    ASSERT_TRUE(loc.Load(root, reopened));
    EXPECT_EQ(LocalizationProbe::CurrentCode(loc), "en")
        << "a saved language that no longer exists falls back to English";
}

TEST_F(LocalizationTest, ADamagedAreaIsReportedAndTheRestStillLoads) {
    // Cut off after the key, so it is not valid JSON and Load reports it by file name. Odd.json is
    // valid, but x holds a number: that entry is left out and the text beside it is kept.
    Write("de/Broken.json", "{\"a\": ");
    Write("de/Odd.json", R"({"x": 3, "shop/buy": "Kaufen"})");
    Localization loc;
    IoStatus status = loc.Load(root, prefs);
    EXPECT_FALSE(status);
    EXPECT_NE(status.error.find("Broken.json"), std::string::npos) << status.error;
    EXPECT_EQ(loc.FindIn("de", "common/ok"), "Gut");
    EXPECT_EQ(loc.FindIn("de", "shop/buy"), "Kaufen");
    EXPECT_EQ(loc.FindIn("de", "x"), std::nullopt);
}

// The shipped English table, found from the program's place in the build tree.
TEST(Localization, TheShippedEnglishTableLoads) {
    fs::path at = fs::canonical("/proc/self/exe").parent_path();
    // Climbs from the program's own folder towards the root until the assets appear beside it, so
    // the working directory does not matter. It stops at the root, and the check below then fails
    // with a clear cause.
    while (!at.empty() && at != at.root_path() && !fs::exists(at / "assets/Localization/en/Common.json"))
        at = at.parent_path();
    ASSERT_TRUE(fs::exists(at / "assets/Localization/en/Common.json"));
    TempFolder folder;
    Preferences prefs;
    // New preferences hold no saved language, so the load settles on English.
    ASSERT_TRUE(prefs.Open(folder / "p.json"));
    Localization loc;
    ASSERT_TRUE(loc.Load(at / "assets/Localization", prefs));
    EXPECT_EQ(loc.Find("common/ok"), "OK");
    EXPECT_EQ(loc.Find("common/level"), "Level {0}");
    EXPECT_EQ(loc.CurrentName(), "English");
}

}  // namespace
