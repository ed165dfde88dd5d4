// The primitive shapes that models are built from, each centred on the origin and closed, with outward faces.
// Round shapes stand on the y axis: a cylinder or cone spans y in [-height / 2, height / 2], a cone's tip on top.
#pragma once

#include <glm/glm.hpp>

#include <cstdint>
#include <span>

#include "Bake/FlatMesh.h"

namespace Shapes {

// A box of the given full size: 12 triangles.
FlatMesh Box(glm::vec3 size, glm::vec3 color);
// A ramp: full height at the back (-z), down to nothing at the front (+z): 8 triangles.
FlatMesh Wedge(glm::vec3 size, glm::vec3 color);
// A cylinder, or a truncated cone when the top radius differs; a top radius of 0 gives a cone.
FlatMesh Cylinder(float radius, float topRadius, float height, int segments, glm::vec3 color);
FlatMesh Cone(float radius, float height, int segments, glm::vec3 color);
// A faceted sphere: an icosahedron split `subdivisions` times, 20 * 4^subdivisions triangles.
FlatMesh Sphere(float radius, int subdivisions, glm::vec3 color);
// A 2D outline in the x-y plane pushed out along z to the given depth, centred. Throws BakeError on an outline that
// is degenerate or crosses itself.
FlatMesh Extrusion(std::span<const glm::vec2> outline, float depth, glm::vec3 color);
// A boulder: a faceted sphere whose corners are pushed in and out by a seeded amount (roughness: fraction of the
// radius). The same seed gives the same rock.
FlatMesh Rock(float radius, int subdivisions, float roughness, uint32_t seed, glm::vec3 color);

}  // namespace Shapes
