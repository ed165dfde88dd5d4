/*
 * Runs term lookup, formatting and label binding on translation files written to a temporary
 * folder. The fixture writes the files, loads them into a Localization and hands that to Loc, in
 * this order, since a lookup needs all three. The binding tests then switch the language and read
 * the label's text back.
 */
#include <gtest/gtest.h>

#include "../Engine/Ui/UiFixture.h"
#include "Engine/Localization/Localization.h"
#include "Engine/Storage/Preferences/Preferences.h"
#include "Engine/Storage/Storage.h"
#include "Engine/Ui/Label.h"
#include "GameCore/Loc.h"
#include "TempFolder.h"

class Translations : public UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        WriteTerms("Languages.json", R"({"en": "English", "de": "German"})");
        WriteTerms("en/Common.json", R"({"common/ok": "OK", "common/blank": "", "common/level": "Level {0}"})");
        WriteTerms("de/Common.json", R"({"common/ok": "Gut", "common/level": "Stufe {0}"})");
        ASSERT_TRUE(prefs.Open(temp / "prefs.json"));
        ASSERT_TRUE(localization.Load(temp / "Localization", prefs));
        Loc::SetService(&localization);
    }
    void TearDown() override {
        // Loc keeps a pointer to a member of this fixture, so it is cleared before the fixture
        // goes away.
        Loc::SetService(nullptr);
        UiTest::TearDown();
    }

    // The name may hold a language folder, which is created first. A failed ASSERT in here leaves
    // only this helper, not the test that called it.
    void WriteTerms(const std::string& name, const std::string& text) {
        auto file = temp / "Localization" / name;
        std::filesystem::create_directories(file.parent_path());
        ASSERT_TRUE(Storage::WriteText(file, text));
    }

    TempFolder temp;
    Preferences prefs;
    Localization localization;
};

TEST_F(Translations, MissingAndEmptyTranslationsShowTheTermAndAnEmptyTermShowsNothing) {
    EXPECT_EQ(Loc::Get("common/ok"), "OK");
    EXPECT_EQ(Loc::Get("common/missing"), "common/missing");
    EXPECT_EQ(Loc::Get("common/blank"), "common/blank");
    EXPECT_EQ(Loc::Get(""), "");
    Loc::SetService(nullptr);
    EXPECT_EQ(Loc::Get("common/ok"), "common/ok");
}

TEST_F(Translations, FormatFillsThePatternOrGivesItBackUnformatted) {
    EXPECT_EQ(Loc::Format("common/level", 3), "Level 3");
    EXPECT_EQ(Loc::Format("common/level"), "Level {0}");
    WriteTerms("en/Extra.json", R"({"common/pair": "{0} and {1}"})");
    ASSERT_TRUE(localization.Load(temp / "Localization", prefs));
    // Two placeholders but one argument: the pattern comes back whole, with no half-filled text
    // and no exception.
    EXPECT_EQ(Loc::Format("common/pair", 1), "{0} and {1}");
}

TEST_F(Translations, ABoundLabelFollowsEveryLanguageChangeWhileEnabled) {
    SceneObject* canvas = MakeCanvas();
    auto& label = MakeRect(canvas, "Title", {200, 50}).Object().AddComponent<Label>();
    int level = 2;
    Loc::Apply(&label, [] { return Loc::Get("common/ok"); });
    // A second Apply on the same label takes over from the first: one binding remains, and it
    // shows the level and not "OK".
    Loc::Apply(&label, [&level] { return Loc::Format("common/level", level); });
    EXPECT_EQ(label.Object().GetComponents<LocBinding>().size(), 1u);
    EXPECT_EQ(label.Text(), "Level 2");

    // The lambda holds level by reference, so the language change below runs it again and picks up
    // the 5.
    level = 5;
    localization.SetLanguage("de");
    EXPECT_EQ(label.Text(), "Stufe 5");

    label.Object().SetActive(false);
    localization.SetLanguage("en");
    // An inactive label misses the switch to English and keeps its German text.
    EXPECT_EQ(label.Text(), "Stufe 5");
    label.Object().SetActive(true);  // enabling applies once
    EXPECT_EQ(label.Text(), "Level 5");

    Loc::Apply(nullptr, [] { return std::string("x"); });  // nothing without a label
}

TEST_F(Translations, ALabelOfATemplateTranslatesItsTermAndFollowsTheLanguage) {
    // The label starts as "?", so reading "OK" below shows that the binding has already replaced
    // the text during instantiation.
    Write("Ok.json", R"({"name": "Ok", "components": [{"type": "RectTransform"}, {"type": "Label", "text": "?"},
        {"type": "LocBinding", "term": "common/ok"}]})");
    SceneObject* instance = AssetStore::Instantiate("Ok", MakeCanvas());
    ASSERT_TRUE(instance);
    auto* label = instance->GetComponent<Label>();
    EXPECT_EQ(label->Text(), "OK");
    // A language can be chosen by its name as well as by its code: "German" leads to the terms of
    // "de".
    localization.SetLanguage("German");
    EXPECT_EQ(label->Text(), "Gut");
}
