/*
 * Turns the bytes of a glTF binary into a ModelData, or into nothing and a reason in error.
 * LoadModel lets tinygltf parse the file, then copies materials, meshes and nodes in that order,
 * because meshes check material indices and nodes check mesh indices against what was copied
 * before. ReadMesh joins a mesh's primitives into shared vertex and index lists, read through an
 * AccessorReader that checks ranges first. Parents, children and roots are linked last, once every
 * node exists. Positions, normals, rotations and winding are mirrored together and have to stay in
 * step.
 */
#include "Engine/Render/ModelData.h"

#include <fmt/format.h>
#include <glm/gtx/matrix_decompose.hpp>
#include <tiny_gltf.h>

#include <cstring>
#include <functional>
#include <limits>

// Nodes that no root leads to are not found, even though they are in the list. The indices are
// used unchecked, so the tree must be as LoadModel links it.
int ModelData::FindNode(std::string_view name) const {
    std::function<int(int)> search = [&](int node) -> int {
        // A node is tested before its children, so of two nodes with the same name on one branch
        // the upper one wins.
        if (nodes[size_t(node)].name == name) return node;
        for (int child : nodes[size_t(node)].children)
            if (int found = search(child); found >= 0) return found;
        return -1;
    };
    for (int root : roots)
        if (int found = search(root); found >= 0) return found;
    return -1;
}

namespace {

// Mirroring x turns glTF's right-handed space into ours.
Vec3 Mirror(Vec3 v) { return {-v.x, v.y, v.z}; }
// A mirror in x keeps the turn about x and reverses the turns about y and z: a quarter turn to one
// side about y becomes a quarter turn to the other.
Quat Mirror(Quat q) { return Quat(q.w, q.x, -q.y, -q.z); }

// Bytes in one component, or 0 for an unknown type, which Check turns into an error. A size here
// does not mean the type can be read: Floats and Indices each refuse the types they have no case
// for.
int ComponentSize(int type) {
    switch (type) {
        case TINYGLTF_COMPONENT_TYPE_BYTE:
        case TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE: return 1;
        case TINYGLTF_COMPONENT_TYPE_SHORT:
        case TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT: return 2;
        case TINYGLTF_COMPONENT_TYPE_UNSIGNED_INT:
        case TINYGLTF_COMPONENT_TYPE_FLOAT: return 4;
        default: return 0;
    }
}

// Reads an accessor's elements as floats (normalised integers scaled to [0, 1]) or integers, after checking
// that every element lies inside its buffer.
class AccessorReader {
public:
    // Keeps references to both arguments, so the model and the error string must outlive the
    // reader.
    AccessorReader(const tinygltf::Model& model, std::string& error) : model(model), error(error) {}

    // Writes the elements tightly packed into out, whatever their stride in the file. A request
    // for 4 components also accepts 3, for colours without alpha, so the caller must step through
    // out by the returned components. On failure out may be partly filled.
    bool Floats(int index, int wantComponents, std::vector<float>& out, size_t& count, int& components) {
        const tinygltf::Accessor* accessor = Check(index);
        if (!accessor) return false;
        components = tinygltf::GetNumComponentsInType(uint32_t(accessor->type));
        if (components <= 0 ||
            (wantComponents > 0 && components != wantComponents && !(wantComponents == 4 && components == 3))) {
            error = fmt::format("accessor {} has {} components", index, components);
            return false;
        }
        count = accessor->count;
        out.resize(count * size_t(components));
        for (size_t i = 0; i < count; ++i) {
            const uint8_t* element = base + i * stride;
            for (int c = 0; c < components; ++c) {
                const uint8_t* p = element + size_t(c) * size_t(componentSize);
                float value = 0;
                switch (accessor->componentType) {
                    // Copied bytewise, since nothing guarantees that the file's bytes are aligned
                    // for a float.
                    case TINYGLTF_COMPONENT_TYPE_FLOAT: std::memcpy(&value, p, 4); break;
                    // The full range maps onto 0 to 1: 255 gives 1.0 and 51 gives 0.2.
                    case TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE: value = float(*p) / 255.0f; break;
                    case TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT: {
                        uint16_t v;
                        std::memcpy(&v, p, 2);
                        value = float(v) / 65535.0f;
                        break;
                    }
                    default: error = fmt::format("accessor {} has an unsupported component type", index); return false;
                }
                out[i * size_t(components) + size_t(c)] = value;
            }
        }
        return true;
    }

