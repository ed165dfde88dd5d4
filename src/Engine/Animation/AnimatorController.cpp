/*
 * Turns the JSON text of an animator asset into a controller: parameters, states and the
 * transitions between them. Parse reads them in that order because transitions name states, and
 * their conditions name parameters; each name is resolved to a list index while loading, so
 * playback needs no text lookups for them. Names are matched by a 32-bit hash, the same id that
 * game code passes to an animator. Reader holds the shared checks, and the first problem found
 * throws an AssetError with the file and key, so no half-read controller is returned.
 */
#include "Engine/Animation/AnimatorController.h"

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include <cmath>

#include "Engine/Assets/AssetStore.h"
#include "Engine/Assets/TemplateFields.h"

using Json = nlohmann::ordered_json;

namespace AnimatorHash {

// The multiplication wraps at 32 bits, which unsigned arithmetic defines. The final cast can give
// a negative id, so ids are only good for comparing, and a negative one is not an error mark.
int Of(std::string_view name) {
    uint32_t h = 2166136261u;  // FNV-1a
    // Reading the bytes as unsigned keeps those above 127 from being sign-extended, which would
    // change the hash between platforms.
    for (unsigned char c : name) {
        h ^= c;
        h *= 16777619u;
    }
    return static_cast<int>(h);
}

}  // namespace AnimatorHash

namespace {

// Keeps a reference to the file name, so a Reader must not outlive the string it was made from.
struct Reader {
    const std::string& file;

    [[noreturn]] void Fail(const std::string& key, const std::string& problem) const {
        throw AssetError(fmt::format("{}: \"{}\" {}", file, key, problem));
    }
    // Refuses unknown keys, so a misspelt field is reported instead of silently falling back to
    // its default. The root passes an empty path, so an unknown "foo" there is reported as ".foo".
    void OnlyKeys(const Json& object, const std::string& at, std::initializer_list<std::string_view> allowed) const {
        for (auto& [name, _] : object.items())
            if (std::find(allowed.begin(), allowed.end(), name) == allowed.end())
                Fail(at + "." + name, "is not a field here");
    }
    // A missing list reads as an empty one. The empty list is static because a reference is
    // returned.
    const Json& List(const Json& object, const char* name) const {
        static const Json empty = Json::array();
        // Looking up an absent key in a const JSON object is not allowed by the library, so the
        // presence test has to come first, here and in the readers below.
        if (!object.contains(name)) return empty;
        if (!object[name].is_array()) Fail(name, "must be a list");
        return object[name];
    }
    std::string Text(const Json& object, const char* name, const std::string& at) const {
        if (!object.contains(name) || !object[name].is_string()) Fail(at + "." + name, "must be text");
        return object[name].get<std::string>();
    }
    float Number(const Json& object, const char* name, const std::string& at, float fallback) const {
        if (!object.contains(name)) return fallback;
        const Json& v = object[name];
        // The finite check also refuses a number too large for a float.
        if (!v.is_number() || !std::isfinite(v.get<float>())) Fail(at + "." + name, "must be a number");
        return v.get<float>();
    }
};

// An object is an inline clip, and its key path goes along so that errors inside it point to the
// right state. Text is an address loaded through the asset store.
std::shared_ptr<const AnimationClip> ReadClip(const Reader& reader, const Json& value, const std::string& at) {
    if (value.is_object()) return AnimationClip::FromJson(reader.file, &value, at);
    if (!value.is_string()) reader.Fail(at, "must be a clip address or a clip");
    std::string address = value.get<std::string>();
    auto clip = AssetStore::Load<AnimationClip>(address);
    if (!clip) reader.Fail(at, fmt::format("names the missing or broken clip \"{}\"", address));
    // The controller keeps the clip itself, so the store's hold is given back at once.
    AssetStore::Release(address);
    return clip;
}

AnimatorParameterType ReadType(const Reader& reader, const std::string& text, const std::string& at) {
    if (text == "float") return AnimatorParameterType::Float;
    if (text == "int") return AnimatorParameterType::Int;
    if (text == "bool") return AnimatorParameterType::Bool;
    if (text == "trigger") return AnimatorParameterType::Trigger;
    // Fail never returns, so the function needs no value after it.
    reader.Fail(at, "must be float, int, bool or trigger");
}

// Needs the controller's parameters to be complete, since the name is resolved to an index here.
// The parameter's type decides which comparisons are allowed.
AnimatorCondition ReadCondition(const Reader& reader, const AnimatorController& controller, const Json& c,
                                const std::string& at) {
    if (!c.is_object()) reader.Fail(at, "must be an object");
    reader.OnlyKeys(c, at, {"parameter", "if", "ifNot", "greater", "less", "equals", "notEquals"});
    AnimatorCondition condition;
    std::string name = reader.Text(c, "parameter", at);
    condition.parameter = controller.FindParameter(AnimatorHash::Of(name));
    if (condition.parameter < 0) reader.Fail(at + ".parameter", fmt::format("names no parameter \"{}\"", name));
    const auto type = controller.parameters[condition.parameter].type;
    const bool numeric = type == AnimatorParameterType::Float || type == AnimatorParameterType::Int;
    struct Mode {
        const char* key;
        ConditionMode mode;
    };
    static constexpr Mode modes[] = {{"if", ConditionMode::If},           {"ifNot", ConditionMode::IfNot},
                                     {"greater", ConditionMode::Greater}, {"less", ConditionMode::Less},
                                     {"equals", ConditionMode::Equals},   {"notEquals", ConditionMode::NotEquals}};
    // Counts the comparisons so that two in one condition are refused. A range such as above 1 and
    // below 3 is written as two conditions, which must both hold.
    int found = 0;
    for (auto& m : modes) {
        if (!c.contains(m.key)) continue;
        ++found;
        condition.mode = m.mode;
        bool flag = m.mode == ConditionMode::If || m.mode == ConditionMode::IfNot;
        if (flag && numeric) reader.Fail(at + "." + m.key, "needs a bool or trigger parameter");
        if (!flag && !numeric) reader.Fail(at + "." + m.key, "needs a float or int parameter");
        if (flag) {
            // The value of a flag comparison carries no meaning of its own: {"if": false} is
            // refused, and "ifNot": true is the way to test for unset.
            if (!c[m.key].is_boolean() || !c[m.key].get<bool>()) reader.Fail(at + "." + m.key, "must be true");
        } else {
            condition.threshold = reader.Number(c, m.key, at, 0);
        }
    }
    if (found > 1) reader.Fail(at, "must have one comparison");
    // A bool or trigger may leave the comparison out and keeps the mode that AnimatorCondition
    // starts with; a number has nothing to compare with.
    if (found == 0 && numeric) reader.Fail(at, "needs a comparison for a number parameter");
    if (type == AnimatorParameterType::Trigger && condition.mode == ConditionMode::IfNot)
        reader.Fail(at + ".ifNot", "cannot test a trigger for being unset");
    return condition;
}

}  // namespace

