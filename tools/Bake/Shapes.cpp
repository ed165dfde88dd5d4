/*
 * Builds closed triangle meshes by listing corners counter-clockwise as seen from outside and
 * handing them to FlatMesh face by face. Sphere and Rock start from one shared-corner icosphere,
 * move its corners and flatten it last, while a cone is a cylinder whose top radius is 0. Numeric
 * limits are checked before any geometry is built, and a breach throws BakeError.
 */
#include "Bake/Shapes.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <vector>

#include "Bake/BakeError.h"

namespace {

constexpr float pi = 3.14159265358979f;

struct IndexedSphere {
    std::vector<glm::vec3> corners;
    std::vector<glm::uvec3> faces;
};

// A unit icosphere with shared corners, so that a rock can move each corner once for all its faces.
IndexedSphere UnitIcosphere(int subdivisions) {
    // The golden ratio: with it the twelve points below are the corners of a regular icosahedron,
    // and normalising puts them on the unit sphere.
    float t = (1 + std::sqrt(5.0f)) / 2;
    IndexedSphere sphere;
    for (glm::vec3 c : {glm::vec3{-1, t, 0},
                        {1, t, 0},
                        {-1, -t, 0},
                        {1, -t, 0},
                        {0, -1, t},
                        {0, 1, t},
                        {0, -1, -t},
                        {0, 1, -t},
                        {t, 0, -1},
                        {t, 0, 1},
                        {-t, 0, -1},
                        {-t, 0, 1}})
        sphere.corners.push_back(glm::normalize(c));
    sphere.faces = {{0, 11, 5},  {0, 5, 1},  {0, 1, 7},  {0, 7, 10}, {0, 10, 11}, {1, 5, 9}, {5, 11, 4},
                    {11, 10, 2}, {10, 7, 6}, {7, 1, 8},  {3, 9, 4},  {3, 4, 2},   {3, 2, 6}, {3, 6, 8},
                    {3, 8, 9},   {4, 9, 5},  {2, 4, 11}, {6, 2, 10}, {8, 6, 7},   {9, 8, 1}};
    for (int level = 0; level < subdivisions; ++level) {
        // Maps an edge to the corner at its middle, so the two faces sharing the edge get the same
        // index. The first split turns 12 corners and 30 edges into 42 corners and 80 faces.
        std::map<std::pair<uint32_t, uint32_t>, uint32_t> middles;
        auto middle = [&](uint32_t a, uint32_t b) {
            // Sorting the ends makes edge a-b and edge b-a one key, as neighbouring faces walk it
            // in opposite directions.
            auto key = std::minmax(a, b);
            // The index stored is the one the next push_back will fill, so the push has to follow
            // at once when the key is new.
            auto [it, added] = middles.emplace(key, static_cast<uint32_t>(sphere.corners.size()));
            if (added) sphere.corners.push_back(glm::normalize(sphere.corners[a] + sphere.corners[b]));
            return it->second;
        };
        std::vector<glm::uvec3> faces;
        for (auto f : sphere.faces) {
            // The three calls run in this order, which fixes how new corners are numbered. Rock
            // hashes that number, so reordering them would change the shape a seed gives.
            uint32_t ab = middle(f.x, f.y), bc = middle(f.y, f.z), ca = middle(f.z, f.x);
            // Three tips and the centre, wound the same way as the parent face so that they still
            // look outward.
            faces.insert(faces.end(), {{f.x, ab, ca}, {f.y, bc, ab}, {f.z, ca, bc}, {ab, bc, ca}});
        }
        sphere.faces = std::move(faces);
    }
    return sphere;
}

FlatMesh FromIndexed(const IndexedSphere& sphere, glm::vec3 color) {
    FlatMesh mesh;
    for (auto f : sphere.faces) mesh.AddTriangle(sphere.corners[f.x], sphere.corners[f.y], sphere.corners[f.z], color);
    return mesh;
}

// A well-mixed 32-bit hash, so neighbouring corners and seeds move independently.
uint32_t Hash(uint32_t seed, uint32_t index) {
    uint32_t h = seed * 0x9e3779b1u ^ (index + 0x7f4a7c15u) * 0x85ebca6bu;
    h ^= h >> 16;
    h *= 0x7feb352du;
    h ^= h >> 15;
    h *= 0x846ca68bu;
    h ^= h >> 16;
    return h;
}

void CheckPositive(float value, const char* what) {
    // Written as a negated test so that NaN is refused too.
    if (!(value > 0)) throw BakeError(fmt::format("{} must be above 0", what));
}

}  // namespace

