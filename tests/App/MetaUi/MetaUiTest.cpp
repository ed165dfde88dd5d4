/*
 * Tests the main menu panel and the settings window by driving real features and reading the scene
 * they produce. Unlocks, alert setters and hooks go into the meta feature, and the tests look up
 * objects by path to see what is visible and which text it shows. Settings changes are followed
 * through the audio feature into the stored preferences and back into a newly opened window. The
 * last test covers the mapping between language ids and list positions.
 */
#include <gtest/gtest.h>

#include "App/Common/AudioFeature.h"
#include "App/Common/StaticDataFeature.h"
#include "App/Common/UnlocksFeature.h"
#include "App/Data/AppConfig.h"
#include "App/Data/FeatureSections.h"
#include "App/MetaUi/AppSettingsWindow.h"
#include "App/MetaUi/MetaUiFeature.h"
#include "App/MetaUi/SettingsFeature.h"
#include "App/Shell/GameFeature.h"
#include "App/Shell/ShellFixture.h"
#include "Engine/Assets/Settings.h"
#include "Vantle/Core/Events/SimpleEvent.h"

namespace {

// The real panel and settings window over the shipped templates and texts, with the unlocks, audio and settings
// features; the vehicle level reads 1, as there is no session.
class MetaUi : public ShellTest {
protected:
    // The order matters. Windows, icons and the config are in place before the features are
    // initialised, and the unlocks are loaded after that. The final frames let the panel settle
    // before a test reads it.
    void SetUp() override {
        ShellTest::SetUp();
        BootWithWindows();
        for (const char* icon :
             {"Settings", "Market", "Modules", "BattlePass", "Notebook", "Bases", "Vip", "QuestFrame"})
            WriteSprite(std::string("Icons/Meta/") + icon + ".png", 96, 96);
        CopySource("Resources/DefaultAppConfig.json");
        // Installs a copy, so a test that changes the active config leaves the loaded settings
        // object alone.
        ActiveGameConfigOverride::value = std::make_shared<AppConfig>(*Settings::Load<AppConfig>("DefaultAppConfig"));
        registry->AddFeature<StaticDataFeature>(false);
        auto& audio = registry->AddFeature<AudioFeature>(false);
        audio.soundManager = &mixer;
        registry->AddFeature<SettingsFeature>(false);
        unlocks = &registry->AddFeature<UnlocksFeature>(false);
        meta = &registry->AddFeature<MetaUiFeature>(false);
        registry->AddFeature<GameFeature>(false);
        registry->InitializeFeatures();
        // Empty progress: no unlock comes from a save.
        unlocks->LoadData(UserProgressData{});
        Frames();
    }
    void TearDown() override {
        // The override is static and outlives the fixture, so it is cleared here or the next test
        // would start with this config.
        ActiveGameConfigOverride::value = nullptr;
        ShellTest::TearDown();
    }
    // True when the object and its parents are active. A path that does not exist also gives
    // false, so a misspelt path looks the same as a hidden object.
    bool Shown(const char* path) const {
        SceneObject* object = meta->Panel()->Object().Find(path);
        return object && object->ActiveInHierarchy();
    }
    // Reads the label even while it is hidden, which the badge tests rely on. The path must exist
    // and carry a Label.
    std::string Text(const char* path) const {
        return meta->Panel()->Object().Find(path)->GetComponent<Label>()->Text();
    }

    SoundManager mixer{SoundManager::Output::Silent};
    UnlocksFeature* unlocks = nullptr;
    MetaUiFeature* meta = nullptr;
};

}  // namespace

TEST_F(MetaUi, LockedButtonsStayHiddenUntilTheirUnlockEvent) {
    ASSERT_NE(meta->Panel(), nullptr);
    for (const char* open : {"Buttons/Settings", "Buttons/Modules", "Buttons/Notebook"}) EXPECT_TRUE(Shown(open));
    for (const char* locked : {"Buttons/Market", "Buttons/Vip", "Buttons/BattlePass", "Buttons/Bases"})
        EXPECT_FALSE(Shown(locked)) << locked;
    unlocks->SetAppFeatureUnlocked("Market");
    unlocks->SetAppFeatureUnlocked("Vip");
    EXPECT_TRUE(Shown("Buttons/Market"));  // in the same frame as the events
    EXPECT_TRUE(Shown("Buttons/Vip"));
    EXPECT_FALSE(Shown("Buttons/BattlePass"));
    unlocks->SetAppFeatureUnlocked("Bases");
    EXPECT_TRUE(Shown("Buttons/Bases"));
}