// Returns the index used by transitions and by playback, or -1 when no state has this hash.
int AnimatorController::FindState(int hash) const {
    for (size_t i = 0; i < states.size(); ++i)
        if (states[i].hash == hash) return static_cast<int>(i);
    return -1;
}

int AnimatorController::FindParameter(int hash) const {
    for (size_t i = 0; i < parameters.size(); ++i)
        if (parameters[i].hash == hash) return static_cast<int>(i);
    return -1;
}

std::shared_ptr<AnimatorController> AnimatorController::Parse(const std::string& file, const std::string& text) {
    // The last argument turns the library's exceptions off, so bad JSON comes back as a discarded
    // value and can be reported with the file name.
    Json json = Json::parse(text, nullptr, false);
    if (json.is_discarded()) throw AssetError(fmt::format("{}: is not valid JSON", file));
    Reader reader{file};
    if (!json.is_object()) reader.Fail(".", "must be an object");
    reader.OnlyKeys(json, "", {"parameters", "defaultState", "states", "transitions"});

    auto controller = std::make_shared<AnimatorController>();
    const Json& parameters = reader.List(json, "parameters");
    for (size_t i = 0; i < parameters.size(); ++i) {
        const Json& p = parameters[i];
        std::string at = fmt::format("parameters[{}]", i);
        if (!p.is_object()) reader.Fail(at, "must be an object");
        reader.OnlyKeys(p, at, {"name", "type", "default"});
        AnimatorParameter parameter;
        parameter.name = reader.Text(p, "name", at);
        parameter.hash = AnimatorHash::Of(parameter.name);
        parameter.type = ReadType(reader, reader.Text(p, "type", at), at + ".type");
        // Compares hashes, not text, so two different names with the same hash are refused as
        // well. That keeps each id pointing to one parameter; states follow the same rule below.
        if (controller->FindParameter(parameter.hash) >= 0) reader.Fail(at + ".name", "repeats a parameter");
        if (p.contains("default")) {
            const Json& d = p["default"];
            if (parameter.type == AnimatorParameterType::Trigger) reader.Fail(at + ".default", "a trigger has none");
            if (parameter.type == AnimatorParameterType::Bool) {
                if (!d.is_boolean()) reader.Fail(at + ".default", "must be true or false");
                // Every type is stored as a float; bools become 1 or 0, which conditions test
                // against zero.
                parameter.defaultValue = d.get<bool>() ? 1.0f : 0.0f;
            } else if (parameter.type == AnimatorParameterType::Int) {
                // Only a number written without a fraction passes: 2 is accepted and 2.0 is not.
                if (!d.is_number_integer()) reader.Fail(at + ".default", "must be a whole number");
                parameter.defaultValue = static_cast<float>(d.get<int>());
            } else {
                parameter.defaultValue = reader.Number(p, "default", at, 0);
            }
        }
        controller->parameters.push_back(std::move(parameter));
    }

    const Json& states = reader.List(json, "states");
    // Animators enter the default state without checking the list, so an empty one is refused
    // here.
    if (states.empty()) reader.Fail("states", "must hold at least one state");
    for (size_t i = 0; i < states.size(); ++i) {
        const Json& s = states[i];
        std::string at = fmt::format("states[{}]", i);
        if (!s.is_object()) reader.Fail(at, "must be an object");
        reader.OnlyKeys(s, at, {"name", "clip", "speed"});
        AnimatorState state;
        state.name = reader.Text(s, "name", at);
        state.hash = AnimatorHash::Of(state.name);
        if (controller->FindState(state.hash) >= 0) reader.Fail(at + ".name", "repeats a state");
        if (s.contains("clip")) state.clip = ReadClip(reader, s["clip"], at + ".clip");
        // There is no lower limit: 0 holds the state at its entry time, and a negative speed moves
        // its time backwards.
        state.speed = reader.Number(s, "speed", at, 1);
        controller->states.push_back(std::move(state));
    }

    // Used only after all states are read, so a transition may name any state wherever it stands
    // in the list.
    auto stateIndex = [&](const std::string& name, const std::string& at) {
        int index = controller->FindState(AnimatorHash::Of(name));
        if (index < 0) reader.Fail(at, fmt::format("names no state \"{}\"", name));
        return index;
    };
    if (json.contains("defaultState")) {
        if (!json["defaultState"].is_string()) reader.Fail("defaultState", "must be text");
        controller->defaultState = stateIndex(json["defaultState"].get<std::string>(), "defaultState");
    }

    const Json& transitions = reader.List(json, "transitions");
    for (size_t i = 0; i < transitions.size(); ++i) {
        const Json& t = transitions[i];
        std::string at = fmt::format("transitions[{}]", i);
        if (!t.is_object()) reader.Fail(at, "must be an object");
        reader.OnlyKeys(t, at, {"from", "to", "conditions", "exitTime", "duration", "offset", "canTransitionToSelf"});
        AnimatorTransition transition;
        std::string from = reader.Text(t, "from", at);
        // -1 stands for any state, which TryTransitions tests first. A state that is itself named
        // "*" therefore cannot be given as a source.
        transition.from = from == "*" ? -1 : stateIndex(from, at + ".from");
        transition.to = stateIndex(reader.Text(t, "to", at), at + ".to");
        // An absent exit time stays unset, which differs from 0: unset means that only the
        // conditions decide. Negative values become 0.
        if (t.contains("exitTime")) transition.exitTime = std::max(0.0f, reader.Number(t, "exitTime", at, 0));
        // A duration of 0 makes the transition a cut. The offset is a fraction of the target clip,
        // so 0.5 enters a 2 second clip at 1 second.
        transition.duration = std::max(0.0f, reader.Number(t, "duration", at, 0));
        transition.offset = reader.Number(t, "offset", at, 0);
        if (t.contains("canTransitionToSelf")) {
            if (!t["canTransitionToSelf"].is_boolean())
                reader.Fail(at + ".canTransitionToSelf", "must be true or false");
            transition.canTransitionToSelf = t["canTransitionToSelf"].get<bool>();
        }
        if (t.contains("conditions")) {
            const Json& conditions = t["conditions"];
            if (!conditions.is_array()) reader.Fail(at + ".conditions", "must be a list");
            for (size_t c = 0; c < conditions.size(); ++c)
                transition.conditions.push_back(
                    ReadCondition(reader, *controller, conditions[c], fmt::format("{}.conditions[{}]", at, c)));
        }
        // With neither, the transition would hold on every frame, because an empty condition list
        // counts as met.
        if (transition.conditions.empty() && !transition.exitTime) reader.Fail(at, "needs conditions or an exit time");
        // TryTransitions does not look at exit times for any-state transitions, so one given here
        // would have no effect. Together with the check above, this means they always carry a
        // condition.
        if (transition.from < 0 && transition.exitTime)
            reader.Fail(at + ".exitTime", "any-state transitions have none");
        controller->transitions.push_back(std::move(transition));
    }
    return controller;
}
