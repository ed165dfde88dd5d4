/*
 * Builds meshes through Shapes and judges them by their geometry, not by stored vertex data. A
 * table of shapes runs through three shared checks, for closed edges, flat normals and signed
 * volume, which together catch holes, flipped faces and degenerate triangles. Separate tests cover
 * mirroring, the seed of a rock and rejected input.
 */
#include <glm/gtc/matrix_transform.hpp>
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <tuple>

#include "Bake/BakeError.h"
#include "Bake/Shapes.h"

namespace {

using Key = std::tuple<long, long, long>;

// Rounds to steps of 0.0001, so corners that faces store separately match despite float noise:
// 0.50001 and 0.5 both give 5000.
Key KeyOf(glm::vec3 p) { return {std::lround(p.x * 1e4f), std::lround(p.y * 1e4f), std::lround(p.z * 1e4f)}; }

// Closed and consistently wound: every edge a -> b is met exactly once by an edge b -> a of another face.
bool IsClosed(const FlatMesh& mesh) {
    std::map<std::pair<Key, Key>, int> edges;
    for (size_t i = 0; i < mesh.indices.size(); i += 3) {
        for (int e = 0; e < 3; ++e) {
            Key a = KeyOf(mesh.vertices[mesh.indices[i + e]].position);
            Key b = KeyOf(mesh.vertices[mesh.indices[i + (e + 1) % 3]].position);
            edges[{a, b}]++;
        }
    }
    for (auto& [edge, count] : edges) {
        // A count of 2 means two faces run along the edge the same way, and a missing reverse
        // means a hole. The lookup by count comes first so that the [] after it cannot insert an
        // edge during the loop. An empty mesh passes, so callers also check the triangle count or
        // volume.
        if (count != 1 || edges.count({edge.second, edge.first}) == 0 || edges[{edge.second, edge.first}] != 1)
            return false;
    }
    return true;
}

// The enclosed volume by the divergence theorem: positive only when the faces point out.
float SignedVolume(const FlatMesh& mesh) {
    float volume = 0;
    for (size_t i = 0; i < mesh.indices.size(); i += 3) {
        glm::vec3 a = mesh.vertices[mesh.indices[i]].position, b = mesh.vertices[mesh.indices[i + 1]].position,
                  c = mesh.vertices[mesh.indices[i + 2]].position;
        // Adds the signed volume of the tetrahedron from the origin to this triangle. Parts
        // outside the solid cancel only when the mesh is closed.
        volume += glm::dot(a, glm::cross(b, c)) / 6;
    }
    return volume;
}

// Each vertex carries the unit normal of its own triangle, so the shading is flat.
bool NormalsAreFlatAndMatchWinding(const FlatMesh& mesh) {
    for (size_t i = 0; i < mesh.indices.size(); i += 3) {
        auto& a = mesh.vertices[mesh.indices[i]];
        auto& b = mesh.vertices[mesh.indices[i + 1]];
        auto& c = mesh.vertices[mesh.indices[i + 2]];
        glm::vec3 face = glm::cross(b.position - a.position, c.position - a.position);
        // Must come before normalize: a zero-length face would become NaN, and the comparison
        // below is false for NaN, so the triangle would pass.
        if (glm::length(face) < 1e-7f) return false;  // Degenerate.
        face = glm::normalize(face);
        for (auto* v : {&a, &b, &c}) {
            if (glm::length(v->normal - face) > 1e-3f) return false;
        }
    }
    return true;
}

struct ShapeCase {
    const char* name;
    // Called inside the test, so a shape that throws fails there and not while the table is being
    // initialised.
    std::function<FlatMesh()> make;
    size_t triangles;
    float volume;  // Expected, or 0 to check only that it is positive.
};

constexpr glm::vec3 white{1};
const glm::vec2 lShape[] = {{0, 0}, {2, 0}, {2, 1}, {1, 1}, {1, 2}, {0, 2}};  // Concave, counter-clockwise.
// The same corners in reverse order; the table expects the same positive volume, so the input's
// winding must not turn the faces inward.
const glm::vec2 lShapeClockwise[] = {{0, 2}, {1, 2}, {1, 1}, {2, 1}, {2, 0}, {0, 0}};

// Counts are side triangles plus caps, where a cap of n corners takes n - 2: the cylinder has 8 *
// 2 + 2 * 6 = 28. Its volume is the octagon's area, 2.828, times height 2, about 5.657. The L
// covers 3 units, times 0.5 gives 1.5. Each sphere subdivision multiplies the 20 faces by 4, so
// two give 320.
const ShapeCase shapeCases[] = {
    {"box",
     [] {
         return Shapes::Box({2, 3, 4}, white);
     },
     12, 24},
    {"wedge",
     [] {
         return Shapes::Wedge({2, 3, 4}, white);
     },
     8, 12},
    {"cylinder", [] { return Shapes::Cylinder(1, 1, 2, 8, white); }, 8 * 2 + 2 * 6,
     2 * 8 * 0.5f * std::sin(3.14159265f / 4)},
    {"tapered cylinder", [] { return Shapes::Cylinder(1, 0.5f, 2, 6, white); }, 6 * 2 + 2 * 4, 0},
    {"cone", [] { return Shapes::Cone(1, 3, 10, white); }, 10 + 8, 0},
    {"icosahedron", [] { return Shapes::Sphere(1, 0, white); }, 20, 2.5362f},
    {"sphere", [] { return Shapes::Sphere(2, 2, white); }, 320, 0},
    {"extrusion", [] { return Shapes::Extrusion(lShape, 0.5f, white); }, 2 * 4 + 6 * 2, 1.5f},
    {"clockwise extrusion", [] { return Shapes::Extrusion(lShapeClockwise, 0.5f, white); }, 2 * 4 + 6 * 2, 1.5f},
    {"rock", [] { return Shapes::Rock(1, 1, 0.4f, 17, white); }, 80, 0},
};

}  // namespace