namespace Shapes {

FlatMesh Box(glm::vec3 size, glm::vec3 color) {
    glm::vec3 h = size / 2.0f;
    auto p = [&](float x, float y, float z) { return glm::vec3{x * h.x, y * h.y, z * h.z}; };
    FlatMesh mesh;
    // Corners run counter-clockwise seen from outside. On the +x face the first edge goes along +y
    // and the next along +z, and their cross product points to +x.
    auto quad = [&](glm::vec3 a, glm::vec3 b, glm::vec3 c, glm::vec3 d) {
        glm::vec3 corners[] = {a, b, c, d};
        mesh.AddFace(corners, color);
    };
    quad(p(1, -1, -1), p(1, 1, -1), p(1, 1, 1), p(1, -1, 1));      // +x
    quad(p(-1, -1, 1), p(-1, 1, 1), p(-1, 1, -1), p(-1, -1, -1));  // -x
    quad(p(-1, 1, -1), p(-1, 1, 1), p(1, 1, 1), p(1, 1, -1));      // +y
    quad(p(-1, -1, 1), p(-1, -1, -1), p(1, -1, -1), p(1, -1, 1));  // -y
    quad(p(1, -1, 1), p(1, 1, 1), p(-1, 1, 1), p(-1, -1, 1));      // +z
    quad(p(-1, -1, -1), p(-1, 1, -1), p(1, 1, -1), p(1, -1, -1));  // -z
    return mesh;
}

FlatMesh Wedge(glm::vec3 size, glm::vec3 color) {
    glm::vec3 h = size / 2.0f;
    // Four corners at the bottom and two at the top, both of those at -z. The slope joins the top
    // edge to the bottom edge at +z.
    glm::vec3 bl{-h.x, -h.y, -h.z}, br{h.x, -h.y, -h.z}, fl{-h.x, -h.y, h.z}, fr{h.x, -h.y, h.z};
    glm::vec3 tl{-h.x, h.y, -h.z}, tr{h.x, h.y, -h.z};
    FlatMesh mesh;
    auto face = [&](std::initializer_list<glm::vec3> corners) {
        std::vector<glm::vec3> list(corners);
        mesh.AddFace(list, color);
    };
    face({fl, bl, br, fr});  // bottom
    face({bl, tl, tr, br});  // back
    face({fl, fr, tr, tl});  // slope
    face({fr, br, tr});      // +x side
    face({fl, tl, bl});      // -x side
    return mesh;
}

FlatMesh Cylinder(float radius, float topRadius, float height, int segments, glm::vec3 color) {
    CheckPositive(radius, "radius");
    CheckPositive(height, "height");
    if (topRadius < 0) throw BakeError("top radius must not be below 0");
    if (segments < 3) throw BakeError("segments must be at least 3");
    float y0 = -height / 2, y1 = height / 2;
    auto ring = [&](int i, float r, float y) {
        // The modulo makes the ring's end reuse angle 0 exactly, so the last side meets the first
        // without a rounding gap. Angle 0 lies on +z and grows towards +x.
        float angle = 2 * pi * static_cast<float>(i % segments) / static_cast<float>(segments);
        return glm::vec3{r * std::sin(angle), y, r * std::cos(angle)};
    };
    FlatMesh mesh;
    std::vector<glm::vec3> bottom, top;
    for (int i = 0; i < segments; ++i) {
        bottom.push_back(ring(segments - i, radius, y0));  // Clockwise from above is outward for the bottom.
        top.push_back(ring(i, topRadius, y1));
        if (topRadius > 0) {
            glm::vec3 side[] = {ring(i, radius, y0), ring(i + 1, radius, y0), ring(i + 1, topRadius, y1),
                                ring(i, topRadius, y1)};
            mesh.AddFace(side, color);
        } else {
            // With no top radius the upper edge shrinks to a point, so a side is one triangle and
            // the top cap is left out below.
            mesh.AddTriangle(ring(i, radius, y0), ring(i + 1, radius, y0), {0, y1, 0}, color);
        }
    }
    mesh.AddFace(bottom, color);
    if (topRadius > 0) mesh.AddFace(top, color);
    return mesh;
}

FlatMesh Cone(float radius, float height, int segments, glm::vec3 color) {
    return Cylinder(radius, 0, height, segments, color);
}

FlatMesh Sphere(float radius, int subdivisions, glm::vec3 color) {
    CheckPositive(radius, "radius");
    if (subdivisions < 0 || subdivisions > 4) throw BakeError("subdivisions must lie in [0, 4]");
    auto sphere = UnitIcosphere(subdivisions);
    for (auto& corner : sphere.corners) corner *= radius;
    return FromIndexed(sphere, color);
}

FlatMesh Extrusion(std::span<const glm::vec2> outline, float depth, glm::vec3 color) {
    CheckPositive(depth, "depth");
    // Used as a test of the outline: the caps below are passed on as whole rings, not as these
    // triangles.
    auto triangles = Triangulate(outline);
    if (triangles.empty()) throw BakeError("the outline needs at least 3 points, an area and no crossings");
    // Orient the ring counter-clockwise in x-y, so the front cap (+z) and the sides face out.
    std::vector<glm::vec2> ring(outline.begin(), outline.end());
    float area = 0;
    for (size_t i = 0; i < ring.size(); ++i) {
        glm::vec2 a = ring[i], b = ring[(i + 1) % ring.size()];
        // Sums twice the signed area: the square (0,0), (1,0), (1,1), (0,1) gives +2, and the same
        // points backwards give -2.
        area += a.x * b.y - a.y * b.x;
    }
    if (area < 0) std::reverse(ring.begin(), ring.end());
    float z0 = -depth / 2, z1 = depth / 2;
    FlatMesh mesh;
    std::vector<glm::vec3> front, back;
    for (size_t i = 0; i < ring.size(); ++i) {
        front.push_back({ring[i], z1});
        // The back cap takes the ring in reverse, which turns it to face -z.
        back.push_back({ring[ring.size() - 1 - i], z0});
        glm::vec2 a = ring[i], b = ring[(i + 1) % ring.size()];
        // A repeated point would make a side of no width, so that side is skipped.
        if (glm::length(b - a) == 0) continue;
        glm::vec3 side[] = {{a, z0}, {b, z0}, {b, z1}, {a, z1}};
        mesh.AddFace(side, color);
    }
    mesh.AddFace(front, color);
    mesh.AddFace(back, color);
    return mesh;
}

FlatMesh Rock(float radius, int subdivisions, float roughness, uint32_t seed, glm::vec3 color) {
    CheckPositive(radius, "radius");
    if (subdivisions < 0 || subdivisions > 3) throw BakeError("subdivisions must lie in [0, 3]");
    // Beyond this, a corner can be pushed past its neighbours and turn a face inside out.
    if (roughness < 0 || roughness > 0.4f) throw BakeError("roughness must lie in [0, 0.4]");
    auto sphere = UnitIcosphere(subdivisions);
    for (uint32_t i = 0; i < sphere.corners.size(); ++i) {
        // The top 24 bits fit a float exactly and map to [-1, 1). With radius 2 and roughness
        // 0.25, a corner ends up between 1.5 and 2.5 from the centre.
        float offset = static_cast<float>(Hash(seed, i) >> 8) / static_cast<float>(1u << 24) * 2 - 1;
        // The corner moves along its own direction before the faces are flattened, so the faces
        // around it stay joined.
        sphere.corners[i] *= radius * (1 + roughness * offset);
    }
    return FromIndexed(sphere, color);
}

}  // namespace Shapes
