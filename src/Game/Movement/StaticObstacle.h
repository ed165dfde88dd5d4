// An obstacle that scene objects declare for the ground-plane movement: a circle or a rotated rectangle around the
// object's position. Every enabled obstacle is in one shared registry, which movement and the path finder's cell
// test walk in order of enabling.
// Rule: the centre offset is in world axes and is not turned by the object's rotation; the rectangle turns only by
// rotationDegrees, which placement code adds to (AddRotation).
#pragma once

#include <vector>

#include "Engine/Core/Math.h"
#include "Engine/Scene/Component.h"

class StaticObstacle : public Component {
public:
    enum class Shape { Circle = 0, Rect = 1 };

    void Describe(Fields& fields) override {
        fields("shape", shape)("radius", radius)("halfExtents", halfExtents)("rotationDegrees", rotationDegrees)(
            "centerOffset", centerOffset);
    }

    // The enabled obstacles in order of enabling.
    static const std::vector<StaticObstacle*>& All() { return all; }

    Vec2 HalfExtents() const { return halfExtents; }
    // The radius of a circle, the larger half extent of a rectangle.
    float FootprintRadius() const;
    // Sets the shape and placement; the radius stays.
    void Configure(Shape newShape, Vec2 newHalfExtents, Vec2 newCenterOffset, float newRotationDegrees);
    void AddRotation(float degrees) { rotationDegrees += degrees; }
    // The object's scene (x, z) plus the centre offset.
    Vec2 Center() const;
    // The moving circle pushed out of this obstacle.
    Vec2 Resolve(Vec2 movingCenter, float movingRadius) const;
    // Whether the circle overlaps this obstacle (touching does not).
    bool Overlaps(Vec2 testCenter, float testRadius) const;
    // Whether the ground box overlaps this obstacle grown by the inflation on every side.
    bool OverlapsAabb(Vec2 boxMin, Vec2 boxMax, float inflate) const;

    Shape shape = Shape::Circle;
    float radius = 2;
    Vec2 halfExtents{2, 2};
    float rotationDegrees = 0;
    Vec2 centerOffset{0, 0};

protected:
    void OnEnable() override { all.push_back(this); }
    void OnDisable() override;

private:
    static inline std::vector<StaticObstacle*> all;
};