    // Widens every index to 32 bits. The values are not compared with a vertex count here;
    // ReadMesh does that.
    bool Indices(int index, std::vector<uint32_t>& out) {
        const tinygltf::Accessor* accessor = Check(index);
        if (!accessor) return false;
        if (accessor->type != TINYGLTF_TYPE_SCALAR) {
            error = fmt::format("index accessor {} is not scalar", index);
            return false;
        }
        out.resize(accessor->count);
        for (size_t i = 0; i < accessor->count; ++i) {
            const uint8_t* p = base + i * stride;
            switch (accessor->componentType) {
                case TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE: out[i] = *p; break;
                case TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT: {
                    uint16_t v;
                    std::memcpy(&v, p, 2);
                    out[i] = v;
                    break;
                }
                case TINYGLTF_COMPONENT_TYPE_UNSIGNED_INT: std::memcpy(&out[i], p, 4); break;
                default: error = fmt::format("index accessor {} has an unsupported type", index); return false;
            }
        }
        return true;
    }

private:
    // Besides checking, this sets base, stride and componentSize for the accessor, and the read
    // loops depend on them. They describe the last accessor checked, so one must be read to its
    // end before the next is checked.
    const tinygltf::Accessor* Check(int index) {
        if (index < 0 || size_t(index) >= model.accessors.size()) {
            error = fmt::format("no accessor {}", index);
            return nullptr;
        }
        const tinygltf::Accessor& accessor = model.accessors[size_t(index)];
        if (accessor.sparse.isSparse) {
            error = fmt::format("accessor {} is sparse, which is not supported", index);
            return nullptr;
        }
        if (accessor.bufferView < 0 || size_t(accessor.bufferView) >= model.bufferViews.size()) {
            error = fmt::format("accessor {} has no buffer view", index);
            return nullptr;
        }
        const tinygltf::BufferView& view = model.bufferViews[size_t(accessor.bufferView)];
        if (view.buffer < 0 || size_t(view.buffer) >= model.buffers.size()) {
            error = fmt::format("buffer view {} has no buffer", accessor.bufferView);
            return nullptr;
        }
        const auto& data = model.buffers[size_t(view.buffer)].data;
        componentSize = ComponentSize(accessor.componentType);
        int components = tinygltf::GetNumComponentsInType(uint32_t(accessor.type));
        if (componentSize == 0 || components <= 0) {
            error = fmt::format("accessor {} has an unknown type", index);
            return nullptr;
        }
        size_t elementSize = size_t(componentSize) * size_t(components);
        // A stride of 0 means that the elements follow each other without gaps.
        stride = view.byteStride ? view.byteStride : elementSize;
        // Every element must lie inside the view, and the view inside the buffer.
        uint64_t viewEnd = uint64_t(view.byteOffset) + view.byteLength;
        // The end of the last element, counted from the view's start. Three float positions at
        // offset 12 with a stride of 32 end at 12 + 2 * 32 + 12 = 88, which fits a view of 96
        // bytes. Zero elements are set apart because count - 1 would wrap around.
        uint64_t last = accessor.count == 0
                            ? 0
                            : uint64_t(accessor.byteOffset) + uint64_t(accessor.count - 1) * stride + elementSize;
        if (stride < elementSize || viewEnd > data.size() || last > view.byteLength) {
            error = fmt::format("accessor {} reaches past its buffer", index);
            return nullptr;
        }
        // Both offsets are already in base, so element i is simply at base + i * stride.
        base = data.data() + view.byteOffset + accessor.byteOffset;
        return &accessor;
    }

