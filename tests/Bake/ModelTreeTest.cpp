/*
 * Writes small JSON models to a temporary folder, loads them with one shared palette and checks
 * the tree of parts that results. Includes, mirroring and recolouring are resolved during loading,
 * so the tests look for them in the finished nodes and meshes. Faulty sources are judged by the
 * text of the error they raise. The last test encodes a tree as GLB and reads it back with
 * tinygltf to compare it with glTF's own conventions.
 */
#include <gmock/gmock.h>
#include <tiny_gltf.h>

#include "Bake/BakeError.h"
#include "Bake/ModelTree.h"
#include "Bake/Palette.h"
#include "Bake/SourceFiles.h"

namespace {

// Has no "red", which one of the error cases relies on.
const Palette palette =
    Palette::Parse(R"({"hull": "#f2efe6", "teal": "#1fa6a0", "ruby": "#d62c4a", "tyre": "#2e2a2b"})");

class ModelFiles : public testing::Test {
protected:
    // Turns the outcome of a load into text. "no error" contains none of the expected messages, so
    // a source that loads when it should not fails its case. Exceptions of other types pass
    // through and fail the test.
    std::string ErrorOf(const std::string& name) {
        try {
            LoadModelSource(folder.path / name, folder.path, palette);
        } catch (const BakeError& error) {
            return error.what();
        }
        return "no error";
    }

    // Searches depth first and returns the first match, or null. The pointer leads into the given
    // tree and is valid only as long as that tree is.
    const ModelPart* Find(const std::vector<ModelPart>& nodes, const std::string& name) {
        for (auto& node : nodes) {
            if (node.name == name) return &node;
            if (auto* found = Find(node.children, name)) return found;
        }
        return nullptr;
    }

    TempFolder folder;
};

}  // namespace

// The angles are passed as x, y, z in degrees, whatever the order in which they are applied. Each
// check rotates one axis and measures how far it lands from the expected one.
TEST(ModelRotation, EulerAnglesApplyZThenXThenY) {
    // Yaw alone turns +z toward +x.
    EXPECT_NEAR(glm::length(EulerDegrees({0, 90, 0}) * glm::vec3{0, 0, 1} - glm::vec3{1, 0, 0}), 0, 1e-5f);
    // With x first, +z would tip to -y and stay there under the yaw; with y first it would end on +x.
    EXPECT_NEAR(glm::length(EulerDegrees({90, 90, 0}) * glm::vec3{0, 0, 1} - glm::vec3{0, -1, 0}), 0, 1e-5f);
    // z before x: +x turns to +y, which x then tips to +z.
    EXPECT_NEAR(glm::length(EulerDegrees({90, 0, 90}) * glm::vec3{1, 0, 0} - glm::vec3{0, 0, 1}), 0, 1e-5f);
}

TEST_F(ModelFiles, PartsKeepTheirNamesAndMirroredPartsTakeTheirMirrorName) {
    WriteSource(folder, "Wheel.model.json", R"({"parts": [{"name": "tyre", "shapes": [
        {"type": "cylinder", "radius": 0.4, "height": 0.3, "color": "tyre"}]}]})");
    WriteSource(folder, "Car.model.json", R"({"parts": [
        {"name": "body", "shapes": [{"type": "box", "size": [1, 1, 2], "color": "hull"},
                                    {"type": "box", "size": [0.1, 0.1, 0.1], "color": "teal", "at": [0.6, 0, 0],
                                     "mirror": "x", "repeat": {"count": 3, "offset": [0, 0, 0.5]}}],
         "parts": [{"name": "drill_anchor", "position": [0, 0, 1.2]}]},
        {"name": "wheel_fl", "position": [-0.7, 0.4, 0.8], "rotation": [0, 20, 0], "include": "Wheel.model.json",
         "mirror": "x", "mirrorName": "wheel_fr"}]})");
    ModelTree model = LoadModelSource(folder.path / "Car.model.json", folder.path, palette);

    // The body, the left wheel and the right wheel that mirroring adds beside it. The anchor is a
    // child and does not count.
    ASSERT_EQ(model.roots.size(), 3u);
    auto* body = Find(model.roots, "body");
    ASSERT_NE(body, nullptr);
    // A box has 12 triangles. There is one hull box, and the teal one is repeated 3 times and
    // mirrored, which makes 1 + 6 = 7 boxes and 84 triangles.
    EXPECT_EQ(body->mesh.TriangleCount(), 12u * (1 + 3 * 2));
    auto* anchor = Find(model.roots, "drill_anchor");
    ASSERT_NE(anchor, nullptr);
    // A part without shapes stays in the tree as a bare node, so it can serve as a named position.
    EXPECT_TRUE(anchor->mesh.indices.empty());
    EXPECT_EQ(anchor->position, glm::vec3(0, 0, 1.2f));

    auto* left = Find(model.roots, "wheel_fl");
    auto* right = Find(model.roots, "wheel_fr");
    ASSERT_TRUE(left && right);
    // Mirroring on x changes the sign of x alone.
    EXPECT_EQ(right->position, glm::vec3(0.7f, 0.4f, 0.8f));
    // The mirror image of a wheel turned 20 degrees right is one turned 20 degrees left.
    EXPECT_NEAR(glm::length(right->rotation * glm::vec3{0, 0, 1} - EulerDegrees({0, -20, 0}) * glm::vec3{0, 0, 1}), 0,
                1e-5f);
    // The parts of an included file become children of the part that includes it.
    ASSERT_EQ(left->children.size(), 1u);
    EXPECT_EQ(left->children[0].name, "tyre");
    // mirrorName covers only the part that states it; parts below it get a suffix, so the two
    // sides keep different names.
    EXPECT_EQ(right->children[0].name, "tyre_mirror");
    // Car and Wheel, each listed once although the wheel appears on both sides.
    EXPECT_EQ(model.sources.size(), 2u);
}

