/*
 * Builds small meshes by hand and checks, without a window or renderer, how they are combined,
 * validated and wound. Most tests start from the same single triangle. Face directions are
 * computed from the index order and compared separately from the stored normals, so a reversed
 * winding shows even where the normals are right.
 */
#include <gtest/gtest.h>

#include "Engine/Render/Mesh.h"

namespace {

// A one-triangle mesh whose face points up (+y).
Mesh Triangle(Color color = {1, 1, 1, 1}) {
    Mesh mesh;
    mesh.positions = {{0, 0, 0}, {0, 0, 1}, {1, 0, 1}};
    mesh.normals = {Math::Up, Math::Up, Math::Up};
    mesh.colors = {color, color, color};
    mesh.indices = {0, 1, 2};
    mesh.MarkChanged();
    return mesh;
}

// The direction comes from the winding: for (0,0,0), (0,0,1), (1,0,1) the edges (0,0,1) and
// (1,0,1) cross to (0,1,0). The triangle must have an area, or there is nothing to normalise.
Vec3 FaceNormal(const Mesh& mesh, size_t triangle) {
    Vec3 a = mesh.positions[mesh.indices[triangle * 3]], b = mesh.positions[mesh.indices[triangle * 3 + 1]],
         c = mesh.positions[mesh.indices[triangle * 3 + 2]];
    return glm::normalize(glm::cross(b - a, c - a));
}

}  // namespace

TEST(Mesh, CombiningGroupsSubMeshesByMaterialAndMovesVerticesIntoPlace) {
    Mesh red = Triangle({1, 0, 0, 1});
    Mesh twoParts = Triangle();
    twoParts.positions.insert(twoParts.positions.end(), {{0, 1, 0}, {0, 1, 1}, {1, 1, 1}});
    twoParts.normals.insert(twoParts.normals.end(), 3, Math::Up);
    twoParts.colors.insert(twoParts.colors.end(), 3, Color{0, 0, 1, 1});
    twoParts.indices.insert(twoParts.indices.end(), {3, 4, 5});
    twoParts.subMeshes = {{0, 3}, {3, 3}};
    Mesh uncoloured;
    uncoloured.positions = red.positions;
    uncoloured.indices = red.indices;

    std::vector<CombineInstance> instances{
        {&red, Math::TRS({10, 0, 0}, Quat(1, 0, 0, 0), Vec3(1)), {7}},
        {&twoParts, Mat4(1), {3, 7}},
        {&uncoloured, Math::TRS({0, 5, 0}, Quat(1, 0, 0, 0), Vec3(2)), {3}},
    };
    CombinedMesh combined = Combine(instances);
    const Mesh& mesh = combined.mesh;
    std::string error;
    ASSERT_TRUE(mesh.Validate(error)) << error;
    // Material 7 comes first in the instances, yet the expected list is ascending; entry i belongs
    // to sub-mesh i.
    EXPECT_EQ(combined.materials, (std::vector<int>{3, 7}));
    ASSERT_EQ(mesh.subMeshes.size(), 2u);
    EXPECT_EQ(mesh.subMeshes[0].indexCount, 6u);  // the first part of twoParts and the uncoloured triangle
    EXPECT_EQ(mesh.subMeshes[1].indexCount, 6u);  // red and the second part of twoParts
    // Vertices keep the order of the instances: red has 0 to 2, twoParts 3 to 8, uncoloured 9 to
    // 11. Vertex 10 is thus (0, 0, 1) doubled and raised by 5.
    EXPECT_EQ(mesh.positions[1], Vec3(10, 0, 1));
    EXPECT_EQ(mesh.positions[10], Vec3(0, 5, 2));    // moved and scaled
    EXPECT_EQ(mesh.colors[9], (Color{1, 1, 1, 1}));  // no colours counts as white
    EXPECT_EQ(mesh.bounds.min, Vec3(0, 0, 0));
    EXPECT_EQ(mesh.bounds.max, Vec3(11, 5, 2));
}

TEST(Mesh, CombiningThroughAMirrorOrARotationKeepsFacesAndNormalsOutward) {
    Mesh triangle = Triangle();
    struct Case {
        const char* name;
        Mat4 transform;
        Vec3 expectedNormal;
    };
    // A mirror turns the winding round, so the index order must be reversed for the face to agree
    // with its normal; a rotation must leave it alone. In the last case Up lies along a scaled
    // axis, so only the turn changes its direction.
    const Case cases[] = {
        {"mirror in x", Math::TRS({}, Quat(1, 0, 0, 0), {-1, 1, 1}), Math::Up},
        {"flip upside down", Math::TRS({}, Math::Euler(180, 0, 0), Vec3(1)), -Math::Up},
        {"mirror in y", Math::TRS({}, Quat(1, 0, 0, 0), {1, -1, 1}), -Math::Up},
        {"turn and squash", Math::TRS({}, Math::Euler(0, 0, 45), {1, 0.2f, 3}), Math::Euler(0, 0, 45) * Math::Up},
    };
    for (const Case& c : cases) {
        std::vector<CombineInstance> instances{{&triangle, c.transform, {}}};
        Mesh mesh = Combine(instances).mesh;
        EXPECT_NEAR(glm::distance(FaceNormal(mesh, 0), c.expectedNormal), 0, 1e-4f) << c.name;
        EXPECT_NEAR(glm::distance(mesh.normals[0], c.expectedNormal), 0, 1e-4f) << c.name;
    }
}

TEST(Mesh, ValidationNamesTheFault) {
    Mesh mesh = Triangle();
    std::string error;
    EXPECT_TRUE(mesh.Validate(error));
    mesh.indices[2] = 3;
    EXPECT_FALSE(mesh.Validate(error));
    EXPECT_NE(error.find("index 3"), std::string::npos);
    // Both indices are in range, so only the incomplete triangle can be at fault.
    mesh.indices = {0, 1};
    EXPECT_FALSE(mesh.Validate(error));
    mesh = Triangle();
    mesh.colors.pop_back();
    EXPECT_FALSE(mesh.Validate(error));
}

TEST(Mesh, TheBuiltInBoxFacesOutward) {
    Mesh box = Mesh::Box(Vec3(2));
    for (size_t t = 0; t < box.indices.size() / 3; ++t) {
        // The origin lies inside the box, so an outward normal has a positive dot product with the
        // triangle's centre.
        Vec3 center = (box.positions[box.indices[t * 3]] + box.positions[box.indices[t * 3 + 1]] +
                       box.positions[box.indices[t * 3 + 2]]) /
                      3.0f;
        EXPECT_GT(glm::dot(FaceNormal(box, t), center), 0) << "triangle " << t;
        EXPECT_EQ(FaceNormal(box, t), box.normals[box.indices[t * 3]]);
    }
}