    const tinygltf::Model& model;
    std::string& error;
    const uint8_t* base = nullptr;
    size_t stride = 0;
    int componentSize = 0;
};

// Adds each primitive's vertices to the mesh's lists and its triangles as one sub-mesh, with its
// material at the same position in materials. On failure the mesh is left half filled, and
// LoadModel drops it.
bool ReadMesh(const tinygltf::Model& model, const tinygltf::Mesh& source, Mesh& mesh, std::vector<int>& materials,
              std::string& error) {
    AccessorReader reader(model, error);
    mesh.name = source.name;
    for (const tinygltf::Primitive& primitive : source.primitives) {
        // -1 is tinygltf's value for a mode that was not set, and glTF's default mode is
        // triangles.
        if (primitive.mode != TINYGLTF_MODE_TRIANGLES && primitive.mode != -1) {
            error = fmt::format("mesh \"{}\": only triangles are supported", source.name);
            return false;
        }
        auto attribute = [&](const char* name) {
            auto it = primitive.attributes.find(name);
            return it == primitive.attributes.end() ? -1 : it->second;
        };
        std::vector<float> values;
        // The position count stays in count, while the other attributes report theirs in
        // attributeCount to be compared with it.
        size_t count = 0, attributeCount = 0;
        int components = 0;
        if (attribute("POSITION") < 0) {
            error = fmt::format("mesh \"{}\" has a primitive without positions", source.name);
            return false;
        }
        if (!reader.Floats(attribute("POSITION"), 3, values, count, components)) return false;
        // The number of vertices from earlier primitives. A primitive's indices count from its own
        // first vertex, so this is added to them below.
        auto base = uint32_t(mesh.positions.size());
        for (size_t i = 0; i < count; ++i)
            mesh.positions.push_back(Mirror(Vec3(values[i * 3], values[i * 3 + 1], values[i * 3 + 2])));

        if (int at = attribute("NORMAL"); at >= 0) {
            if (!reader.Floats(at, 3, values, attributeCount, components)) return false;
            if (attributeCount != count) return error = "normals differ in count from positions", false;
            // If earlier primitives had no normals, this fills their places, so that this
            // primitive's first normal lands at base. If they had, the size is already base and
            // nothing changes.
            mesh.normals.resize(base);
            for (size_t i = 0; i < count; ++i)
                mesh.normals.push_back(Mirror(Vec3(values[i * 3], values[i * 3 + 1], values[i * 3 + 2])));
        }
        if (int at = attribute("COLOR_0"); at >= 0) {
            if (!reader.Floats(at, 4, values, attributeCount, components)) return false;
            if (attributeCount != count) return error = "colours differ in count from positions", false;
            // With 4 earlier vertices without colours and 3 here, the list grows to 4 whites and
            // then to 7, as many as there are positions.
            mesh.colors.resize(base, Color{1, 1, 1, 1});
            for (size_t i = 0; i < count; ++i) {
                // Steps by the components actually read, 3 or 4; a fixed step of 4 would shift
                // colours that have no alpha.
                const float* c = &values[i * size_t(components)];
                mesh.colors.push_back({c[0], c[1], c[2], components == 4 ? c[3] : 1.0f});
            }
        }
        if (int at = attribute("TEXCOORD_0"); at >= 0) {
            if (!reader.Floats(at, 2, values, attributeCount, components)) return false;
            if (attributeCount != count) return error = "uvs differ in count from positions", false;
            mesh.uvs.resize(base);
            for (size_t i = 0; i < count; ++i) mesh.uvs.push_back({values[i * 2], values[i * 2 + 1]});
        }
        // Lists that this primitive lacks but an earlier one had are padded, and the other way round.
        if (!mesh.normals.empty()) mesh.normals.resize(mesh.positions.size(), Math::Up);
        if (!mesh.colors.empty()) mesh.colors.resize(mesh.positions.size(), Color{1, 1, 1, 1});
        if (!mesh.uvs.empty()) mesh.uvs.resize(mesh.positions.size(), Vec2(0));

        std::vector<uint32_t> indices;
        if (primitive.indices >= 0) {
            if (!reader.Indices(primitive.indices, indices)) return false;
        } else {
            // Without indices the vertices are taken in order, each three making a triangle.
            for (uint32_t i = 0; i < count; ++i) indices.push_back(i);
        }
        // The loop below reads three indices at a time, so a remainder would take it past the end
        // of the list.
        if (indices.size() % 3 != 0)
            return error = fmt::format("mesh \"{}\": indices do not make whole triangles", source.name), false;
        // Taken before the indices are added, so the start is where they will go: after 6 earlier
        // indices, a single triangle gives start 6 and count 3.
        SubMesh part{uint32_t(mesh.indices.size()), uint32_t(indices.size())};
        for (size_t i = 0; i < indices.size(); i += 3) {
            for (size_t k : {size_t(0), size_t(2), size_t(1)}) {  // the mirror reverses the winding; swap it back
                // Checked before base is added, since afterwards a bad index could pass for
                // another primitive's vertex. With base 4, the triangle 0, 1, 2 is stored as 4, 6,
                // 5.
                if (indices[i + k] >= count)
                    return error = fmt::format("mesh \"{}\": index {} is past its {} vertices", source.name,
                                               indices[i + k], count),
                           false;
                mesh.indices.push_back(base + indices[i + k]);
            }
        }
        mesh.subMeshes.push_back(part);
        materials.push_back(primitive.material);
    }
    // Comes after all the lists are complete, because the sub-meshes' boxes, which the renderer
    // culls by, depend on it.
    mesh.MarkChanged();
    return true;
}

}  // namespace

