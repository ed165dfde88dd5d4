/*
 * Reads animation clips from JSON and samples their tracks. Parse turns text into a document for
 * FromJson, which reads the clip's settings first and its tracks and events afterwards; ReadTrack
 * makes one curve per channel of an animated property. A problem found on the way is thrown as an
 * AssetError with the file and the path of the key, so no half-read clip is returned. During
 * playback, ClipTime maps elapsed time into the clip and Sample evaluates one track at a given
 * time.
 */
#include "Engine/Animation/AnimationClip.h"

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>

#include "Engine/Assets/TemplateFields.h"

using Json = nlohmann::ordered_json;

namespace {

// Holds the file name by reference, so a reader must not outlive that string.
struct ClipReader {
    const std::string& file;

    // Being noreturn, it lets callers use a value right after its check and lets ReadInterpolation
    // end without a return.
    [[noreturn]] void Fail(const std::string& key, const std::string& problem) const {
        throw AssetError(fmt::format("{}: \"{}\" {}", file, key, problem));
    }

    float Number(const Json& value, const std::string& key) const {
        if (!value.is_number()) Fail(key, "must be a number");
        return value.get<float>();
    }

    // Reads count channels from a number list (or a bool for the active flag).
    void Values(const Json& value, int count, float* out, const std::string& key) const {
        // A single channel may be written bare: true becomes 1, false becomes 0 and a number is
        // taken as it is. A list of one number is also accepted, by the code below.
        if (count == 1 && value.is_boolean()) {
            out[0] = value.get<bool>() ? 1.0f : 0.0f;
            return;
        }
        if (count == 1 && value.is_number()) {
            out[0] = value.get<float>();
            return;
        }
        // The count must match exactly: two numbers for a position fail instead of leaving the
        // third at 0.
        if (!value.is_array() || static_cast<int>(value.size()) != count)
            Fail(key, fmt::format("must hold {} numbers", count));
        for (int i = 0; i < count; ++i) out[i] = Number(value[i], fmt::format("{}[{}]", key, i));
    }
};

int ChannelsOf(ClipProperty property) {
    switch (property) {
        case ClipProperty::Active: return 1;
        // A rotation is a quaternion and needs four channels; euler angles use three, like
        // position and scale.
        case ClipProperty::Rotation: return 4;
        default: return 3;
    }
}

struct PropertyName {
    const char* key;
    ClipProperty property;
};
constexpr PropertyName propertyNames[] = {
    {"position", ClipProperty::Position}, {"scale", ClipProperty::Scale},   {"euler", ClipProperty::Euler},
    {"rotation", ClipProperty::Rotation}, {"active", ClipProperty::Active},
};

enum class Interpolation { Linear, Hermite };

Interpolation ReadInterpolation(const ClipReader& reader, const Json& value, const std::string& key) {
    if (value == "linear") return Interpolation::Linear;
    if (value == "hermite") return Interpolation::Hermite;
    reader.Fail(key, "must be \"linear\" or \"hermite\"");
}

// Accepts a key in two forms, which may be mixed in one list: [0.5, 1, 2, 3] and {"time": 0.5,
// "value": [1, 2, 3]} give the same position key. Only the object form can carry tangents.
ClipTrack ReadTrack(const ClipReader& reader, std::string part, ClipProperty property, const Json& keys,
                    Interpolation interpolation, const std::string& key) {
    ClipTrack track;
    track.part = std::move(part);
    track.property = property;
    const int channels = ChannelsOf(property);
    if (!keys.is_array() || keys.empty()) reader.Fail(key, "must be a list of keys");

    // Keys are gathered with all their channels together, because the quaternion step below needs
    // the four values of a key at once. They are split into curves at the end.
    std::vector<std::array<Keyframe, 4>> rows;
    std::vector<bool> slopesGiven;
    for (size_t i = 0; i < keys.size(); ++i) {
        const Json& k = keys[i];
        std::string at = fmt::format("{}[{}]", key, i);
        std::array<Keyframe, 4> row{};
        // A tangent that is left out stays 0, so under hermite a key that gives only one of the
        // two is flat on its other side.
        float values[4] = {}, in[4] = {}, out[4] = {};
        float time = 0;
        bool slopes = false;
        if (k.is_array()) {
            if (k.empty()) reader.Fail(at, "must start with a time");
            time = reader.Number(k[0], at + "[0]");
            if (channels == 1) {
                if (k.size() != 2) reader.Fail(at, "must be [time, value]");
                reader.Values(k[1], 1, values, at + "[1]");
            } else {
                if (static_cast<int>(k.size()) != channels + 1)
                    reader.Fail(at, fmt::format("must be a time and {} numbers", channels));
                for (int c = 0; c < channels; ++c)
                    values[c] = reader.Number(k[c + 1], fmt::format("{}[{}]", at, c + 1));
            }
        } else if (k.is_object()) {
            // Unknown names are refused, so a misspelt tangent is reported instead of being
            // silently ignored.
            for (auto& [name, _] : k.items())
                if (name != "time" && name != "value" && name != "inTangent" && name != "outTangent")
                    reader.Fail(at + "." + name, "is not a key field");
            if (!k.contains("time") || !k.contains("value")) reader.Fail(at, "needs a time and a value");
            time = reader.Number(k["time"], at + ".time");
            reader.Values(k["value"], channels, values, at + ".value");
            if (k.contains("inTangent")) reader.Values(k["inTangent"], channels, in, at + ".inTangent");
            if (k.contains("outTangent")) reader.Values(k["outTangent"], channels, out, at + ".outTangent");
            slopes = k.contains("inTangent") || k.contains("outTangent");
        } else {
            reader.Fail(at, "must be a list or an object");
        }
        if (!std::isfinite(time) || time < 0) reader.Fail(at, "has a negative time");
        // Times must strictly rise: 0, 0.5, 0.5 fails at the third key. The last key is therefore
        // also the latest one.
        if (!rows.empty() && time <= rows.back()[0].time) reader.Fail(at, "must come after the key before it");
        for (int c = 0; c < channels; ++c) row[c] = {time, values[c], in[c], out[c]};
        rows.push_back(row);
        slopesGiven.push_back(slopes);
    }

    // Quaternions q and -q turn alike; keep each key on the side of the one before, so the blend takes the short way.
    if (property == ClipProperty::Rotation)
        for (size_t i = 1; i < rows.size(); ++i) {
            // The key before has already been adjusted, so one forward pass is enough. Example:
            // (0, 0, 0, 1) followed by (0, 0, 0, -1) has a dot of -1; the second key is negated
            // and the blend stands still instead of passing through zero.
            float dot = 0;
            for (int c = 0; c < 4; ++c) dot += rows[i][c].value * rows[i - 1][c].value;
            if (dot < 0)
                for (int c = 0; c < 4; ++c) rows[i][c].value = -rows[i][c].value;
        }

    for (int c = 0; c < channels; ++c) {
        std::vector<Keyframe> list;
        for (auto& row : rows) list.push_back(row[c]);
        // The curve gets all its keys before any slope is set, since the slopes depend on
        // neighbouring keys.
        HermiteCurve curve(std::move(list));
        for (int i = 0; i < static_cast<int>(rows.size()); ++i) {
            // Tested first, so the interpolation setting has no effect on the active flag.
            if (property == ClipProperty::Active) {
                // A step: each key's value holds until the next key.
                Keyframe k = curve.Keys()[i];
                k.inTangent = k.outTangent = INFINITY;
                curve.AddKey(k);
            } else if (interpolation == Interpolation::Linear) {
                // Replaces tangents given in the file as well; those count only under hermite.
                curve.MakeLinear(i);
            } else if (!slopesGiven[i]) {
                curve.MakeSmooth(i);
            }
        }
        track.curves[c] = std::move(curve);
    }
    return track;
}

}  // namespace

