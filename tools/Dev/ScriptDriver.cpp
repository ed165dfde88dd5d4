/*
 * Turns script lines into input events, clock moves and hook calls, then runs frames so that the
 * application reacts to them. Run reads the lines and hands each to Step, which splits it into
 * words, checks the arguments and either does the work itself or calls a helper. Input steps share
 * one pattern: inject the events first, then run a frame that can take them in. Failures travel
 * back as false plus a reason in the caller's string, while errors logged meanwhile gather through
 * a log sink that Run checks after each step.
 */
#include "Dev/ScriptDriver.h"

#include <nlohmann/json.hpp>

#include <cctype>
#include <charconv>
#include <cmath>
#include <istream>
#include <ostream>
#include <sstream>

#include "Engine/Core/Clock.h"
#include "Engine/Core/Log.h"
#include "Engine/Render/Image.h"
#include "Engine/Runtime/Engine.h"
#include "Engine/Storage/Storage.h"

namespace {

// Splits on whitespace, so runs of blanks collapse and leading ones vanish. The steps whose
// argument may hold blanks go back to the raw line instead.
std::vector<std::string> Words(std::string_view line) {
    std::vector<std::string> words;
    std::istringstream in{std::string(line)};
    for (std::string word; in >> word;) words.push_back(word);
    return words;
}

// The whole word must be a finite number. "1.5" passes; "1.5x" stops short of the end, "+1" is
// refused by from_chars, and "inf" parses but fails isfinite. No result means the word is not a
// number, never zero.
std::optional<float> Number(const std::string& text) {
    float value = 0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size() || !std::isfinite(value)) return std::nullopt;
    return value;
}

PointerEvent Mouse(PointerPhase phase, Vec2 position) {
    PointerEvent event;
    event.phase = phase;
    event.source = PointerSource::Mouse;
    event.id = -1;
    // A move carries button 0, while a press and its release both carry 1.
    event.button = phase == PointerPhase::Move ? 0 : 1;
    event.position = position;
    return event;
}

// A number to a tenth, as the ui line gives it.
double Tenth(float v) { return std::nearbyint(static_cast<double>(v) * 10) / 10; }

// A rect as [x, y, width, height], to a tenth of a pixel.
nlohmann::ordered_json RectJson(const UiRect& r) { return {Tenth(r.x), Tenth(r.y), Tenth(r.width), Tenth(r.height)}; }

nlohmann::ordered_json ElementsJson(const std::vector<UiQuery::Element>& elements) {
    // Made an array explicitly, since a default json value is null: with nothing on screen the ui
    // line then shows [] here.
    nlohmann::ordered_json list = nlohmann::ordered_json::array();
    for (const UiQuery::Element& e : elements) {
        // ordered_json keeps keys in the order they are added, so the order of these statements is
        // the order in the printed line.
        nlohmann::ordered_json item = {{"path", e.path}, {"kind", e.kind}, {"rect", RectJson(e.rect)}};
        if (e.clip) item["clip"] = RectJson(*e.clip);
        item["layer"] = e.layer;
        item["view"] = e.view;
        item["order"] = e.order;
        item["sortingOrder"] = e.sortingOrder;
        // Alpha keeps two decimals where rects keep one. A float 0.3 widens to about 0.300000012,
        // times 100 rounds to 30, and prints as 0.3 without the stray digits.
        item["alpha"] = std::nearbyint(static_cast<double>(e.alpha) * 100) / 100;
        if (e.kind == "world") item["what"] = e.what;
        if (e.kind == "text") {
            item["text"] = e.text;
            item["ink"] = RectJson(e.ink);
            item["px"] = Tenth(e.px);
            item["fontSize"] = Tenth(e.fontSize);
            item["fits"] = e.fits;
            item["truncated"] = e.truncated;
            item["wordsWhole"] = e.wordsWhole;
        }
        list.push_back(std::move(item));
    }
    return list;
}

}  // namespace

ScriptDriver::ScriptDriver(DriveHooks h, std::ostream& o) : hooks(std::move(h)), out(o) {
    // The sink holds this driver's address, so it must be removed before the driver goes away; the
    // destructor does that. Lower levels are ignored.
    logSink = Log::AddSink([this](LogLevel level, std::string_view message) {
        if (level == LogLevel::Error) errors.emplace_back(message);
    });
}

ScriptDriver::~ScriptDriver() { Log::RemoveSink(logSink); }

// Stops early once a frame returns false, and does not tell the caller. A count of zero or less
// runs nothing.
void ScriptDriver::Frames(int count) {
    for (int i = 0; i < count && (hooks.frame ? hooks.frame() : Engine::RunFrame()); ++i) {
    }
}

