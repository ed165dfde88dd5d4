// A mark drawn in the world that tells the player where a thing is, as a circle on the ground (a base's pad, a
// ruin's), or the ground a thing the player must keep in sight stands on (the vehicle). It draws nothing of its own: it
// names what it marks and how far it reaches, so that where it lands on the screen can be read beside the interface
// (UiQuery's elements) and the interface kept from hiding it. Rule: the circle lies in the object's horizontal plane
// around its position; it counts while the object is active.
#pragma once

#include <string>
#include <vector>

#include "Engine/Scene/Component.h"

class WorldMarker : public Component {
public:
    void Describe(Fields& fields) override;

    std::string what;  // what it marks, as a player would call it ("base circle", "vehicle")
    float radius = 1;  // in the object's own units

    // Every enabled marker.
    static const std::vector<WorldMarker*>& Enabled();

protected:
    void OnEnable() override;
    void OnDisable() override;
};
