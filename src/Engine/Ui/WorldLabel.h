// Text standing in the world and turned toward the camera: names over units, amounts over deposits. It uses the
// interface's font and glyph atlas, and joins every camera's draw list while it is enabled and not hidden.
// Rule: it never takes touches; height is the text's line height in world units.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "Engine/Core/Math.h"
#include "Engine/Scene/Component.h"

struct DrawList;
class CameraView;

class WorldLabel : public Component {
public:
    void Describe(Fields& fields) override;

    void SetText(std::string value);

    std::string text;
    float height = 1;  // world units per line
    Color color{1, 1, 1, 1};
    bool bold = false;
    Vec3 offset{0};       // from the object, in world space
    bool hidden = false;  // not drawn, as where the interface keeps the world's labels clear of its panels

    // Adds every enabled label to a camera's list; the interface installs this.
    static void AddAll(DrawList& list, const CameraView& camera);
    // Every enabled label.
    static const std::vector<WorldLabel*>& Enabled();
    // The corners of its text's extent as drawn turned along a camera's right and up, in world space; none
    // without text or a font. A hidden one has them too, where it would be drawn.
    std::optional<std::array<Vec3, 4>> Corners(Vec3 right, Vec3 up) const;

protected:
    void OnEnable() override;
    void OnDisable() override;
};