TEST(Shapes, EveryShapeIsClosedFacesOutwardAndHasItsTriangleCount) {
    for (auto& shape : shapeCases) {
        SCOPED_TRACE(shape.name);
        FlatMesh mesh = shape.make();
        EXPECT_EQ(mesh.TriangleCount(), shape.triangles);
        EXPECT_TRUE(IsClosed(mesh));
        EXPECT_TRUE(NormalsAreFlatAndMatchWinding(mesh));
        float volume = SignedVolume(mesh);
        EXPECT_GT(volume, 0);
        if (shape.volume > 0) {
            EXPECT_NEAR(volume, shape.volume, shape.volume * 1e-3f);
        }
    }
}

TEST(Shapes, MirroringKeepsFacesOutward) {
    FlatMesh mesh;
    // A scale of -1 on one axis reverses the winding, so Append has to turn the triangles back.
    // The wedge's volume is 1 * 1 * 2 / 2 = 1, and a mesh left inside out would give -1.
    mesh.Append(Shapes::Wedge({1, 1, 2}, white), glm::scale(glm::mat4(1), glm::vec3{-1, 1, 1}));
    EXPECT_TRUE(IsClosed(mesh));
    EXPECT_TRUE(NormalsAreFlatAndMatchWinding(mesh));
    EXPECT_NEAR(SignedVolume(mesh), 1, 1e-4f);
}

TEST(Shapes, RockIsDeterminedBySeed) {
    auto a = Shapes::Rock(1, 1, 0.3f, 5, white), b = Shapes::Rock(1, 1, 0.3f, 5, white);
    auto c = Shapes::Rock(1, 1, 0.3f, 6, white);
    ASSERT_EQ(a.vertices.size(), c.vertices.size());
    EXPECT_EQ(a.vertices[7].position, b.vertices[7].position);
    EXPECT_NE(a.vertices[7].position, c.vertices[7].position);
}

TEST(Shapes, DegenerateInputIsRejected) {
    // The first and third edges cross at (0.5, 0.5), and the signed areas of the two halves cancel
    // to zero.
    const glm::vec2 bowtie[] = {{0, 0}, {1, 1}, {1, 0}, {0, 1}};
    const glm::vec2 line[] = {{0, 0}, {1, 0}, {2, 0}};
    EXPECT_THROW(Shapes::Extrusion(bowtie, 1, white), BakeError);
    EXPECT_THROW(Shapes::Extrusion(line, 1, white), BakeError);
    EXPECT_THROW(Shapes::Cylinder(1, 1, 1, 2, white), BakeError);
    EXPECT_THROW(Shapes::Rock(1, 1, 0.9f, 1, white), BakeError);
    EXPECT_THROW(Shapes::Sphere(0, 1, white), BakeError);
}
