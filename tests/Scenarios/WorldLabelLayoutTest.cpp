// The elements the HUD keeps over points of the world (enemies' bars, deposits' timers, progress bars), read from
// the ui line of the real application at the three window sizes: as the vehicle stands at points around an enemy,
// its bar crosses every part of the screen, and wherever such an element is drawn it is whole on the screen, clear
// of the HUD's panels and the meta layer's buttons, and drawn before them.
#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <map>

#include "../Engine/Localization/LocalizationProbe.h"
#include "Engine/Localization/Localization.h"
#include "Game/Enemies/EnemyView.h"
#include "Game/WorldGen/WorldConfig.h"
#include "Game/WorldGen/WorldCoordUtils.h"
#include "GameCore/Loc.h"
#include "GameCore/NumberFormat.h"
#include "RealApplication.h"
#include "UiBox.h"

namespace {

const Vec2i Sizes[] = {{540, 960}, {1280, 720}, {400, 900}};

// The panels that a world element must keep clear of: the HUD's stick, hit points, counters, talk button, minimap,
// stat column and card, and the meta layer's buttons, quest portrait, ad offer and save notice.
const char* const Panels[] = {"GameUI/Joystick/Background", "GameUI/HpPanel",       "GameUI/VipWarmUp",
                              "GameUI/Resources",           "GameUI/StoryHudPanel", "GameUI/MiniMap",
                              "GameUI/Population",          "GameUI/Stats",         "GameUI/ObjectInfo",
                              "MetaUiPanel/Buttons",        "MetaUiPanel/Quest",    "MetaUiPanel/AdOfferSlot",
                              "MetaUiPanel/SaveNotice"};

using Rect = UiBox;

bool OnScreen(const Rect& r, Vec2i size) {
    return r.x >= -1 && r.y >= -1 && r.x + r.w <= static_cast<float>(size.x) + 1 &&
           r.y + r.h <= static_cast<float>(size.y) + 1;
}

class WorldHud : public RealApplicationTest {
protected:
    WorldHud() { drawEvery = 30; }

    // The living enemy nearest to the vehicle, by its logical place.
    static std::optional<Vec2> NearestEnemy() {
        TheGame& game = *TheGame::instance();
        float world = static_cast<float>(game.Config()->WorldSize());
        Vec2 at = game.State().position;
        std::optional<Vec2> nearest;
        for (EnemyView* enemy : EnemyView::ActiveBodies()) {
            if (enemy->IsDead()) continue;
            Vec2 p = enemy->LogicalPosition();
            if (!nearest || WorldCoordUtils::WrapDistanceSquared(p, at, world) <
                                WorldCoordUtils::WrapDistanceSquared(*nearest, at, world))
                nearest = p;
        }
        return nearest;
    }

    // Checks one ui line, noting each fault; the number of world elements drawn in it.
    int Check(const nlohmann::json& ui, Vec2i size, const std::string& where) {
        std::vector<nlohmann::json> world;
        std::vector<std::pair<std::string, nlohmann::json>> panels;  // the panel's name, one of its elements
        for (const auto& e : ui["elements"]) {
            if (e["alpha"].get<float>() <= 0.05f || e["kind"] == "button") continue;
            std::string path = e["path"];
            if (path.find("/GameUI/HudContainer/") != std::string::npos) world.push_back(e);
            for (const char* panel : Panels)
                if (path.find(std::string("/") + panel) != std::string::npos) panels.emplace_back(panel, e);
        }
        // Each kind of fault at each size once, with its first case and how often it was seen.
        auto fault = [&](const std::string& what, const nlohmann::json& w, const nlohmann::json& other = {}) {
            auto [it, first] = faults.try_emplace(fmt::format("{} at {}x{}", what, size.x, size.y));
            if (first)
                it->second.first = fmt::format("{} from the enemy: {} {} {}", where, w["path"].get<std::string>(),
                                               w["rect"].dump(), other.is_null() ? "" : other.dump());
            ++it->second.second;
        };
        for (const auto& w : world) {
            Rect r = BoxOf(w["rect"]);
            if (!OnScreen(r, size)) fault("past the screen's edge", w);
            for (const auto& [panel, p] : panels) {
                if (Cross(r, BoxOf(p["rect"]))) fault("over " + panel, w, p);
                if (w["order"].get<int>() > p["order"].get<int>()) fault("drawn after " + panel, w, p);
            }
        }
        return static_cast<int>(world.size());
    }

    std::map<std::string, std::pair<std::string, int>> faults;
};

}  // namespace