TEST_F(ModelFiles, RecolourAppliesToIncludedShapes) {
    WriteSource(folder, "Spire.model.json", R"({"parts": [{"name": "spire", "shapes": [
        {"type": "cone", "radius": 0.4, "height": 1, "color": "teal"}]}]})");
    // Spire names only teal, so ruby can reach its shape only through this map.
    WriteSource(folder, "Red.model.json", R"({"parts": [{"name": "deposit", "include": "Spire.model.json",
        "recolor": {"teal": "ruby"}}]})");
    ModelTree model = LoadModelSource(folder.path / "Red.model.json", folder.path, palette);
    auto* spire = Find(model.roots, "spire");
    ASSERT_NE(spire, nullptr);
    // Palette::Vertex gives the colour in the form that vertices hold, so the test needs no
    // conversion of its own.
    EXPECT_EQ(spire->mesh.vertices[0].color, palette.Vertex("ruby"));
}

TEST_F(ModelFiles, ErrorsNameTheKeyAtFault) {
    struct Case {
        const char* source;
        const char* error;
    };
    // The messages give the path to the key with its array indices. For a fault inside an include,
    // the path of the include comes first, then the file and the path within it.
    const Case cases[] = {
        {R"({"parts": [{"name": "a", "shapes": [{"type": "box", "sise": [1, 1, 1], "color": "hull"}]}]})",
         "parts[0].shapes[0].sise: unknown key"},
        {R"({"parts": [{"name": "a", "shapes": [{"type": "box", "size": [1, 1], "color": "hull"}]}]})",
         "parts[0].shapes[0].size: expected [x, y, z]"},
        {R"({"parts": [{"name": "a", "parts": [{"name": "b", "shapes": [{"type": "box", "size": 1, "color": "red"}]}]}]})",
         "parts[0].parts[0].shapes[0].color: no colour named \"red\""},
        {R"({"parts": [{"name": "a", "shapes": [{"type": "blob", "color": "hull"}]}]})",
         "parts[0].shapes[0].type: unknown shape"},
        {R"({"parts": [{"name": "a", "shapes": [{"type": "cylinder", "radius": 1, "height": 1, "segments": 2, "color": "hull"}]}]})",
         "parts[0].shapes[0].segments: must lie in [3, 128]"},
        {R"({"parts": [{"name": "a", "include": "../Outside.model.json"}]})",
         "parts[0].include: \"../Outside.model.json\" lies outside"},
        {R"({"parts": [{"name": "a", "include": "Missing.model.json"}]})",
         "parts[0].include: \"Missing.model.json\" does not exist"},
        {R"({"parts": [{"name": "a", "include": "Broken.model.json"}]})",
         "parts[0].include: Broken.model.json: parts[0].shapes[0].color: missing"},
        {R"({"parts": [{"name": "a", "include": "Case.model.json"}]})", "includes itself"},
        {R"({"parts": [)", "not valid JSON"},
        {R"({"parts": [{"name": "a", "shapes": [{"type": "box", "size": 1, "scale": [1, 0, 1], "color": "hull"}]}]})",
         "parts[0].shapes[0].scale: must not flatten"},
    };
    // Has to exist before the loop, as one of the cases includes it; its shape lacks a colour.
    WriteSource(folder, "Broken.model.json",
                R"({"parts": [{"name": "x", "shapes": [{"type": "box", "size": [1, 1, 1]}]}]})");
    for (auto& test : cases) {
        SCOPED_TRACE(test.source);
        // Every case is written under the same name, which is why the source that includes
        // Case.model.json includes itself.
        WriteSource(folder, "Case.model.json", test.source);
        EXPECT_THAT(ErrorOf("Case.model.json"), testing::HasSubstr(test.error));
    }
}

