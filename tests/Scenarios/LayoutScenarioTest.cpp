// The interface's layout in the real application at the supported window sizes, read from the rects of the ui line:
// the stick and the talk button keep apart, the language list leaves the settings' title readable, a toast shows
// under any window, and a conversation's lines are whole and readable.
#include <gtest/gtest.h>

#include "App/Common/GameInventoryFeature.h"
#include "RealApplication.h"

namespace {

const Vec2i Sizes[] = {{540, 960}, {1280, 720}, {400, 900}};

class Layout : public RealApplicationTest {
protected:
    // Rects, not pictures, are read: one frame in thirty is drawn.
    Layout() { drawEvery = 30; }

    // The elements of the ui line whose path ends so.
    std::vector<nlohmann::json> ElementsAt(const std::string& end) {
        std::vector<nlohmann::json> found, line = Run("ui\n");
        for (const auto& element : line.at(0)["elements"])
            if (element["path"].get<std::string>().ends_with(end)) found.push_back(element);
        return found;
    }
    // Whether two [x, y, width, height] rects share more than a pixel's sliver.
    static bool Overlap(const nlohmann::json& a, const nlohmann::json& b) {
        auto r = a.get<std::vector<float>>(), s = b.get<std::vector<float>>();
        float w = std::min(r[0] + r[2], s[0] + s[2]) - std::max(r[0], s[0]);
        float h = std::min(r[1] + r[3], s[1] + s[3]) - std::max(r[1], s[1]);
        return w > 1 && h > 1;
    }
    // Whether the rect lies inside the clip, to a pixel.
    static bool Inside(const nlohmann::json& rect, const nlohmann::json& clip) {
        auto r = rect.get<std::vector<float>>(), c = clip.get<std::vector<float>>();
        return r[0] >= c[0] - 1 && r[1] >= c[1] - 1 && r[0] + r[2] <= c[0] + c[2] + 1 && r[1] + r[3] <= c[1] + c[3] + 1;
    }
    static std::string At(Vec2i size) { return fmt::format(" at {}x{}", size.x, size.y); }
    // After the script, at each size, the first element's box (its rect, or a text's ink) and the second's rect
    // share no more than a sliver; both must be there.
    void ExpectApartAtEverySize(const std::string& script, const std::string& first, const char* box,
                                const std::string& second) {
        for (Vec2i size : Sizes) {
            windowSize = size;
            Start();
            Run(script);
            auto one = ElementsAt(first), other = ElementsAt(second);
            ASSERT_FALSE(one.empty()) << first << At(size);
            ASSERT_FALSE(other.empty()) << second << At(size);
            EXPECT_FALSE(Overlap(one.front()[box], other.front()["rect"]))
                << one.front() << " and " << other.front() << At(size);
            Stop();
        }
    }
};

}  // namespace

TEST_F(Layout, TheTalkButtonKeepsClearOfTheStickAtEverySize) {
    ExpectApartAtEverySize("ready\nwait 1\n", "StoryHudPanel/Interact", "rect", "GameUI/Joystick/Background");
}

TEST_F(Layout, TheOpenLanguageListLeavesTheSettingsTitleInSightAtEverySize) {
    ExpectApartAtEverySize("ready\ntap Buttons/Settings\nwait 1\ntap Dropdown\nwait 0.5\n",
                           "AppSettingsWindow/Panel/Title", "ink", "Dropdown List");
}

TEST_F(Layout, TheTierToastShowsUnderTheVehicleWindow) {
    Start();
    Run("ready\nwait 0.5\n");
    Features().GetAppFeature<IGameInventoryFeature>()->Inventory()->Add("Iron", 1000);
    Run("wait 0.3\ntap Buttons/Modules\nwait 1\ntap Modules/thresher\nwait 0.5\ntap Info/Actions/Upgrade\nwait 0.6\n");
    nlohmann::json elements = Run("ui\n").at(0)["elements"];
    int toasts = 0, window = 0, lowestWindow = 1 << 30, highestToast = -1;
    for (const auto& element : elements) {
        std::string view = element["view"].get<std::string>();
        int order = element["order"].get<int>();
        if (view.ends_with("UpgradeFxPopup") && element["alpha"].get<float>() > 0)
            ++toasts, highestToast = std::max(highestToast, order);
        if (view.ends_with("DravikSetupWindow")) ++window, lowestWindow = std::min(lowestWindow, order);
    }
    ASSERT_GT(window, 0) << "the vehicle window is open";
    ASSERT_GT(toasts, 0) << "the upgrade's toast is showing";
    EXPECT_LT(highestToast, lowestWindow) << "the toast is drawn before, so under, the window";
}

TEST_F(Layout, EveryLineOfTheFirstConversationIsWholeAndAtLeastSixteenPixelsHighAtEverySize) {
    for (Vec2i size : Sizes) {
        windowSize = size;
        Start();
        Run("ready\nwait 1\ntap Interact\nwait 1.5\n");
        // Line by line to the offer's end, the chat growing with each; a restart resumes at the line it left.
        for (bool more = true; more;) {
            nlohmann::json line = Run("ui\n").at(0);
            int shown = 0;
            for (const auto& element : line["elements"]) {
                if (element["kind"] != "text" || element["view"] != "App/UI/Windows/QuestDialoguePopup") continue;
                EXPECT_GE(element["px"].get<float>(), 16.0f) << element << At(size);
                EXPECT_TRUE(element["fits"].get<bool>()) << element << At(size);
                if (element.contains("clip")) {
                    EXPECT_TRUE(Inside(element["rect"], element["clip"])) << "cut: " << element << At(size);
                    ++shown;
                }
            }
            EXPECT_GT(shown, 0) << "a line of the conversation shows" << At(size);
            more = false;
            for (const auto& button : line["buttons"]) more |= button.get<std::string>().ends_with("/Continue");
            if (more) Run("tap Continue\nwait 0.5\n");
        }
        Stop();
    }
}
