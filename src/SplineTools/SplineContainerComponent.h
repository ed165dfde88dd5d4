// The splines that a level designer draws on a scene object, kept in that object's local space.
// Rule: tools read them through Container(), which carries the object's current placement.
#pragma once

#include <vector>

#include "Engine/Scene/Component.h"
#include "SplineTools/Spline.h"

class SplineContainerComponent : public Component {
public:
    void Describe(Fields& fields) override { fields("splines", splines); }

    // The splines with the object's local-to-world placement.
    SplineContainer Container() const;

    std::vector<Spline> splines;
};

namespace SplineContainerSearch {

// The container a tool on this object uses: on the object, then its ancestors, then its descendants (when asked),
// then another child of its parent, in child order.
SplineContainerComponent* Resolve(const SceneObject& object, bool searchDescendants);

}  // namespace SplineContainerSearch
