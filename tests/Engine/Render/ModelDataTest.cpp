#include <gtest/gtest.h>
#include <tiny_gltf.h>

#include <cstring>
#include <functional>
#include <sstream>

#include "Engine/Render/ModelData.h"
#include "ModelNodes.h"

namespace {

// Appends raw bytes to the model's one buffer as a new view and an accessor over it.
int AddAccessor(tinygltf::Model& model, const void* data, size_t bytes, int componentType, int type, size_t count,
                bool normalized = false) {
    auto& buffer = model.buffers[0].data;
    while (buffer.size() % 4) buffer.push_back(0);
    tinygltf::BufferView view;
    view.buffer = 0;
    view.byteOffset = buffer.size();
    view.byteLength = bytes;
    buffer.insert(buffer.end(), static_cast<const uint8_t*>(data), static_cast<const uint8_t*>(data) + bytes);
    model.bufferViews.push_back(view);
    tinygltf::Accessor accessor;
    accessor.bufferView = int(model.bufferViews.size() - 1);
    accessor.componentType = componentType;
    accessor.type = type;
    accessor.count = count;
    accessor.normalized = normalized;
    model.accessors.push_back(accessor);
    return int(model.accessors.size() - 1);
}

// A glTF model in its own right-handed terms: a root "Body" turned and moved, with a child "Wheel" whose mesh
// has two primitives (one triangle each, facing +z, the second without colours).
tinygltf::Model SampleModel() {
    tinygltf::Model model;
    model.asset.version = "2.0";
    model.buffers.resize(1);
    const float positions[] = {0, 0, 0, 1, 0, 0, 0, 1, 0};  // counter-clockwise seen from +z
    const float normals[] = {0, 0, 1, 0, 0, 1, 0, 0, 1};
    const uint8_t colors[] = {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 128};
    const uint16_t indices[] = {0, 1, 2};
    tinygltf::Primitive first;
    first.mode = TINYGLTF_MODE_TRIANGLES;
    first.attributes["POSITION"] =
        AddAccessor(model, positions, sizeof positions, TINYGLTF_COMPONENT_TYPE_FLOAT, TINYGLTF_TYPE_VEC3, 3);
    first.attributes["NORMAL"] =
        AddAccessor(model, normals, sizeof normals, TINYGLTF_COMPONENT_TYPE_FLOAT, TINYGLTF_TYPE_VEC3, 3);
    first.attributes["COLOR_0"] =
        AddAccessor(model, colors, sizeof colors, TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE, TINYGLTF_TYPE_VEC4, 3, true);
    first.indices =
        AddAccessor(model, indices, sizeof indices, TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT, TINYGLTF_TYPE_SCALAR, 3);
    first.material = 0;
    tinygltf::Primitive second = first;
    second.attributes.erase("COLOR_0");
    second.material = -1;
    tinygltf::Mesh mesh;
    mesh.name = "WheelMesh";
    mesh.primitives = {first, second};
    model.meshes.push_back(mesh);
    tinygltf::Material white;
    white.name = "White";
    white.pbrMetallicRoughness.baseColorFactor = {1, 1, 1, 1};
    model.materials.push_back(white);

    tinygltf::Node body;
    body.name = "Body";
    body.translation = {1, 2, 3};
    body.rotation = {0, 0.7071068, 0, 0.7071068};  // a quarter turn about y
    body.children = {1};
    tinygltf::Node wheel;
    wheel.name = "Wheel";
    wheel.mesh = 0;
    wheel.scale = {2, 2, 2};
    model.nodes = {body, wheel};
    tinygltf::Scene scene;
    scene.nodes = {0};
    model.scenes.push_back(scene);
    model.defaultScene = 0;
    return model;
}

std::vector<uint8_t> Glb(const tinygltf::Model& model) {
    tinygltf::TinyGLTF writer;
    std::ostringstream out;
    writer.WriteGltfSceneToStream(&model, out, false, true);
    std::string text = out.str();
    return {text.begin(), text.end()};
}

}  // namespace