TEST_F(ModelFiles, TheGlbIsRightHandedGltfWithNamedNodesAndFlatColouredMeshes) {
    WriteSource(folder, "Thing.model.json",
                R"({"parts": [{"name": "body", "position": [0.5, 1, 0], "rotation": [0, 30, 0],
        "shapes": [{"type": "box", "size": [2, 1, 4], "at": [0.25, 0, 0], "color": "teal"}],
        "parts": [{"name": "anchor", "position": [0, 0, 2]}]}]})");
    auto bytes = EncodeGlb(LoadModelSource(folder.path / "Thing.model.json", folder.path, palette));

    tinygltf::Model gltf;
    tinygltf::TinyGLTF loader;
    std::string error, warning;
    ASSERT_TRUE(loader.LoadBinaryFromMemory(&gltf, &error, &warning, bytes.data(), static_cast<unsigned>(bytes.size())))
        << error;
    ASSERT_EQ(gltf.nodes.size(), 2u);
    auto& body = gltf.nodes[static_cast<size_t>(gltf.scenes[0].nodes.at(0))];
    EXPECT_EQ(body.name, "body");
    // glTF is our space with x mirrored: the part sits at -x and its yaw turns the other way.
    EXPECT_EQ(body.translation, (std::vector<double>{-0.5, 1, 0}));
    ASSERT_EQ(body.rotation.size(), 4u);
    // The quaternion is stored as x, y, z, w, so index 1 is y. It holds the sine of half the
    // angle: 15 degrees for a yaw of 30, negated by the mirroring.
    EXPECT_NEAR(body.rotation[1], -std::sin(glm::radians(15.0)), 1e-6);
    EXPECT_EQ(gltf.nodes[static_cast<size_t>(body.children.at(0))].name, "anchor");
    // -1 is tinygltf's value for a node without a mesh.
    EXPECT_EQ(gltf.nodes[static_cast<size_t>(body.children.at(0))].mesh, -1);
    ASSERT_EQ(gltf.meshes.size(), 1u);
    auto& primitive = gltf.meshes[0].primitives.at(0);
    // One material is enough because the colours travel with the vertices, in COLOR_0.
    EXPECT_EQ(gltf.materials.size(), 1u);
    EXPECT_EQ(primitive.material, 0);
    auto& position = gltf.accessors[static_cast<size_t>(primitive.attributes.at("POSITION"))];
    EXPECT_EQ(position.count, 24u);  // Four corners of their own for each of six faces.
    // The box is 2 wide and centred at x = 0.25, so it spans -0.75 to 1.25, which mirrors to -1.25
    // to 0.75. The shape's offset is baked into the vertices; the node carries only the part's
    // position.
    EXPECT_EQ(position.minValues, (std::vector<double>{-1.25, -0.5, -2}));
    EXPECT_EQ(position.maxValues, (std::vector<double>{0.75, 0.5, 2}));
    EXPECT_EQ(primitive.attributes.count("NORMAL"), 1u);
    EXPECT_EQ(primitive.attributes.count("COLOR_0"), 1u);

    // Counter-clockwise seen from outside in glTF's space: the enclosed volume comes out positive.
    auto& indexAccessor = gltf.accessors[static_cast<size_t>(primitive.indices)];
    // Six faces of two triangles with three corners each.
    ASSERT_EQ(indexAccessor.count, 36u);
    // Must hold before the indices are read as uint16_t below.
    ASSERT_EQ(indexAccessor.componentType, TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT);
    // An accessor's data starts at the offset of its view plus its own offset within that view.
    auto data = [&](const tinygltf::Accessor& accessor) {
        auto& view = gltf.bufferViews[static_cast<size_t>(accessor.bufferView)];
        return gltf.buffers[0].data.data() + view.byteOffset + accessor.byteOffset;
    };
    // Reads the positions as a plain array of three floats, which holds as long as they are
    // tightly packed.
    auto* corners = reinterpret_cast<const glm::vec3*>(data(position));
    auto* indices = reinterpret_cast<const uint16_t*>(data(indexAccessor));
    // Each triangle forms a tetrahedron with the origin, and the signed volumes add up to that of
    // the box: 2 * 1 * 4 = 8. Reversed winding would give -8.
    float volume = 0;
    for (size_t i = 0; i < 36; i += 3)
        volume += glm::dot(corners[indices[i]], glm::cross(corners[indices[i + 1]], corners[indices[i + 2]])) / 6;
    EXPECT_NEAR(volume, 8, 1e-4f);
}
