// What the windows say, read in the real application: every figure, price and state a window shows is true, and in
// the chosen language. A product card says how it is bought, in a row clear of its VIP points; the purchase question
// shows a price the player cannot pay in the lacking colour.
#include <gtest/gtest.h>

#include <algorithm>

#include "App/BattlePass/BattlePassPopup.h"
#include "App/Common/ResourcesFeature.h"
#include "App/Market/MarketPopup.h"
#include "App/Rewards/RewardView.h"
#include "Engine/Localization/Localization.h"
#include "Game/UI/PriceItemPanel.h"
#include "GameCore/Loc.h"
#include "RealApplication.h"
#include "UiBox.h"

namespace {

class TruthfulTexts : public RealApplicationTest {
protected:
    void SetUp() override { TheApp::SetDebugFeatures(true); }  // the cheats reach any level
    static void SetBits(int amount) {
        auto& wallet = *Features().GetAppFeature<ResourcesFeature>();
        wallet.Reset("Bits");
        wallet.Add("Bits", amount);
    }
    // The cheats' level 10: every module line at its first tier (vehicle level 12), and every window of the HUD open.
    static constexpr const char* CheatsLevel =
        "tap Open\ntap CheatsTab\nwait 0.5\ntap LevelUp\ntap Sheet/Close\nwait 1\n";
    static std::vector<std::string> LanguageCodes() {
        std::vector<std::string> codes;
        for (const LanguageInfo& language : Loc::Service()->Languages()) codes.push_back(language.code);
        return codes;
    }
    static std::string Lacking(const std::string& text) {
        return std::string("<color=") + PriceItemPanel::InsufficientColor + ">" + text + "</color>";
    }
};

}  // namespace

// A product paid in bits is bought at the first tap, with no question: its card says so, in a row between its VIP
// points and its price that nothing of the card lies over, in every language and at every size.
TEST_F(TruthfulTexts, AProductCardSaysItIsBoughtOnTapInARowThatNothingOfTheCardCovers) {
    for (Vec2i size : {Vec2i{540, 960}, Vec2i{1280, 720}, Vec2i{400, 900}}) {
        windowSize = size;
        Start();
        Run(std::string("ready\n") + CheatsLevel + "tap Buttons/Market\nwait 1\n");
        ASSERT_TRUE(TopWindow<MarketPopup>());
        TopWindow<MarketPopup>()->ScrollToCategory("Packs");
        Run("wait 0.5\n");
        for (const std::string& code : LanguageCodes()) {
            ASSERT_TRUE(Loc::Service()->SetLanguage(code));
            Run("wait 0.2\n");
            nlohmann::json ui = Run("ui\n").at(0);
            for (const char* id : {"vip_crate_small", "vip_crate_medium", "vip_crate_large"}) {
                std::string at = fmt::format("{} in {} at {}x{}", id, code, size.x, size.y);
                std::string card = std::string("/") + id + "/", row = card + "TextPrice";
                const nlohmann::json* text = nullptr;
                for (const auto& e : ui["elements"])
                    if (e["path"].get<std::string>().ends_with(row + "/Text")) text = &e;
                ASSERT_TRUE(text) << at << ": no text row";
                EXPECT_EQ((*text)["text"], Loc::Get("ui/market/bought_on_tap")) << at;
                EXPECT_TRUE((*text)["fits"].get<bool>() && !(*text)["truncated"].get<bool>()) << at;
                UiBox ink = BoxOf((*text)["ink"]);
                for (const auto& e : ui["elements"]) {
                    std::string path = e["path"];
                    if (path.find(card) == std::string::npos || path.find(row) != std::string::npos) continue;
                    EXPECT_FALSE(Cross(ink, BoxOf(e["kind"] == "text" ? e["ink"] : e["rect"])))
                        << at << ": the row lies under " << path;
                }
            }
        }
        Loc::Service()->SetLanguage("en");
        Stop();
    }
}

// The window of a module or a building marks what the player lacks in red-orange; the question before a purchase
// says the same of its price.
TEST_F(TruthfulTexts, ThePurchaseQuestionShowsAPriceThePlayerCannotPayInTheLackingColour) {
    Start();
    Run(std::string("ready\n") + CheatsLevel);
    auto counter = [] {
        auto* popup = TopWindow<ConfirmPurchasePopup>();
        if (!popup || !popup->price || popup->price->itemsRO().empty() || !popup->price->itemsRO().front() ||
            !popup->price->itemsRO().front()->counterText)
            return std::string("(no price)");
        return popup->price->itemsRO().front()->counterText->Text();
    };
    SetBits(0);
    Run("tap Buttons/BattlePass\nwait 1\ntap Unlock\nwait 1\n");
    EXPECT_EQ(counter(), Lacking("300")) << "no bits";
    Run("tap 10 10\nwait 1\n");
    SetBits(299);
    Run("tap Unlock\nwait 1\n");
    EXPECT_EQ(counter(), Lacking("300")) << "one bit short";
    Run("tap 10 10\nwait 1\n");
    SetBits(300);
    Run("tap Unlock\nwait 1\n");
    EXPECT_EQ(counter(), "300") << "enough bits";
}
