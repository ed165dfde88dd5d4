// The HUD in the real application, played through the script driver's input path: a drag on the on-screen joystick
// drives the vehicle, the HUD's taps and texts are there to read, a gain shows in the resource rows, and the banner
// of a new quest leaves the vehicle and the base's circle it stands on in sight.
#include <fmt/format.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>

#include "App/Common/GameInventoryFeature.h"
#include "LogGuard.h"
#include "RealApplication.h"
#include "UiBox.h"

namespace {

class PlayedHud : public RealApplicationTest {
protected:
    void SetUp() override { Start(); }
    static bool Has(const nlohmann::json& list, const std::string& end) {
        for (const auto& item : list)
            if (item.get<std::string>().ends_with(end)) return true;
        return false;
    }
};

// The first quest offered, done and handed in, as a player does it; its hand-in unlocks the next quest.
class QuestBanner : public RealApplicationTest, public testing::WithParamInterface<Vec2i> {
protected:
    QuestBanner() {
        windowSize = GetParam();
        drawEvery = 10;  // one frame in ten is drawn, which the rects read need
    }
    // Answers the conversation on screen line by line, accepting or completing it, until it closes or its reward
    // has been taken.
    void Converse() {
        for (int step = 0; step < 40; ++step) {
            nlohmann::json buttons = Run("ui\n").at(0)["buttons"];
            auto can = [&](const std::string& end) {
                return std::ranges::any_of(
                    buttons, [&](const nlohmann::json& b) { return b.get<std::string>().ends_with(end); });
            };
            if (can("/RewardPopup/Panel/Content/Ok")) {
                Run("tap RewardPopup/Panel/Content/Ok\nwait 0.5\n");
                return;  // the hand-in's end
            } else if (can("/Continue"))
                Run("tap Continue\nwait 0.5\n");
            else if (can("/DialogueAction"))
                Run("tap DialogueAction\nwait 1\n");
            else if (can("NotebookPopup/Panel/Close"))
                Run("tap NotebookPopup/Panel/Close\nwait 1\n");
            else
                return;
        }
    }
};

}  // namespace

TEST_F(PlayedHud, ADragOnTheJoystickDrivesTheVehicleAndTheHudShowsWhatItHolds) {
    auto before = Run("ready\nwait 0.5\nstate\nui\n");
    ASSERT_EQ(before.size(), 2u);
    EXPECT_TRUE(Has(before[1]["buttons"], "GameUI/Joystick")) << before[1];
    EXPECT_TRUE(Has(before[1]["buttons"], "GameUI/MiniMap")) << before[1];
    // Each button is an element too, its rect on the screen in window pixels, the joystick's in the lower half.
    int buttons = 0;
    for (const auto& element : before[1]["elements"]) {
        if (element["kind"] != "button") continue;
        ++buttons;
        auto r = element["rect"].get<std::vector<float>>();
        EXPECT_TRUE(r[0] >= 0 && r[1] >= 0 && r[0] + r[2] <= 540 && r[1] + r[3] <= 960) << element;
        if (element["path"].get<std::string>().ends_with("GameUI/Joystick")) {
            EXPECT_GT(r[1] + r[3] / 2, 480) << element;
        }
    }
    EXPECT_EQ(buttons, int(before[1]["buttons"].size())) << before[1];

    // Up the screen (window y runs down) is forward, toward +z; the finger stays down over the drag's frames.
    auto after = Run("drag 270 780 270 600\nwait 0.5\nstate\n");
    ASSERT_EQ(after.size(), 1u);
    float dz = after[0]["position"][1].get<float>() - before[0]["position"][1].get<float>();
    EXPECT_GT(dz, 0.5f) << before[0] << " then " << after[0];

    Features().GetAppFeature<IGameInventoryFeature>()->Inventory()->Add("Gold", 1234);
    auto shown = Run("wait 0.2\nui\n");
    ASSERT_EQ(shown.size(), 1u);
    bool gold = false;
    for (const auto& text : shown[0]["texts"]) gold |= text.get<std::string>() == "1234";
    EXPECT_TRUE(gold) << shown[0];
}

// The banner shows for five seconds after the hand-in, while the player drives on: it never lies over the vehicle,
// which the camera keeps in the middle of the screen, nor over the base's circle the vehicle stands on, on a tall
// screen or a wide one.
TEST_P(QuestBanner, TheNewQuestBannerAfterAHandInLeavesTheVehicleAndItsCircleInSight) {
    Start();
    Run("ready\nwait 1\ntap Interact\nwait 1.5\n");
    Converse();
    Features().GetAppFeature<IGameInventoryFeature>()->Inventory()->Add("Iron", 1000);
    Run("tap Modules\nwait 1\ntap Modules/thresher\nwait 0.5\ntap Info/Actions/Upgrade\nwait 0.6\n"
        "tap DravikSetupWindow/Panel/Close\nwait 3\ntap Interact\nwait 1.5\n");
    Converse();
    std::optional<UiBox> banner, vehicle;
    std::vector<UiBox> circles;
    nlohmann::json ui = Run("wait 0.5\nui\n").at(0);  // the reward's window gone
    for (const auto& e : ui["elements"]) {
        std::string path = e["path"];
        if (path.ends_with("StoryHudPanel/Notification")) banner = BoxOf(e["rect"]);
        if (e["kind"] == "world" && e.value("what", "") == "vehicle") vehicle = BoxOf(e["rect"]);
        if (e["kind"] == "world" && e.value("what", "") == "base circle") circles.push_back(BoxOf(e["rect"]));
    }
    ASSERT_TRUE(banner) << "the hand-in shows the next quest's banner";
    ASSERT_TRUE(vehicle);
    auto print = [](const UiBox& b) { return fmt::format("[{}, {}, {}, {}]", b.x, b.y, b.w, b.h); };
    EXPECT_FALSE(Cross(*banner, *vehicle))
        << "the banner " << print(*banner) << " lies over the vehicle " << print(*vehicle);
    // The circle the vehicle stands on holds its mark wholly.
    auto under = std::ranges::find_if(circles, [&](const UiBox& c) {
        return vehicle->x >= c.x && vehicle->y >= c.y && vehicle->Right() <= c.Right() &&
               vehicle->Bottom() <= c.Bottom();
    });
    ASSERT_NE(under, circles.end()) << "the hand-in is made on the base's circle";
    EXPECT_FALSE(Cross(*banner, *under)) << "the banner " << print(*banner) << " lies over the base's circle "
                                         << print(*under);
}

INSTANTIATE_TEST_SUITE_P(Screens, QuestBanner, testing::Values(Vec2i{540, 960}, Vec2i{1280, 720}, Vec2i{400, 900}),
                         [](const testing::TestParamInfo<Vec2i>& size) {
                             return fmt::format("{}x{}", size.param.x, size.param.y);
                         });
