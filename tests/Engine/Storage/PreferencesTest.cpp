/*
 * Saves preferences to a temporary folder and reads them back to check types, defaults and failure
 * handling. Values live in memory after Open or a Set call and reach the disk only through Save,
 * so the tests reopen the file with a second Preferences to see what was really stored. Storage
 * can be told to fail on purpose, and that setting is shared, so it must be reset after use.
 */
#include <gtest/gtest.h>

#include "Engine/Storage/Preferences/Preferences.h"
#include "StorageFaults.h"
#include "TempFolder.h"

namespace {

TEST(Preferences, TypedValuesSurviveASaveAndReopen) {
    TempFolder folder;
    auto file = folder / "data/Preferences.json";
    {
        Preferences prefs;
        // Opening succeeds although the file does not exist yet; nothing here creates its folder
        // either, so saving has to.
        ASSERT_TRUE(prefs.Open(file));
        prefs.SetInt("SfxOn", 0);
        prefs.SetFloat("SfxVolume", 0.1f);
        prefs.SetFloat("MusicVolume", 1.f);
        prefs.SetString("Language", "ru");
        prefs.SetString("Empty", "");
        ASSERT_TRUE(prefs.Save());
    }
    Preferences prefs;
    ASSERT_TRUE(prefs.Open(file));
    EXPECT_EQ(prefs.GetInt("SfxOn", 1), 0);
    EXPECT_EQ(prefs.GetFloat("SfxVolume", 1), 0.1f);
    EXPECT_EQ(prefs.GetFloat("MusicVolume", 0), 1.f);
    EXPECT_EQ(prefs.GetInt("MusicVolume", 7), 7) << "a float is not an int";
    EXPECT_EQ(prefs.GetString("Language"), "ru");
    EXPECT_TRUE(prefs.HasKey("Empty"));
    EXPECT_EQ(prefs.GetString("Empty", "x"), "");
    EXPECT_EQ(prefs.GetString("SfxOn", "fallback"), "fallback");
    EXPECT_EQ(prefs.GetFloat("SfxOn", 5), 0.f) << "an int reads as a float";

    std::string text = *Storage::ReadText(file);
    // The shortest form that reads back as the same float is written, and a whole float keeps its
    // ".0" so that it does not return as an int. The commas rely on entries staying in the order
    // they were set: sorted by name, SfxVolume would come last and have none.
    EXPECT_NE(text.find("\"SfxVolume\": 0.1,"), std::string::npos) << text;
    EXPECT_NE(text.find("\"MusicVolume\": 1.0,"), std::string::npos) << text;
}

TEST(Preferences, DeleteKeyAndReplacingTheType) {
    TempFolder folder;
    Preferences prefs;
    ASSERT_TRUE(prefs.Open(folder / "p.json"));
    prefs.SetInt("k", 3);
    // A key holds one value of one type, so the string displaces the int and GetInt falls back to
    // its default.
    prefs.SetString("k", "three");
    EXPECT_EQ(prefs.GetInt("k", -1), -1);
    EXPECT_EQ(prefs.GetString("k"), "three");
    prefs.DeleteKey("k");
    EXPECT_FALSE(prefs.HasKey("k"));
    EXPECT_EQ(prefs.GetString("k", "gone"), "gone");
    prefs.DeleteKey("never there");
}

TEST(Preferences, ADamagedOrOddFileGivesDefaultsAndIsReported) {
    TempFolder folder;
    auto file = folder / "p.json";
    Preferences prefs;
    ASSERT_TRUE(Storage::WriteText(file, "{\"SfxOn\": 0, \"broken"));
    EXPECT_FALSE(prefs.Open(file));
    // SfxOn was complete before the damage, yet nothing from a file that fails to parse is kept.
    EXPECT_EQ(prefs.GetInt("SfxOn", 1), 1);

    ASSERT_TRUE(Storage::WriteText(file, R"({"big": 99999999999, "list": [1], "ok": 2, "neg": -4})"));
    // Valid JSON with unusable entries still opens; those entries alone are passed over, and the
    // others are read.
    EXPECT_TRUE(prefs.Open(file));
    EXPECT_EQ(prefs.GetInt("big", 5), 5) << "out of an int's range";
    EXPECT_FALSE(prefs.HasKey("list"));
    EXPECT_EQ(prefs.GetInt("ok"), 2);
    EXPECT_EQ(prefs.GetInt("neg"), -4);
}

TEST(Preferences, AFailedSaveKeepsTheFileAndSaysSo) {
    TempFolder folder;
    auto file = folder / "p.json";
    Preferences prefs;
    ASSERT_TRUE(prefs.Open(file));
    prefs.SetInt("a", 1);
    ASSERT_TRUE(prefs.Save());
    prefs.SetInt("a", 2);
    // Clears whatever an earlier test left before arming the failure, and the reset after Save
    // lets the reread work normally.
    Storage::ResetFaults();
    Storage::FailEvery(StorageOp::WriteData);
    EXPECT_FALSE(prefs.Save());
    Storage::ResetFaults();
    Preferences reread;
    ASSERT_TRUE(reread.Open(file));
    // The file still holds 1, so a failed write must not have touched the saved copy.
    EXPECT_EQ(reread.GetInt("a"), 1);

    EXPECT_FALSE(Preferences().Save()) << "nowhere to save";
}

}  // namespace
