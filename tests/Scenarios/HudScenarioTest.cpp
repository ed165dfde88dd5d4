// The HUD in the real application, played through the script driver's input path: a drag on the on-screen joystick
// drives the vehicle, the HUD's taps and texts are there to read, and a gain shows in the resource rows.
#include <gtest/gtest.h>

#include "App/Common/GameInventoryFeature.h"
#include "LogGuard.h"
#include "RealApplication.h"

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