TEST_F(MetaUi, BadgesShowTheirCountOnlyWhileVisibleAndTheVipButtonFollowsItsLevelBand) {
    meta->SetModulesAlert(true, 12);
    EXPECT_TRUE(Shown("Buttons/Modules/Alert"));
    EXPECT_EQ(Text("Buttons/Modules/Alert/Label"), "12");
    // Hiding the badge leaves its text alone: the label still reads 12, not 3.
    meta->SetModulesAlert(false, 3);
    EXPECT_FALSE(Shown("Buttons/Modules/Alert"));
    EXPECT_EQ(Text("Buttons/Modules/Alert/Label"), "12");
    // The market button is still locked in this test, yet its badge text is written, so the count
    // is right once the button appears.
    meta->SetMarketAlert(true, 1);
    EXPECT_EQ(Text("Buttons/Market/Alert/Label"), "1");

    unlocks->SetAppFeatureUnlocked("Vip");
    int level = 0;
    bool dividend = false;
    // The hooks capture the locals by reference. Changing a local and refreshing the button is
    // enough to show a new state.
    meta->hooks.vipLevel = [&] { return level; };
    meta->hooks.vipHasClaimableDividend = [&] { return dividend; };
    struct Band {
        int level;
        const char* shown;
    };
    // The bands meet at 5, which belongs to the upper one: 4 shows Vip1To5 and 5 shows Vip5To10.
    // Level 0 has a background of its own.
    for (Band band : {Band{0, "Buttons/Vip/Vip0"}, Band{4, "Buttons/Vip/Vip1To5"}, Band{5, "Buttons/Vip/Vip5To10"}}) {
        level = band.level;
        meta->RefreshVipButton();
        // Checks the three backgrounds at each level, so one left over from the previous band
        // would fail the test.
        for (const char* background : {"Buttons/Vip/Vip0", "Buttons/Vip/Vip1To5", "Buttons/Vip/Vip5To10"})
            EXPECT_EQ(Shown(background), std::string(background) == band.shown) << band.level << " " << background;
        EXPECT_EQ(Text("Buttons/Vip/Level"), std::to_string(band.level));
    }
    EXPECT_FALSE(Shown("Buttons/Vip/Alert"));
    dividend = true;
    registry->app()->events()->Raise(SimpleEvent(AppInitializedEvent));  // the start-up's end refreshes it too
    EXPECT_TRUE(Shown("Buttons/Vip/Alert"));
    EXPECT_EQ(Text("Buttons/Vip/Alert/Label"), "1");

    // Progress above 1 is cut to a full bar: 1.4 gives a fill of 1. The third argument shows or
    // hides the bar, and the fourth shows the ready mark.
    meta->SetQuestProgress("Icons/Meta/Bases.png", 1.4f, true, false);
    auto* bar = meta->Panel()->questProgress.Get();
    EXPECT_EQ(bar->fillAmount, 1);
    EXPECT_TRUE(bar->Object().ActiveInHierarchy());
    meta->SetQuestProgress("Icons/Meta/Vip.png", 0.5f, false, true);
    EXPECT_FALSE(bar->Object().ActiveInHierarchy());
    EXPECT_EQ(meta->Panel()->questPortrait->Sprite(), "Icons/Meta/Vip.png");
    EXPECT_EQ(meta->Panel()->questPortrait->color.a, 1);  // the template's portrait is transparent until set
    EXPECT_TRUE(Shown("Quest/Ready"));
    // An empty icon path makes the portrait transparent again instead of leaving the last picture
    // on show.
    meta->SetQuestProgress("", 0, false, false);
    EXPECT_EQ(meta->Panel()->questPortrait->color.a, 0);
}

TEST_F(MetaUi, ButtonsOfOtherFeaturesRunTheirHooksAndTheSettingsButtonOpensTheWindow) {
    std::vector<std::string> opened;
    meta->hooks.showMarket = [&] { opened.push_back("market"); };
    meta->hooks.showNotebook = [&] { opened.push_back("notebook"); };
    unlocks->SetAppFeatureUnlocked("Market");
    Frames();
    // The click events are raised directly, so this checks which hook a button is wired to, not
    // whether a tap reaches it.
    meta->Panel()->marketButton->onClick.Raise();
    meta->Panel()->notebookButton->onClick.Raise();
    meta->Panel()->modulesButton->onClick.Raise();  // no session: only the tap sound
    EXPECT_EQ(opened, (std::vector<std::string>{"market", "notebook"}));

    meta->Panel()->settingsButton->onClick.Raise();
    // The cast gives null when the stack is empty or another kind of window is on top, and the
    // next check then stops the test before the pointer is used.
    auto* window = dynamic_cast<AppSettingsWindow*>(Stack().CurrentWindow());
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->languageDropdown->options.size(), 7u);
    EXPECT_EQ(window->languageDropdown->Value(), 0);
}