TEST_F(WorldHud, EnemyBarsAreWholeOnScreenClearOfTheHudPanelsAndUnderThemAtEverySize) {
    for (Vec2i size : Sizes) {
        windowSize = size;
        Start();
        Run("ready\nwait 1\n");
        auto enemy = NearestEnemy();
        ASSERT_TRUE(enemy) << "an enemy is near the start";
        float world = static_cast<float>(TheGame::instance()->Config()->WorldSize());
        int drawn = 0;
        for (float dz = -30; dz <= 30; dz += 5)
            for (float dx = -30; dx <= 30; dx += 5) {
                Vec2 at{WorldCoordUtils::Wrap(enemy->x + dx, world), WorldCoordUtils::Wrap(enemy->y + dz, world)};
                auto ui = Run(fmt::format("goto {} {}\nwait 0.2\nui\n", at.x, at.y));
                ASSERT_EQ(ui.size(), 1u);
                drawn += Check(ui[0], size, fmt::format("{} {}", dx, dz));
            }
        EXPECT_GT(drawn, 0) << "an enemy's bar was drawn at " << size.x << "x" << size.y;
        Stop();
    }
    for (const auto& [what, seen] : faults)
        ADD_FAILURE() << what << ", " << seen.second << " times, first at " << seen.first;
}

// The boss at the bench's battle place stands in the screen's upper middle, where at 540 x 960 the labels of its
// kill bonus reach under the minimap's corner: those labels give way, and its bar, which crosses no panel, is still
// drawn (at 1280 x 720 nothing of it reaches a panel). At 400 x 900 the minimap, 190 pixels across, reaches over the
// bar itself there: the bar moves down out from under it, over the boss's body, and is drawn there.
TEST_F(WorldHud, ABossBarIsDrawnWhereOnlyItsBonusLabelsOrItsOwnTopReachUnderAPanel) {
    for (Vec2i size : Sizes) {
        windowSize = size;
        Start();
        auto ui = Run("ready\nwait 1\ngoto 609 651\nwait 2\nui\n");
        ASSERT_EQ(ui.size(), 1u);
        TheGame& game = *TheGame::instance();
        float world = static_cast<float>(game.Config()->WorldSize());
        const EnemyView* boss = nullptr;
        for (EnemyView* enemy : EnemyView::ActiveBodies())
            if (!enemy->IsDead() &&
                WorldCoordUtils::WrapDistanceSquared(enemy->LogicalPosition(), game.State().position, world) <
                    20 * 20 &&
                (!boss || enemy->Combat()->MaxHp > boss->Combat()->MaxHp))
                boss = enemy;
        ASSERT_TRUE(boss) << "an enemy stands near the battle place";
        std::string hp =
            NumberFormat::Format(static_cast<int>(std::ceil(boss->Combat()->CurrentHp)), NumberRounding::Down);
        bool drawn = false;
        for (const auto& e : ui[0]["elements"])
            if (e["path"].get<std::string>().ends_with("/UnitHud/HpBar/ValueText") && e.value("text", "") == hp &&
                e["alpha"].get<float>() > 0.05f)
                drawn = true;
        EXPECT_TRUE(drawn) << "the boss's bar (" << hp << ") is drawn at " << size.x << "x" << size.y;
        Check(ui[0], size, "the battle place");
        Stop();
    }
    for (const auto& [what, seen] : faults)
        ADD_FAILURE() << what << ", " << seen.second << " times, first at " << seen.first;
}

// The first boss, in its lair, carries the label of the module tier its fall gives; the language chosen in the
// settings while it is about rewrites that label at once, as it does every other text on screen.
TEST_F(WorldHud, ABossBonusLabelFollowsALanguageChosenWhileItIsOnScreen) {
    windowSize = {1280, 720};  // where none of the boss's labels reaches under a panel
    Start();
    auto label = [this](const std::string& script) {
        auto ui = Run(script + "ui\n");
        std::vector<std::string> texts;
        for (const auto& e : ui.at(0)["elements"])
            if (e["path"].get<std::string>().find("/UnitHud/BonusPanel2/") != std::string::npos &&
                e["kind"] == "text" && e["alpha"].get<float>() > 0.05f)
                texts.push_back(e.value("text", ""));
        return texts;
    };
    Run("ready\nwait 1\n");
    auto lair = TheGame::instance()->BossLair("world_boss_01");
    ASSERT_TRUE(lair);
    auto english = label(fmt::format("goto {} {}\nwait 1\n", lair->x, lair->y - 12));
    ASSERT_FALSE(english.empty()) << "the boss's module tier label is on screen";
    for (const std::string& text : english) EXPECT_EQ(text, Loc::Get("ui/upgrade_fx/plus_tier"));
    const auto& languages = Loc::Service()->Languages();
    auto german =
        std::find_if(languages.begin(), languages.end(), [](const LanguageInfo& l) { return l.code == "de"; });
    ASSERT_NE(german, languages.end());
    auto after =
        label(fmt::format("tap Settings\nwait 1\ntap Language/Dropdown\nwait 0.5\ntap Item {}\nwait 0.5\n"
                          "tap AppSettingsWindow/Panel/Close\nwait 1\n",
                          german - languages.begin()));
    ASSERT_EQ(LocalizationProbe::CurrentCode(*Loc::Service()), "de");
    ASSERT_FALSE(after.empty());
    for (const std::string& text : after) EXPECT_EQ(text, Loc::Get("ui/upgrade_fx/plus_tier")) << "in German";
}