bool ScriptDriver::Tap(Vec2 position) {
    // The pointer is moved to the spot before the press. The release waits for the next frame, so
    // that press and release arrive in separate frames.
    Engine::InjectEvents({Mouse(PointerPhase::Move, position), Mouse(PointerPhase::Down, position)});
    Frames(1);
    Engine::InjectEvents({Mouse(PointerPhase::Up, position)});
    Frames(1);
    return true;
}

bool ScriptDriver::Drag(Vec2 from, Vec2 to) {
    constexpr int steps = 10;
    Engine::InjectEvents({Mouse(PointerPhase::Move, from), Mouse(PointerPhase::Down, from)});
    Frames(1);
    // Starts at 1 because the press already happened at the start point, and ends with factor 1,
    // so the pointer reaches the target before the release. From x 0 to x 100 the moves land on
    // 10, 20 and so on to 100; with press and release the drag takes 12 frames.
    for (int i = 1; i <= steps; ++i) {
        Engine::InjectEvents({Mouse(PointerPhase::Move, from + (to - from) * (static_cast<float>(i) / steps))});
        Frames(1);
    }
    Engine::InjectEvents({Mouse(PointerPhase::Up, to)});
    Frames(1);
    return true;
}

bool ScriptDriver::Step(std::string_view line, std::string& error) {
    auto words = Words(line);
    // Blank lines and comments succeed without running a frame.
    if (words.empty() || words[0].starts_with("#")) return true;
    const std::string& step = words[0];
    // Gives the arguments as floats only if there are exactly count of them and each is a number;
    // extra words are refused, not ignored.
    auto numbers = [&](size_t count) -> std::optional<std::vector<float>> {
        if (words.size() != count + 1) return std::nullopt;
        std::vector<float> values;
        for (size_t i = 1; i <= count; ++i) {
            auto value = Number(words[i]);
            if (!value) return std::nullopt;
            values.push_back(*value);
        }
        return values;
    };

    if (step == "ready") return Ready(error);
    if (step == "wait") {
        auto n = numbers(1);
        // The comma operator sets the reason and then yields false; the other failing returns work
        // the same way.
        if (!n || (*n)[0] < 0) return error = "wait takes SECONDS", false;
        // Rounds to whole frames: 0.5 s is 15 frames, and 0.01 s is 0.3, which rounds to none.
        Frames(static_cast<int>(std::lround((*n)[0] * FramesPerSecond)));
        return true;
    }
    if (step == "skip") {
        auto n = numbers(1);
        if (!n || (*n)[0] < 0) return error = "skip takes HOURS", false;
        // Hours become whole seconds before ticks: 1.5 hours is 5400 s. The product is taken in 64
        // bits, and the frame after it lets the application run with the new time.
        Clock::AdvanceUtc(static_cast<int64_t>(std::llround(static_cast<double>((*n)[0]) * 3600.0)) *
                          Clock::TicksPerSecond);
        Frames(1);
        return true;
    }
    if (step == "stick") {
        // Values beyond the range are clamped, not refused: "stick 0 2" sends lefty as -1. No
        // event recentres the stick afterwards; that takes "stick 0 0".
        auto n = numbers(2);
        if (!n) return error = "stick takes X Y", false;
        // A controller reports y downward.
        Engine::InjectEvents({GamepadAxisEvent{0, "leftx", std::clamp((*n)[0], -1.0f, 1.0f)},
                              GamepadAxisEvent{0, "lefty", -std::clamp((*n)[1], -1.0f, 1.0f)}});
        Frames(1);
        return true;
    }
    if (step == "tap") {
        // Coordinates are tried first, so "tap 10 20" is always a point. "tap Item 2" also has two
        // arguments, but "Item" is no number, so it falls through to the name.
        if (auto n = numbers(2)) return Tap({(*n)[0], (*n)[1]});
        if (words.size() < 2) return error = "tap takes NAME or X Y", false;
        // A name may hold blanks ("Item 2"): it is the rest of the line.
        std::string name(line.substr(line.find(words[1])));
        while (!name.empty() && std::isspace(static_cast<unsigned char>(name.back()))) name.pop_back();
        return TapNamed(name, error);
    }
    if (step == "drag") {
        auto n = numbers(4);
        if (!n) return error = "drag takes X Y X Y", false;
        return Drag({(*n)[0], (*n)[1]}, {(*n)[2], (*n)[3]});
    }
    if (step == "key") {
        if (words.size() != 2) return error = "key takes NAME", false;
        Engine::InjectEvents({KeyEvent{true, false, words[1]}});
        Frames(1);
        Engine::InjectEvents({KeyEvent{false, false, words[1]}});
        Frames(1);
        return true;
    }
    if (step == "type") {
        auto at = line.find("type");
        std::string text(line.substr(at + 4));
        // Only the one blank that separates the step from its text is dropped; further blanks,
        // also trailing ones, are typed as written.
        if (!text.empty() && text.front() == ' ') text.erase(0, 1);
        Engine::InjectEvents({TextEvent{text}});
        Frames(1);
        return true;
    }
    if (step == "shot") {
        if (words.size() != 2) return error = "shot takes FILE", false;
        return Shot(words[1], error);
    }
    if (step == "ui") {
        if (!hooks.describeUi) return error = "ui: there is no interface yet", false;
        std::vector<std::string> buttons, texts;
        hooks.describeUi(buttons, texts);
        nlohmann::ordered_json line = {{"buttons", buttons}, {"texts", texts}};
        if (hooks.elements) line["elements"] = ElementsJson(hooks.elements());
        // endl flushes, so a program reading the output gets the line at once and not when a
        // buffer fills.
        out << line.dump() << std::endl;
        return true;
    }
    if (step == "goto") {
        auto n = numbers(2);
        if (!n) return error = "goto takes X Z", false;
        return Goto({(*n)[0], (*n)[1]}, error);
    }
    if (step == "state") {
        if (!hooks.state) return error = "state: there is no play session yet", false;
        out << hooks.state().dump() << std::endl;
        return true;
    }
    return error = fmt::format("unknown step \"{}\"", step), false;
}