int ClipTrack::Channels() const { return ChannelsOf(property); }

Vec4 ClipTrack::Sample(float time) const {
    // Channels the property does not use stay 0, such as w for a position.
    Vec4 v{0};
    for (int c = 0; c < Channels(); ++c) v[c] = curves[c].Evaluate(time);
    if (property == ClipProperty::Rotation) {
        // Blending each channel by itself shortens a quaternion between keys, so it is brought
        // back to length 1: halfway from (0, 0, 0, 1) to (1, 0, 0, 0) on a linear track, (0.5, 0,
        // 0, 0.5) becomes about (0.707, 0, 0, 0.707). A zero length falls back to no rotation.
        float len = glm::length(v);
        v = len > 0 ? v / len : Vec4{0, 0, 0, 1};
    }
    return v;
}

float AnimationClip::ClipTime(float elapsed) const {
    // Also keeps a zero length away from fmod, which would return NaN.
    if (length <= 0) return 0;
    // With a length of 2, an elapsed 2.5 gives 0.5 when looping and 2 otherwise; exactly 2 wraps
    // to 0 in a loop. Negative times give 0 either way.
    if (loop) return std::fmod(std::max(elapsed, 0.0f), length);
    return std::clamp(elapsed, 0.0f, length);
}

std::shared_ptr<AnimationClip> AnimationClip::Parse(const std::string& file, const std::string& text) {
    // The false turns off the parser's own exceptions; bad text comes back as a discarded value
    // and is reported with the file name.
    Json document = Json::parse(text, nullptr, false);
    if (document.is_discarded()) throw AssetError(fmt::format("{}: is not valid JSON", file));
    return FromJson(file, &document);
}

