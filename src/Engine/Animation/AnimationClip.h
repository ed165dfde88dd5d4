// An animation clip: keyframes on rigid parts, each part named by its path below the animated object.
// A clip is a JSON asset (its own file, or inline in an animator asset):
//
//     {"length": 1, "loop": true, "interpolation": "linear",
//      "tracks": [{"part": "Body/Lid", "euler": [[0, 0, 0, 0], [0.5, -40, 0, 0]]},
//                 {"part": "Glow", "active": [[0, false], [0.3, true]]},
//                 {"part": "", "position": [{"time": 0, "value": [0, 0, 0], "outTangent": [0, 2, 0]}, ...]}],
//      "events": [{"time": 0.4, "name": "Hit"}]}
//
// Properties: position, scale, euler (degrees), rotation (quaternion x, y, z, w) and active (a step). A key is
// [time, values...] or {"time", "value", "inTangent", "outTangent"}. Interpolation is "linear" or "hermite" (for
// the whole clip or one track); hermite keys without slopes get smooth ones.
// Rule: a broken clip throws an AssetError naming the file and the key.
#pragma once

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "Engine/Animation/HermiteCurve.h"
#include "Engine/Core/Math.h"

enum class ClipProperty { Position, Scale, Euler, Rotation, Active };

// One animated property of one part, as a curve per channel.
struct ClipTrack {
    std::string part;  // path below the animated object; empty for the object itself
    ClipProperty property = ClipProperty::Position;
    std::array<HermiteCurve, 4> curves;

    int Channels() const;
    // The property's value at a clip time (channels beyond Channels() are 0; rotations are normalised).
    Vec4 Sample(float time) const;
};

struct ClipEvent {
    float time = 0;
    std::string name;
};

class AnimationClip {
public:
    // Parses a clip from JSON text; throws AssetError naming the file and key.
    static std::shared_ptr<AnimationClip> Parse(const std::string& file, const std::string& text);
    // Parses a clip from a JSON object; keyPath prefixes keys in error messages.
    static std::shared_ptr<AnimationClip> FromJson(const std::string& file, const void* jsonObject,
                                                   const std::string& keyPath = "");

    std::string name;
    float length = 0;  // seconds
    bool loop = false;
    std::vector<ClipTrack> tracks;
    std::vector<ClipEvent> events;  // sorted by time

    // Maps an elapsed time to the clip's own time: repeated when looping, held at the end otherwise.
    float ClipTime(float elapsed) const;
};
