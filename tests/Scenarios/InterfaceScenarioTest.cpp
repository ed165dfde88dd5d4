// What the player sees of the windows in the real application, tapped through the script driver: a muted sound's
// slider looks and acts off, a reward names what it gives, every window goes by the name its button gives it, and a
// price shows in the lacking colour only while the player cannot pay it.
#include <gtest/gtest.h>

#include <regex>

#include "../Engine/Localization/LocalizationProbe.h"
#include "App/BattlePass/BattlePassFeature.h"
#include "App/Market/MarketFeature.h"
#include "App/Market/MarketPopup.h"
#include "App/Rewards/RewardView.h"
#include "Engine/Localization/Localization.h"
#include "Engine/Scene/SceneObject.h"
#include "Engine/Ui/Canvas.h"
#include "Engine/Ui/Label.h"
#include "GameCore/Loc.h"
#include "RealApplication.h"

namespace {

class Interface : public RealApplicationTest {
protected:
    // Controls, texts and their opacity are read from the laid-out interface, not from pictures.
    Interface() { drawEvery = 30; }
    static bool Has(const nlohmann::json& list, const std::string& end) {
        for (const auto& item : list)
            if (item.get<std::string>().ends_with(end)) return true;
        return false;
    }
    // The text of the label drawn last whose path ends so, or none.
    static std::optional<std::string> DrawnText(const std::string& end) {
        std::optional<std::string> text;
        for (const PlacedGraphic& placed : Ui::Graphics())
            if (auto* label = dynamic_cast<Label*>(placed.graphic);
                label && placed.alpha > 0 && label->Object().Path().ends_with(end))
                text = label->Text();
        return text;
    }
    // A price row of the vehicle window as drawn: its amount and the colours of its glyphs.
    struct DrawnAmount {
        std::string text;
        Color textColor;
        std::vector<Color> glyphs;
    };
    static std::vector<DrawnAmount> DrawnPrices() {
        std::vector<DrawnAmount> rows;
        for (const PlacedGraphic& placed : Ui::Graphics())
            if (auto* label = dynamic_cast<Label*>(placed.graphic); label && placed.alpha > 0) {
                std::string path = label->Object().Path();
                if (path.find("DravikSetupWindow/") == std::string::npos ||
                    path.find("/Info/Price/") == std::string::npos || !path.ends_with("/Amount"))
                    continue;
                DrawnAmount row{label->Text(), label->color, {}};
                for (const TextQuad& glyph : label->Layout().quads) row.glyphs.push_back(glyph.color);
                rows.push_back(std::move(row));
            }
        return rows;
    }
    // The opacity the named object is drawn with: its canvas groups' alpha multiplied down to it.
    static float DrawnAlpha(const std::string& name) {
        for (const PlacedGraphic& placed : Ui::Graphics())
            if (placed.graphic->Object().Path().ends_with(name)) return placed.alpha;
        return -1;
    }
};

}  // namespace

TEST_F(Interface, AMutedSoundsSliderIsDimmedAndTakesNoTouchUntilItIsUnmutedAgainAlsoAfterARestart) {
    Start();
    auto open = Run("ready\ntap Buttons/Settings\nwait 1\nui\n");
    ASSERT_TRUE(Has(open.at(0)["buttons"], "Effects/Volume")) << open.at(0);
    EXPECT_EQ(DrawnAlpha("Effects/Volume/Track/Fill"), 1.0f);

    auto muted = Run("tap Effects/Mute\nwait 0.3\nui\n");
    EXPECT_FALSE(Has(muted.at(0)["buttons"], "Effects/Volume")) << "a muted sound's slider takes no touch";
    EXPECT_TRUE(Has(muted.at(0)["buttons"], "Music/Volume")) << "the other sound's stays";
    EXPECT_LT(DrawnAlpha("Effects/Volume/Track/Fill"), 0.6f) << "and looks off";
    EXPECT_EQ(DrawnAlpha("Music/Volume/Track/Fill"), 1.0f);

    Run("tap AppSettingsWindow/Panel/Close\nwait 1\n");
    Stop();
    Start();
    auto again = Run("ready\ntap Buttons/Settings\nwait 1\nui\n");
    EXPECT_FALSE(Has(again.at(0)["buttons"], "Effects/Volume")) << "it opens muted as it was left";
    EXPECT_LT(DrawnAlpha("Effects/Volume/Track/Fill"), 0.6f);

    auto unmuted = Run("tap Effects/Mute\nwait 0.3\nui\n");
    EXPECT_TRUE(Has(unmuted.at(0)["buttons"], "Effects/Volume")) << unmuted.at(0);
    EXPECT_EQ(DrawnAlpha("Effects/Volume/Track/Fill"), 1.0f);
}

TEST_F(Interface, ThePremiumOfferNamesWhatItGivesAsThePassDoesBeforeItIsBought) {
    TheApp::SetDebugFeatures(true);  // the cheats reach the pass's level
    Start();
    Run("ready\ntap Open\ntap CheatsTab\nwait 0.5\ntap LevelUp\ntap Sheet/Close\nwait 1\n");
    Run("tap Buttons/BattlePass\nwait 1\ntap Unlock\nwait 1\n");
    ASSERT_FALSE(Features().GetAppFeature<BattlePassFeature>()->PremiumUnlocked());
    ConfirmPurchasePopup* confirm = TopWindow<ConfirmPurchasePopup>();
    ASSERT_TRUE(confirm && confirm->Object().ActiveInHierarchy());
    SceneObject* offer = confirm->Object().Find("Panel/Content/Offer");
    ASSERT_TRUE(offer && offer->ChildCount() == 1);
    auto* card = offer->Children().front()->GetComponent<OfferView>();
    ASSERT_TRUE(card && card->reward && card->reward->itemsRO().size() == 1);
    const Ref<RewardItemView>& view = card->reward->itemsRO().front();
    ASSERT_TRUE(view && view->counterText);
    EXPECT_EQ(view->counterText->Text(), Loc::Get("ui/battle_pass/premium"));
}