std::shared_ptr<AnimationClip> AnimationClip::FromJson(const std::string& file, const void* jsonObject,
                                                       const std::string& keyPath) {
    // The cast is unchecked: the caller must pass a pointer to an nlohmann::ordered_json, not to a
    // plain nlohmann::json.
    const Json& json = *static_cast<const Json*>(jsonObject);
    ClipReader reader{file};
    // Puts the clip's place in a larger document before each name in messages: keyPath
    // "clips.walk" gives "clips.walk.loop".
    auto key = [&](const std::string& k) { return keyPath.empty() ? k : keyPath + "." + k; };
    if (!json.is_object()) reader.Fail(keyPath.empty() ? "." : keyPath, "must be an object");

    auto clip = std::make_shared<AnimationClip>();
    clip->name = file;
    Interpolation interpolation = Interpolation::Linear;
    std::optional<float> length;
    // The settings are read in a pass of their own, so a clip-wide "interpolation" applies to the
    // tracks even when it is written after them.
    for (auto& [name, value] : json.items()) {
        if (name == "length") {
            length = reader.Number(value, key(name));
            if (*length < 0) reader.Fail(key(name), "must not be negative");
        } else if (name == "loop") {
            if (!value.is_boolean()) reader.Fail(key(name), "must be true or false");
            clip->loop = value.get<bool>();
        } else if (name == "interpolation") {
            interpolation = ReadInterpolation(reader, value, key(name));
        } else if (name == "name") {
            if (!value.is_string()) reader.Fail(key(name), "must be text");
            clip->name = value.get<std::string>();
        } else if (name != "tracks" && name != "events") {
            reader.Fail(key(name), "is not a field of a clip");
        }
    }

    if (json.contains("tracks")) {
        const Json& tracks = json["tracks"];
        if (!tracks.is_array()) reader.Fail(key("tracks"), "must be a list");
        for (size_t i = 0; i < tracks.size(); ++i) {
            const Json& t = tracks[i];
            std::string at = fmt::format("{}[{}]", key("tracks"), i);
            if (!t.is_object()) reader.Fail(at, "must be an object");
            std::string part;
            Interpolation own = interpolation;
            if (t.contains("part")) {
                if (!t["part"].is_string()) reader.Fail(at + ".part", "must be text");
                part = t["part"].get<std::string>();
                // A part of "." and a missing part both end up as the empty name.
                if (part == ".") part.clear();
            }
            if (t.contains("interpolation")) own = ReadInterpolation(reader, t["interpolation"], at + ".interpolation");
            // One entry may animate several properties of its part; each of them becomes a
            // separate ClipTrack with the same part name.
            for (auto& [name, value] : t.items()) {
                if (name == "part" || name == "interpolation") continue;
                auto property = std::find_if(std::begin(propertyNames), std::end(propertyNames),
                                             [&key = name](const PropertyName& p) { return key == p.key; });
                if (property == std::end(propertyNames)) reader.Fail(at + "." + name, "is not an animated property");
                clip->tracks.push_back(ReadTrack(reader, part, property->property, value, own, at + "." + name));
            }
        }
    }

    if (json.contains("events")) {
        const Json& events = json["events"];
        if (!events.is_array()) reader.Fail(key("events"), "must be a list");
        for (size_t i = 0; i < events.size(); ++i) {
            const Json& e = events[i];
            std::string at = fmt::format("{}[{}]", key("events"), i);
            if (!e.is_object() || !e.contains("time") || !e.contains("name") || !e["name"].is_string())
                reader.Fail(at, "must be {\"time\": seconds, \"name\": text}");
            clip->events.push_back({reader.Number(e["time"], at + ".time"), e["name"].get<std::string>()});
        }
        // The sort is stable, so events with equal times keep their order from the file.
        std::stable_sort(clip->events.begin(), clip->events.end(),
                         [](const ClipEvent& a, const ClipEvent& b) { return a.time < b.time; });
    }

    float lastKey = 0;
    // The first curve speaks for the whole track, because all channels share the same key times.
    for (auto& track : clip->tracks) lastKey = std::max(lastKey, track.curves[0].EndTime());
    // A length given in the file wins even when it is shorter or longer than the last key. With
    // neither a length nor tracks it is 0, and ClipTime then answers 0.
    clip->length = length.value_or(lastKey);
    return clip;
}