TEST_F(MetaUi, TheSettingsWindowWritesEveryChangeAndClosesEveryWay) {
    auto& audio = *registry->GetAppFeature<AudioFeature>();
    // Opens a window and runs frames so that it is ready for input. A closed window is not used
    // again: each reopening takes a new pointer.
    auto open = [&] {
        auto* window = OpenSettingsWindow(*registry);
        Frames();
        return window;
    };
    AppSettingsWindow* window = open();
    ASSERT_NE(window, nullptr);
    window->musicVolumeSlider->SetValue(0);
    EXPECT_EQ(audio.MusicVolume(), 0);
    EXPECT_TRUE(audio.IsMusicOn());  // silent by volume, not switched off
    // The default of -1 shows that the key has not been written: a volume of 0 must not store the
    // music as switched off.
    EXPECT_EQ(Preferences::Shared().GetInt("MusicOn", -1), -1);
    // The toggle is a mute, so its sense is reversed: on means that the music is off, stored as 0.
    window->musicMuteToggle->SetIsOn(true);
    EXPECT_FALSE(audio.IsMusicOn());
    EXPECT_EQ(Preferences::Shared().GetInt("MusicOn", -1), 0);
    // The value reaches the preferences at once, without closing the window or confirming.
    window->sfxVolumeSlider->SetValue(0.25f);
    EXPECT_EQ(Preferences::Shared().GetFloat("SfxVolume"), 0.25f);

    // A window opened afterwards shows the stored values.
    window->closeButton->onClick.Raise();
    Frames();
    EXPECT_EQ(Stack().CurrentWindow(), nullptr);
    window = open();
    EXPECT_TRUE(window->musicMuteToggle->IsOn());
    EXPECT_EQ(window->sfxVolumeSlider->Value(), 0.25f);

    Tap({20, 20});  // the backdrop
    Frames();
    EXPECT_EQ(Stack().CurrentWindow(), nullptr);
    open();
    PressBack();
    EXPECT_EQ(Stack().CurrentWindow(), nullptr);
    open();
    // A whole key stroke is sent, down and then up, before the stack is checked.
    Press(KeyEvent{true, false, "Return"});
    Press(KeyEvent{false, false, "Return"});
    EXPECT_EQ(Stack().CurrentWindow(), nullptr);
}

TEST_F(MetaUi, LanguageListFollowsTheShippedListAndFallsBackToEnglish) {
    const std::vector<LanguageDesc> languages = LanguageDropdownUtility::SupportedLanguages();
    std::vector<std::string> ids, names;
    for (const LanguageDesc& language : languages) {
        ids.push_back(language.id);
        names.push_back(language.name);
    }
    // The order counts as well as the names, because a language is chosen by its position in this
    // list.
    EXPECT_EQ(ids, (std::vector<std::string>{"English", "Spanish", "Portuguese (Brazil)", "German", "French", "Italian",
                                             "Russian"}));
    EXPECT_EQ(names, (std::vector<std::string>{"English", "Español", "Português (Brasil)", "Deutsch", "Français",
                                               "Italiano", "Русский"}));
    // The valid positions are 0 to 6, so 7 is the first one past the end. Positions outside the
    // list on either side fall back to English.
    EXPECT_EQ(LanguageDropdownUtility::ResolveLanguageId(7), "English");
    EXPECT_EQ(LanguageDropdownUtility::ResolveLanguageId(-1), "English");
    EXPECT_EQ(LanguageDropdownUtility::ResolveLanguageId(2), "Portuguese (Brazil)");
    EXPECT_EQ(LanguageDropdownUtility::ResolveDropdownIndex("Russian"), 6);
    // An unknown id falls back to position 0, which is English.
    EXPECT_EQ(LanguageDropdownUtility::ResolveDropdownIndex("Klingon"), 0);

    // Without a localization service the list shrinks to one entry, and position 3, German a
    // moment ago, now falls back to English.
    Loc::SetService(nullptr);
    ASSERT_EQ(LanguageDropdownUtility::SupportedLanguages().size(), 1u);
    EXPECT_EQ(LanguageDropdownUtility::ResolveLanguageId(3), "English");
    // The service is held globally, so the fixture's own is put back for whatever runs afterwards.
    Loc::SetService(&localization);
}