TEST_F(Interface, InEveryLanguageEachWindowIsTitledAsTheButtonThatOpensItIsLabelled) {
    TheApp::SetDebugFeatures(true);  // the cheats reach the level at which every button shows
    Start();
    Run("ready\ntap Open\ntap CheatsTab\nwait 0.5\ntap LevelUp\ntap Sheet/Close\nwait 1\n");
    // The pass's button carries a short form of its name, for room, and the bases' window is titled with its base.
    const char* buttons[] = {"Settings", "Modules", "Market", "Vip", "Notebook"};
    for (int language = 0; language < 7; ++language) {
        Run(
            fmt::format("tap Buttons/Settings\nwait 0.5\ntap Dropdown\nwait 0.5\ntap Item {}\nwait 0.5\n"
                        "tap AppSettingsWindow/Panel/Close\nwait 0.5\n",
                        language));
        for (const char* button : buttons) {
            std::optional<std::string> label = DrawnText(fmt::format("Buttons/{}/Label", button));
            ASSERT_TRUE(label) << button;
            Run(fmt::format("tap Buttons/{}\nwait 0.5\n", button));
            EXPECT_EQ(DrawnText("/Panel/Title"), label) << button << " in language " << language;
            Run("tap Panel/Close\nwait 0.5\n");
        }
    }
}

TEST_F(Interface, APriceThePlayerCannotPayIsDrawnInTheLackingColourAndOneTheyCanInTheRowsTextColour) {
    TheApp::SetDebugFeatures(true);  // the console's cheat pays for the next tier
    Start();
    const Color lacking = Color::Bytes(0xff, 0x45, 0x00);
    auto allOf = [](const DrawnAmount& row, Color color) {
        return !row.glyphs.empty() &&
               std::all_of(row.glyphs.begin(), row.glyphs.end(), [&](const Color& c) { return c == color; });
    };
    // A new player holds no iron, which the thresher's next tier asks for, and has more energy free than it needs.
    Run("ready\ntap Buttons/Modules\nwait 1\ntap Modules/thresher\nwait 0.5\n");
    std::vector<DrawnAmount> rows = DrawnPrices();
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_NE(rows[1].textColor, lacking);
    EXPECT_TRUE(allOf(rows[0], lacking)) << rows[0].text;
    EXPECT_TRUE(allOf(rows[1], rows[1].textColor)) << rows[1].text;

    Run("tap DravikSetupWindow/Panel/Close\nwait 1\ntap Open\ntap CheatsTab\ntap Add10K\ntap Sheet/Close\nwait 1\n"
        "tap Buttons/Modules\nwait 1\ntap Modules/thresher\nwait 0.5\n");
    rows = DrawnPrices();
    ASSERT_EQ(rows.size(), 2u);
    for (const DrawnAmount& row : rows) EXPECT_TRUE(allOf(row, row.textColor)) << row.text << " once it is paid for";
}

// A player who chose German reads every number with its decimal comma: on the HUD, in the vehicle window and its
// module info, and in the VIP window; none keeps the English point.
TEST_F(Interface, InGermanEveryNumberOnScreenIsWrittenWithTheDecimalComma) {
    TheApp::SetDebugFeatures(true);  // the cheats reach the level at which every button shows
    Start();
    Run("ready\ntap Open\ntap CheatsTab\nwait 0.5\ntap LevelUp\ntap Sheet/Close\nwait 1\n");
    const auto& languages = Loc::Service()->Languages();
    auto german =
        std::find_if(languages.begin(), languages.end(), [](const LanguageInfo& l) { return l.code == "de"; });
    ASSERT_NE(german, languages.end());
    Run(
        fmt::format("tap Buttons/Settings\nwait 0.5\ntap Dropdown\nwait 0.5\ntap Item {}\nwait 0.5\n"
                    "tap AppSettingsWindow/Panel/Close\nwait 0.5\n",
                    german - languages.begin()));
    ASSERT_EQ(LocalizationProbe::CurrentCode(*Loc::Service()), "de");
    const std::regex point(R"(\d\.\d)"), comma(R"(\d,\d)");
    int commas = 0;
    auto read = [&](const std::string& where, const std::string& script) {
        auto ui = Run(script + "ui\n");
        for (const auto& e : ui.at(0)["elements"]) {
            // The build's version is no number.
            if (e["kind"] != "text" || e["alpha"].get<float>() <= 0.05f ||
                e["path"].get<std::string>().ends_with("/AppVersionPanel/Label"))
                continue;
            std::string text = e.value("text", "");
            EXPECT_FALSE(std::regex_search(text, point)) << where << ": " << e["path"] << " \"" << text << "\"";
            if (std::regex_search(text, comma)) ++commas;
        }
    };
    read("the HUD", "wait 0.5\n");
    read("the vehicle window", "tap Buttons/Modules\nwait 1\n");
    for (const char* module : {"thresher", "engine", "radar", "magnet"})
        read(std::string("the module info of ") + module, fmt::format("tap Modules/{}\nwait 0.5\n", module));
    read("the VIP window", "tap DravikSetupWindow/Panel/Close\nwait 1\ntap Buttons/Vip\nwait 1\n");
    EXPECT_GT(commas, 0) << "a number with a fraction was on screen";
}