bool ScriptDriver::Ready(std::string& error) {
    if (!hooks.ready) return error = "ready: nothing here reports readiness yet", false;
    // Asks before running a frame, so a session that is already ready costs none. The limit is 120
    // s times 30, or 3600 frames.
    for (int frame = 0; frame < ReadyTimeout * FramesPerSecond; ++frame) {
        if (hooks.ready()) return true;
        if (!Engine::RunFrame()) return error = "ready: the application quit", false;
    }
    return error = fmt::format("ready: not ready after {} s", ReadyTimeout), false;
}

bool ScriptDriver::TapNamed(const std::string& name, std::string& error) {
    if (!hooks.locate) return error = "tap: there is no interface to tap yet", false;
    std::string why;
    // The lookup happens once, with no waiting for the object to appear; a script must first wait
    // until it can be tapped.
    auto position = hooks.locate(name, why);
    if (!position) return error = fmt::format("tap {}: {}", name, why), false;
    return Tap(*position);
}

bool ScriptDriver::Shot(const std::string& file, std::string& error) {
    bool saved = false;
    // Only requests the capture; the frame run below produces the image. As saved starts out
    // false, a capture that never came is reported just like a failed write.
    Engine::CaptureNextFrame(
        [&saved, file](const Image& frame) { saved = Storage::Write(file, frame.EncodePng()).Ok(); });
    Frames(1);
    if (!saved) return error = fmt::format("shot: could not write {}", file), false;
    return true;
}

bool ScriptDriver::Goto(Vec2 position, std::string& error) {
    if (!hooks.place || !hooks.placed) return error = "goto: there is no vehicle to place", false;
    // A value here is the reason for failure, and an empty optional means success.
    if (auto why = hooks.place(position)) return error = "goto: " + *why, false;
    for (int frame = 0; frame < ReadyTimeout * FramesPerSecond; ++frame) {
        // Unlike in Ready, a frame runs before the first question, so the new position has had a
        // frame to take effect before placed is asked.
        if (!Engine::RunFrame()) return error = "goto: the application quit", false;
        if (hooks.placed()) return true;
    }
    return error = fmt::format("goto: the ground was not loaded after {} s", ReadyTimeout), false;
}

bool ScriptDriver::Run(std::istream& script) {
    int number = 0;
    for (std::string line; std::getline(script, line);) {
        // Counts blank and comment lines too, so the reported number matches the script file.
        ++number;
        std::string error;
        if (!Step(line, error)) {
            fmt::print(stderr, "line {}: {}\n", number, error);
            return false;
        }
        // A step can succeed and still have caused a logged error, which ends the run too. Errors
        // logged before the run count as well and surface after its first line.
        if (!errors.empty()) {
            fmt::print(stderr, "line {}: an error was logged: {}\n", number, errors.front());
            return false;
        }
        // A quit after a successful step ends the script early without failing it; the remaining
        // lines are not run.
        if (Engine::QuitRequested()) break;
    }
    return errors.empty();
}
