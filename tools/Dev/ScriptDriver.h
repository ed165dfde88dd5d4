// Plays the real application from a script, one step a line, on the virtual clock at 30 frames a second. All
// input goes through the real input path and hit-testing. The script tests use the same class.
//
//     ready                 runs until the play session is loaded and the splash is gone
//     wait SECONDS          runs frames             skip HOURS        moves the UTC clock
//     stick X Y             holds Move until the next stick
//     tap NAME | tap X Y    NAME is an object's name or the end of its path; X Y are window pixels, y down
//     drag X Y X Y          key NAME          type TEXT
//     shot FILE             saves the frame as PNG
//     ui                    one JSON line: buttons that can be tapped, texts that can be read, and every element
//                           on screen with its rect (UiQuery::Element)
//     state                 one JSON line: the play session's state
//     goto X Z              places the vehicle at the logical position and runs until the ground around it is
//                           loaded; only for tests and screenshots, never for playing
//
// Rule: a step fails with a reason; the run fails on the first failed step or any error logged.
#pragma once

#include <nlohmann/json_fwd.hpp>

#include <functional>
#include <iosfwd>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "Engine/Core/Math.h"
#include "Engine/Ui/UiQuery.h"

// What the driver needs from the layers above the engine; each is optional, and a step that needs a missing one
// fails saying so.
struct DriveHooks {
    // The play session is loaded and the splash is gone.
    std::function<bool()> ready;
    // The state line's fields.
    std::function<nlohmann::ordered_json()> state;
    // Where a tap on the named object lands, in window pixels with y down; or why it cannot be tapped.
    std::function<std::optional<Vec2>(std::string_view name, std::string& why)> locate;
    // The paths that can be tapped and the texts that can be read, in drawing order.
    std::function<void(std::vector<std::string>& buttons, std::vector<std::string>& texts)> describeUi;
    // Every element on screen, in drawing order.
    std::function<std::vector<UiQuery::Element>()> elements;
    // Places the vehicle at a logical position: none on success, else why it could not.
    std::function<std::optional<std::string>(Vec2 position)> place;
    // The ground around the vehicle is loaded.
    std::function<bool()> placed;
    // Runs one frame of a step (a tap's, a wait's; ready and goto run the engine's own) and of Frames; false when the
    // application quit. The engine's own frame when missing; the bench counts a tap's frames with it, so that the work
    // an input starts falls in its frame's figures.
    std::function<bool()> frame;
};

class ScriptDriver {
public:
    ScriptDriver(DriveHooks hooks, std::ostream& out);
    ~ScriptDriver();

    // Runs one step; false with the reason in error when it fails.
    bool Step(std::string_view line, std::string& error);
    // Runs every line; false at the first failed step or logged error, which it prints to standard error.
    bool Run(std::istream& script);
    // Runs frames of the virtual clock.
    void Frames(int count);
    // Errors logged since the driver started.
    const std::vector<std::string>& LoggedErrors() const { return errors; }

    // The steps, one a line, as the drive command's help lists them.
    static constexpr const char* StepsHelp =
        "Steps, one a line (# starts a comment):\n"
        "  ready                 runs until the play session is loaded and the splash is gone\n"
        "  wait SECONDS          runs frames of the virtual clock\n"
        "  skip HOURS            moves the UTC clock\n"
        "  stick X Y             holds Move (x sideways, y forwards, -1..1) until the next stick\n"
        "  tap NAME | tap X Y    taps the visible object so named (or the end of its path), or window pixels\n"
        "  drag X Y X Y          drags between window pixels (y down)\n"
        "  key NAME              presses and releases a key\n"
        "  type TEXT             types text\n"
        "  shot FILE             saves the frame as PNG\n"
        "  ui                    one JSON line: buttons that can be tapped, texts that can be read, and the\n"
        "                        elements on screen: path, kind (text, image, raw, button), rect [x, y, w, h] in\n"
        "                        window pixels from the top-left, clip (of the masks above), layer and view (the\n"
        "                        objects below the root canvas), order (drawing), sortingOrder (of its canvas),\n"
        "                        alpha; a text adds text, ink (its lines' extent), px and fontSize (as drawn, in\n"
        "                        window pixels and canvas units), fits, truncated and wordsWhole (no word split);\n"
        "                        the world's marks come first, as kind world on the layer World, with what\n"
        "                        they mark (base circle, world label) and the screen's box around them\n"
        "  state                 one JSON line: position [x, z], hp, maxHp, level, inventory, tiers, window\n"
        "  goto X Z              places the vehicle at the logical position and runs until the ground around it\n"
        "                        is loaded; for tests and screenshots only, never for playing";

    static constexpr float FramesPerSecond = 30;
    // How long ready and goto wait before they give up, in seconds of the virtual clock.
    static constexpr float ReadyTimeout = 120;

private:
    // The steps that take more than a line; each false with the reason in error.
    bool Ready(std::string& error);
    bool TapNamed(const std::string& name, std::string& error);
    bool Shot(const std::string& file, std::string& error);
    bool Goto(Vec2 position, std::string& error);
    bool Tap(Vec2 position);
    bool Drag(Vec2 from, Vec2 to);

    DriveHooks hooks;
    std::ostream& out;
    std::vector<std::string> errors;
    int logSink = 0;
};