TEST(ModelData, ABinaryFileLoadsAsANamedNodeTreeInLeftHandedSpace) {
    std::string error;
    auto data = LoadModel(Glb(SampleModel()), error);
    ASSERT_TRUE(data) << error;
    ASSERT_EQ(data->nodes.size(), 2u);
    EXPECT_EQ(data->roots, std::vector<int>{0});
    int wheel = data->FindNode("Wheel");
    ASSERT_EQ(wheel, 1);
    EXPECT_EQ(data->nodes[1].parent, 0);
    EXPECT_EQ(data->nodes[0].children, std::vector<int>{1});
    EXPECT_EQ(data->nodes[1].mesh, 0);
    EXPECT_EQ(data->nodes[1].scale, Vec3(2));
    EXPECT_EQ(data->FindNode("Nothing"), -1);

    // The mirror of x: positions, normals and node placement.
    EXPECT_EQ(data->nodes[0].position, Vec3(-1, 2, 3));
    const Mesh& mesh = data->meshes[0];
    EXPECT_EQ(mesh.positions[1], Vec3(-1, 0, 0));
    EXPECT_EQ(mesh.normals[0], Vec3(0, 0, 1));
    // Faces still wind outward: the cross product of the edges agrees with the stored normal.
    Vec3 a = mesh.positions[mesh.indices[0]], b = mesh.positions[mesh.indices[1]], c = mesh.positions[mesh.indices[2]];
    EXPECT_GT(glm::dot(glm::cross(b - a, c - a), mesh.normals[0]), 0);
    // A quarter turn about y stays a quarter turn, the other way round: what faced +x in the file faces -x.
    Vec3 turned = data->nodes[0].rotation * Vec3(0, 0, 1);
    EXPECT_NEAR(glm::distance(turned, Vec3(-1, 0, 0)), 0, 1e-5f);
    // The wheel's point (1, 0, 0) of the file lands where the file puts it, mirrored.
    Vec3 world = Vec3(NodeToRoot(*data, wheel) * Vec4(mesh.positions[1], 1));
    EXPECT_NEAR(glm::distance(world, Vec3(-1, 2, 3 - 2)), 0, 1e-5f);

    // Two primitives make two sub-meshes; colours are read as normalised bytes, white where a primitive has none.
    ASSERT_EQ(mesh.subMeshes.size(), 2u);
    EXPECT_EQ(data->meshMaterials[0], (std::vector<int>{0, -1}));
    EXPECT_EQ(mesh.colors[0], (Color{1, 0, 0, 1}));
    EXPECT_NEAR(mesh.colors[2].a, 128 / 255.0f, 1e-6f);
    EXPECT_EQ(mesh.colors[4], (Color{1, 1, 1, 1}));
    EXPECT_EQ(data->materials[0].name, "White");
    EXPECT_TRUE(mesh.Validate(error)) << error;
}

TEST(ModelData, ABrokenFileIsRefusedWithAReason) {
    struct Case {
        const char* name;
        std::function<void(tinygltf::Model&)> breakIt;
        const char* reason;
    };
    const Case cases[] = {
        {"an index past the vertices",
         [](tinygltf::Model& m) {
             uint16_t bad[] = {0, 1, 9};
             m.meshes[0].primitives[0].indices =
                 AddAccessor(m, bad, sizeof bad, TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT, TINYGLTF_TYPE_SCALAR, 3);
         },
         "index 9"},
        {"an accessor longer than its buffer", [](tinygltf::Model& m) { m.accessors[0].count = 1000; }, "reaches past"},
        {"a node that is its own grandparent", [](tinygltf::Model& m) { m.nodes[1].children = {0}; }, "node"},
        {"lines instead of triangles", [](tinygltf::Model& m) { m.meshes[0].primitives[0].mode = TINYGLTF_MODE_LINE; },
         "only triangles"},
    };
    for (const Case& c : cases) {
        tinygltf::Model model = SampleModel();
        c.breakIt(model);
        std::string error;
        EXPECT_FALSE(LoadModel(Glb(model), error)) << c.name;
        EXPECT_NE(error.find(c.reason), std::string::npos) << c.name << ": " << error;
    }
    std::vector<uint8_t> cut = Glb(SampleModel());
    cut.resize(cut.size() / 2);
    std::string error;
    EXPECT_FALSE(LoadModel(cut, error));
    EXPECT_FALSE(LoadModel(std::vector<uint8_t>(64, 0), error));
}
