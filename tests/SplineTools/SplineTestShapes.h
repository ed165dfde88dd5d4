// Splines that the level-building tool tests share.
#pragma once

#include <initializer_list>

#include "Engine/Scene/Layers.h"
#include "SplineTools/Spline.h"

// The layers that levels use: ground on "Terrain", zones on "TriggerZone".
inline void DefineLevelLayers() {
    Layers::Define(8, "Terrain");
    Layers::Define(9, "TriggerZone");
}

// A spline through straight-joined knots given as (x, z) pairs at height y.
inline Spline PolylineSpline(std::initializer_list<Vec2> points, bool closed, float y = 0) {
    Spline spline;
    spline.closed = closed;
    for (Vec2 point : points) spline.knots.push_back({{point.x, y, point.y}});
    return spline;
}

// The square from (x0, z0) to (x0 + size, z0 + size), counter-clockwise seen from above unless clockwise is set.
inline Spline SquareSpline(float size, bool clockwise = false, float x0 = 0, float z0 = 0, float y = 0) {
    if (clockwise) return PolylineSpline({{x0, z0}, {x0, z0 + size}, {x0 + size, z0 + size}, {x0 + size, z0}}, true, y);
    return PolylineSpline({{x0, z0}, {x0 + size, z0}, {x0 + size, z0 + size}, {x0, z0 + size}}, true, y);
}

inline SplineContainer ContainerOf(Spline spline) {
    SplineContainer container;
    container.splines.push_back(std::move(spline));
    return container;
}