std::optional<ModelData> LoadModel(std::span<const uint8_t> bytes, std::string& error) {
    tinygltf::TinyGLTF loader;
    // Pictures inside a model are not used; skipping them also keeps their decoder away from the file.
    loader.SetImageLoader([](tinygltf::Image*, const int, std::string*, std::string*, int, int, const unsigned char*,
                             int, void*) { return true; },
                          nullptr);
    tinygltf::Model model;
    std::string warning;
    // The loader takes an unsigned length, so a larger size would be cut short by the cast; the
    // size test comes first and keeps the call from being made.
    if (bytes.size() > std::numeric_limits<unsigned int>::max() ||
        !loader.LoadBinaryFromMemory(&model, &error, &warning, bytes.data(), unsigned(bytes.size()))) {
        // The size test sets no message, so one is supplied here for the caller.
        if (error.empty()) error = "not a glTF binary file";
        return std::nullopt;
    }
    ModelData data;
    for (const tinygltf::Material& material : model.materials) {
        const auto& f = material.pbrMetallicRoughness.baseColorFactor;
        data.materials.push_back({material.name, f.size() == 4
                                                     ? Color{float(f[0]), float(f[1]), float(f[2]), float(f[3])}
                                                     : Color{1, 1, 1, 1}});
    }
    for (const tinygltf::Mesh& source : model.meshes) {
        Mesh mesh;
        std::vector<int> materials;
        if (!ReadMesh(model, source, mesh, materials, error)) return std::nullopt;
        // A material index past the list becomes -1, none, instead of failing the load. This must
        // follow the copying of the materials.
        for (int& material : materials)
            if (material >= int(data.materials.size())) material = -1;
        data.meshes.push_back(std::move(mesh));
        data.meshMaterials.push_back(std::move(materials));
    }
    for (const tinygltf::Node& source : model.nodes) {
        ModelNode node;
        node.name = source.name;
        // A mesh index out of range likewise leaves the node without a mesh.
        node.mesh = source.mesh >= 0 && size_t(source.mesh) < data.meshes.size() ? source.mesh : -1;
        if (source.matrix.size() == 16) {
            Mat4 m;
            // Both glTF and glm store matrices by columns: entry 13 goes to column 3, row 1, the y
            // of the translation.
            for (int i = 0; i < 16; ++i) m[i / 4][i % 4] = float(source.matrix[size_t(i)]);
            Vec3 skew;
            Vec4 perspective;
            // A node holds only position, rotation and scale, so the skew and perspective are
            // dropped.
            glm::decompose(m, node.scale, node.rotation, node.position, skew, perspective);
        } else {
            // Any part that the file leaves out keeps the node's default: no offset, no turn, a
            // scale of 1.
            if (source.translation.size() == 3)
                node.position =
                    Vec3(float(source.translation[0]), float(source.translation[1]), float(source.translation[2]));
            // glTF orders a quaternion x, y, z, w, while this constructor takes w first.
            if (source.rotation.size() == 4)
                node.rotation = Quat(float(source.rotation[3]), float(source.rotation[0]), float(source.rotation[1]),
                                     float(source.rotation[2]));
            if (source.scale.size() == 3)
                node.scale = Vec3(float(source.scale[0]), float(source.scale[1]), float(source.scale[2]));
        }
        // Done after both branches, so that matrices and separate parts are treated alike. Scale
        // stays as it is, since a mirror in x does not change factors along the axes.
        node.position = Mirror(node.position);
        node.rotation = Mirror(node.rotation);
        data.nodes.push_back(std::move(node));
    }
    // Links children to parents, refusing a node with two parents or a cycle.
    for (size_t i = 0; i < model.nodes.size(); ++i) {
        for (int child : model.nodes[i].children) {
            // A child that already has a parent is refused, which also catches one listed twice by
            // the same node. If nodes 0 and 2 both name 1, the load fails at node 2.
            if (child < 0 || size_t(child) >= data.nodes.size() || data.nodes[size_t(child)].parent >= 0 ||
                size_t(child) == i) {
                error = fmt::format("node {} has a bad child {}", i, child);
                return std::nullopt;
            }
            data.nodes[size_t(child)].parent = int(i);
            data.nodes[i].children.push_back(child);
        }
    }
    // Single parents still allow a ring, such as 0 and 1 being each other's child. A walk up from
    // any node can visit at most as many nodes as there are, so with two nodes a third step proves
    // a ring.
    for (size_t i = 0; i < data.nodes.size(); ++i) {
        size_t steps = 0;
        for (int at = int(i); at >= 0; at = data.nodes[size_t(at)].parent)
            if (++steps > data.nodes.size()) return error = "the node tree has a cycle", std::nullopt;
    }
    // A file that names no default scene uses its first.
    int scene = model.defaultScene >= 0 ? model.defaultScene : 0;
    if (size_t(scene) < model.scenes.size()) {
        // Listed roots that are out of range or have a parent are passed over; the latter are
        // reached through their parent.
        for (int root : model.scenes[size_t(scene)].nodes)
            if (root >= 0 && size_t(root) < data.nodes.size() && data.nodes[size_t(root)].parent < 0)
                data.roots.push_back(root);
    } else {
        // Without a usable scene, every node that has no parent becomes a root.
        for (size_t i = 0; i < data.nodes.size(); ++i)
            if (data.nodes[i].parent < 0) data.roots.push_back(int(i));
    }
    return data;
}
