// A mark drawn in the world that tells the player where a thing is, as a circle on the ground (a base's pad, a
// ruin's), or the ground a thing the player must keep in sight stands on (the vehicle). It draws nothing of its own: it
// names what it marks and how far it reaches, so that where it lands on the screen can be read beside the interface
// (UiQuery's elements) and the interface kept from hiding it. A part of the interface that KeepOffMarks holds stands
// above the mark it keeps in sight and every circle that mark stands in, where its own place would hide them.
// Rule: the circle lies in the object's horizontal plane around its position; it counts while the object is active.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "Engine/Scene/Component.h"
#include "Engine/Ui/UiTypes.h"

class CameraView;

class WorldMarker : public Component {
public:
    void Describe(Fields& fields) override;

    std::string what;  // what it marks, as a player would call it ("base circle", "vehicle")
    float radius = 1;  // in the object's own units

    // Every enabled marker.
    static const std::vector<WorldMarker*>& Enabled();
    // Points on the circle's rim in the world, close enough that their box is the circle's.
    std::vector<Vec3> Rim() const;
    // The box the camera sees the circle in, in screen pixels (y up), or none when a part lies behind the camera.
    std::optional<UiRect> ScreenBox(const CameraView& camera, Vec2 screenSize) const;

protected:
    void OnEnable() override;
    void OnDisable() override;
};

// Keeps a rect of the interface off a mark in the world the player must keep in sight (the vehicle) and off each
// circle that holds that mark wholly (the base's circle the vehicle stands on): where the rect at its place would
// cross one of them, it stands a gap above the highest, and it comes down again once they are clear. A circle the
// mark has left is ground and is not kept clear. It moves after the layout of each frame, after StandAbove and
// before GiveWay, which may still move it aside.
class KeepOffMarks : public Component {
public:
    void Describe(Fields& fields) override { fields("what", what)("gap", gap); }

    std::string what = "vehicle";  // the mark kept in sight
    float gap = 0;                 // in its own canvas' units

private:
    void OnEnable() override;
    void OnDisable() override;
    void Place();

    int system = 0;
    float raised = 0;               // how far it last stood it above its place
    std::optional<float> placedAt;  // where it then stood it
};
