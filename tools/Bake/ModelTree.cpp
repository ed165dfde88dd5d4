/*
 * Reads a model's JSON source into a tree of parts with finished meshes, and encodes such a tree
 * as binary glTF. Reading recurses from file to part to child part, and an include leads back to
 * reading a file, with the recolour maps gathered so far passed down. Repeats and mirrors are
 * expanded during reading, so the encoder sees plain nodes. The tree stays in the game's
 * coordinates until the encoder mirrors x. A separate, lighter walk lists the files a model is
 * made from without building any geometry.
 */
#include "Bake/ModelTree.h"

#include <fmt/format.h>
#include <glm/gtc/matrix_transform.hpp>
#include <nlohmann/json.hpp>
#include <tiny_gltf.h>

#include <fstream>
#include <map>
#include <sstream>

#include "Bake/BakeError.h"
#include "Bake/Palette.h"
#include "Bake/Shapes.h"
#include "Bake/SourceFields.h"

namespace fs = std::filesystem;
using Json = nlohmann::ordered_json;

namespace {

// Counts the files open at once, the top one included: a sixteenth nested file is still read, a
// seventeenth is refused.
constexpr int maxIncludeDepth = 16;

// The messages leave out the file's name; for an included file, ReadPart puts the path in front.
Json ReadJson(const fs::path& file) {
    std::ifstream stream(file, std::ios::binary);
    if (!stream) throw BakeError("cannot be read");
    try {
        return Json::parse(stream);
    } catch (const Json::parse_error& error) {
        throw BakeError(fmt::format("not valid JSON (at byte {})", error.byte));
    }
}

// The file an include names, which must exist and stay inside the art folder.
fs::path ResolveInclude(const SourceFields& part, const fs::path& from, const fs::path& root) {
    auto name = part.Text("include");
    // Both paths are made canonical first, so ".." and symbolic links cannot hide where the target
    // really lies. The weak form also accepts a path that does not exist, which leaves that case
    // to its own message below.
    fs::path target = fs::weakly_canonical(from.parent_path() / name);
    fs::path base = fs::weakly_canonical(root);
    // Compares whole path components, not characters: with the root /a/art, the target /a/art2/x
    // differs at "art2" and counts as outside.
    auto [baseEnd, targetAt] = std::mismatch(base.begin(), base.end(), target.begin(), target.end());
    if (baseEnd != base.end()) part.Fail("include", fmt::format("\"{}\" lies outside the art folder", name));
    if (!fs::is_regular_file(target)) part.Fail("include", fmt::format("\"{}\" does not exist", name));
    return target;
}

// Applies to a point from right to left: scale, then rotation, then translation.
glm::mat4 Transform(glm::vec3 position, glm::quat rotation, glm::vec3 scale) {
    return glm::translate(glm::mat4(1), position) * glm::mat4_cast(rotation) * glm::scale(glm::mat4(1), scale);
}

// Any axis but 'x' mirrors z, which relies on ReadMirror letting through nothing but "x" and "z".
glm::mat4 MirrorMatrix(char axis) {
    return glm::scale(glm::mat4(1), axis == 'x' ? glm::vec3{-1, 1, 1} : glm::vec3{1, 1, -1});
}

// A mirror of "x" or "z", or none.
std::optional<char> ReadMirror(const SourceFields& fields) {
    if (!fields.Has("mirror")) return std::nullopt;
    auto axis = fields.Text("mirror");
    if (axis != "x" && axis != "z") fields.Fail("mirror", "expected \"x\" or \"z\"");
    return axis[0];
}

// The defaults stand for a single unmoved copy, so callers run the same loop whether or not
// "repeat" is given.
struct Repeat {
    int count = 1;
    glm::vec3 offset{0};
    glm::quat rotation{1, 0, 0, 0};
    std::vector<std::string> names;
};

Repeat ReadRepeat(const SourceFields& fields) {
    if (!fields.Has("repeat")) return {};
    auto repeat = fields.Object("repeat");
    repeat.AllowOnly({"count", "offset", "rotation", "names"});
    Repeat result{repeat.Integer("count", std::nullopt, 1, 256), repeat.Vector("offset", glm::vec3{0}),
                  EulerDegrees(repeat.Vector("rotation", glm::vec3{0})), repeat.Texts("names")};
    // ReadPart indexes the names by copy number, so a list that is not empty must match the count
    // exactly.
    if (!result.names.empty() && static_cast<int>(result.names.size()) != result.count)
        repeat.Fail("names", "needs one name per copy");
    return result;
}

// Reads one model with everything it includes. It keeps references to the root and the palette, so
// both must outlive it.
class ModelReader {
public:
    ModelReader(const fs::path& root, const Palette& palette) : root(root), palette(palette) {}

    std::vector<ModelPart> ReadFile(const fs::path& file, const std::vector<const Json*>& recolors) {
        // Paths are compared as written, so they must arrive canonical; LoadModelSource and
        // ResolveInclude see to that. Looking at the open files alone lets one file be included
        // twice side by side, while a cycle is refused.
        if (std::find(stack.begin(), stack.end(), file) != stack.end()) throw BakeError("includes itself");
        if (stack.size() >= maxIncludeDepth) throw BakeError("includes nest too deep");
        sources.push_back(file);
        stack.push_back(file);
        Json json = ReadJson(file);
        SourceFields top(json, "");
        top.AllowOnly({"parts"});
        std::vector<ModelPart> nodes;
        for (auto& part : top.Objects("parts")) ReadPart(part, file, recolors, nodes);
        // Not reached when a part throws. The file then stays on the stack, which does not matter
        // because LoadModelSource drops the whole reader.
        stack.pop_back();
        return nodes;
    }

    // The files in the order they were opened, the model itself first. A file included twice is
    // listed twice.
    std::vector<fs::path> sources;

private:
    // Reads one part and appends it, with its repeated and mirrored copies, to `out`.
    void ReadPart(const SourceFields& part, const fs::path& file, std::vector<const Json*> recolors,
                  std::vector<ModelPart>& out) {
        part.AllowOnly({"name", "position", "rotation", "scale", "shapes", "parts", "include", "recolor", "mirror",
                        "mirrorName", "repeat"});
        if (part.Has("recolor")) {
            auto map = part.Object("recolor");
            for (auto& [from, to] : map.Raw().items()) {
                // Checked here because Color later takes the value as a string without looking.
                if (!to.is_string()) map.Fail(from, "expected a colour name");
            }
            // The list came by value, so the map reaches this part and its descendants but not its
            // siblings. The pointer outlives `map`, so it must point into the parsed document,
            // which ReadFile keeps alive while it reads the parts.
            recolors.insert(recolors.begin(), &map.Raw());  // Inner maps apply before outer ones.
        }
        ModelPart node;
        node.name = part.Text("name");
        if (node.name.empty()) part.Fail("name", "must not be empty");
        node.position = part.Vector("position", glm::vec3{0});
        node.rotation = EulerDegrees(part.Vector("rotation", glm::vec3{0}));
        node.scale = part.Vector("scale", glm::vec3{1});
        for (auto& shape : part.Objects("shapes")) ReadShape(shape, recolors, node.mesh);
        // Inline children pass on the same file, so their includes resolve against the folder of
        // the file they are written in.
        for (auto& child : part.Objects("parts")) ReadPart(child, file, recolors, node.children);
        if (part.Has("include")) {
            fs::path target = ResolveInclude(part, file, root);
            try {
                // The included file's top parts become children of this part, after the inline
                // ones, and so follow its position, rotation, scale, mirror and repeats.
                for (auto& child : ReadFile(target, recolors)) node.children.push_back(std::move(child));
            } catch (const BakeError& error) {
                // Each level of nesting puts its own include in front, so the message shows the
                // route to the broken file.
                part.Fail("include", fmt::format("{}: {}", fs::relative(target, root).generic_string(), error.what()));
            }
        }

        auto repeat = ReadRepeat(part);
        auto mirror = ReadMirror(part);
        // With "leg", a count of 2 and a mirror, the loop below yields leg_0, leg_mirror_0, leg_1,
        // leg_mirror_1.
        std::string mirrorName = part.Text("mirrorName", mirror ? node.name + "_mirror" : "");
        glm::vec3 position = node.position;
        glm::quat rotation = node.rotation;
        for (int i = 0; i < repeat.count; ++i) {
            // Each copy starts from the finished node, descendants included. Just the copy's own
            // name changes; its children have the same names in every copy.
            ModelPart copy = node;
            copy.position = position;
            copy.rotation = rotation;
            if (!repeat.names.empty())
                copy.name = repeat.names[static_cast<size_t>(i)];
            else if (repeat.count > 1)
                copy.name = fmt::format("{}_{}", node.name, i);
            if (mirror) {
                // Reflects the copy where it now stands, so the mirrored row runs opposite to the
                // original one.
                ModelPart mirrored = Mirrored(copy, *mirror);
                mirrored.name = repeat.count > 1 ? fmt::format("{}_{}", mirrorName, i) : mirrorName;
                out.push_back(std::move(copy));
                out.push_back(std::move(mirrored));
            } else {
                out.push_back(std::move(copy));
            }
            // Turns about the parent's origin and then shifts, adding up from copy to copy:
            // position x = 1 with offset x = 2 gives 1, 3, 5. ReadShape's step matrix does the
            // same for shapes.
            position = repeat.rotation * position + repeat.offset;
            rotation = repeat.rotation * rotation;
        }
    }

    // The part's reflection in the plane x = 0 or z = 0 of its parent; descendants are renamed with "_mirror".
    static ModelPart Mirrored(const ModelPart& node, char axis) {
        // The reflection goes into the position, the rotation and the vertices themselves, so the
        // scale can stay as it is and need not turn negative.
        ModelPart result;
        result.name = node.name + "_mirror";
        result.scale = node.scale;
        result.position = node.position;
        auto& q = node.rotation;
        if (axis == 'x') {
            result.position.x = -result.position.x;
            // A reflection in x keeps turns about x and reverses those about y and z: 30 degrees
            // about y become -30. The z case below works likewise.
            result.rotation = glm::quat(q.w, q.x, -q.y, -q.z);
        } else {
            result.position.z = -result.position.z;
            result.rotation = glm::quat(q.w, -q.x, -q.y, q.z);
        }
        result.mesh.Append(node.mesh, MirrorMatrix(axis));
        for (auto& child : node.children) result.children.push_back(Mirrored(child, axis));
        return result;
    }

    glm::vec3 Color(const SourceFields& shape, const std::vector<const Json*>& recolors) const {
        std::string name = shape.Text("color");
        // Each map is applied at most once, innermost first. Inner red to blue and outer blue to
        // green give green, while a single map with red to blue and blue to red swaps the two
        // without looping.
        for (auto* map : recolors) {
            auto it = map->find(name);
            if (it != map->end()) name = it->get<std::string>();
        }
        // Checked after recolouring, so a source may use a name the palette lacks as long as a map
        // replaces it.
        if (!palette.Find(name)) shape.Fail("color", fmt::format("no colour named \"{}\" in the palette", name));
        return palette.Vertex(name);
    }

    void ReadShape(const SourceFields& shape, const std::vector<const Json*>& recolors, FlatMesh& mesh) const {
        auto type = shape.Text("type");
        glm::vec3 color = Color(shape, recolors);
        FlatMesh made;
        try {
            made = MakeShape(shape, type, color);
        } catch (const BakeError& error) {
            shape.Fail("", error.what());
        }
        glm::vec3 scale = shape.Vector("scale", glm::vec3{1});
        // Append inverts the matrix, which a zero scale makes impossible. Negative values pass,
        // since Append corrects the winding.
        if (scale.x == 0 || scale.y == 0 || scale.z == 0) shape.Fail("scale", "must not flatten the shape to nothing");
        glm::mat4 local =
            Transform(shape.Vector("at", glm::vec3{0}), EulerDegrees(shape.Vector("rotation", glm::vec3{0})), scale);
        auto repeat = ReadRepeat(shape);
        auto mirror = ReadMirror(shape);
        glm::mat4 step = glm::translate(glm::mat4(1), repeat.offset) * glm::mat4_cast(repeat.rotation);
        glm::mat4 placed = local;
        for (int i = 0; i < repeat.count; ++i) {
            mesh.Append(made, placed);
            // The mirror multiplies from the left, so it reflects the placed copy in the part's
            // own plane, not in the shape's.
            if (mirror) mesh.Append(made, MirrorMatrix(*mirror) * placed);
            placed = step * placed;
        }
    }

    static FlatMesh MakeShape(const SourceFields& shape, const std::string& type, glm::vec3 color) {
        std::initializer_list<std::string_view> common = {"type",  "color",  "at",    "rotation",
                                                          "scale", "mirror", "repeat"};
        // Accepts the common keys plus the shape's own. The branches below call it before reading
        // their values, so a misspelt optional key is reported instead of silently falling back to
        // its default.
        auto allow = [&](std::initializer_list<std::string_view> own) {
            std::vector<std::string_view> keys(common);
            keys.insert(keys.end(), own);
            for (auto& [key, item] : shape.Raw().items()) {
                if (std::find(keys.begin(), keys.end(), key) == keys.end()) shape.Fail(key, "unknown key");
            }
        };
        auto size = [&] {
            auto s = shape.Vector("size");
            // Written as a negated test so that a NaN side fails as well.
            if (!(s.x > 0 && s.y > 0 && s.z > 0)) shape.Fail("size", "every side must be above 0");
            return s;
        };
        if (type == "box") {
            allow({"size"});
            return Shapes::Box(size(), color);
        }
        if (type == "wedge") {
            allow({"size"});
            return Shapes::Wedge(size(), color);
        }
        if (type == "cylinder") {
            allow({"radius", "topRadius", "height", "segments"});
            float radius = shape.Number("radius");
            // Without "topRadius" the top is as wide as the base, which gives straight sides.
            return Shapes::Cylinder(radius, shape.Number("topRadius", radius), shape.Number("height"),
                                    shape.Integer("segments", 12, 3, 128), color);
        }
        if (type == "cone") {
            allow({"radius", "height", "segments"});
            return Shapes::Cone(shape.Number("radius"), shape.Number("height"), shape.Integer("segments", 12, 3, 128),
                                color);
        }
        if (type == "sphere") {
            allow({"radius", "subdivisions"});
            return Shapes::Sphere(shape.Number("radius"), shape.Integer("subdivisions", 1, 0, 4), color);
        }
        if (type == "extrude") {
            allow({"outline", "depth"});
            return Shapes::Extrusion(shape.Points("outline"), shape.Number("depth"), color);
        }
        if (type == "rock") {
            allow({"radius", "subdivisions", "roughness", "seed"});
            return Shapes::Rock(shape.Number("radius"), shape.Integer("subdivisions", 1, 0, 3),
                                shape.Number("roughness", 0.25f),
                                static_cast<uint32_t>(shape.Integer("seed", 1, 0, 1 << 30)), color);
        }
        // No return follows, so Fail must throw here.
        shape.Fail("type",
                   fmt::format("unknown shape \"{}\" (box, wedge, cylinder, cone, sphere, extrude, rock)", type));
    }

    const fs::path& root;
    const Palette& palette;
    // The files being read right now, outermost first; it serves the cycle and depth checks in
    // ReadFile.
    std::vector<fs::path> stack;
};

// Collects the include targets of a parsed model, without checking anything else. The file goes by value,
// as it may be an element of `out`, which grows.
// NOLINTNEXTLINE(performance-unnecessary-value-param)
void CollectIncludes(const Json& parts, fs::path file, const fs::path& root, std::vector<fs::path>& out) {
    if (!parts.is_array()) return;
    for (auto& part : parts) {
        // Malformed entries are passed over without an error here; ReadFile is where a model's
        // structure is checked.
        if (!part.is_object()) continue;
        if (part.contains("parts")) CollectIncludes(part["parts"], file, root, out);
        if (!part.contains("include") || !part["include"].is_string()) continue;
        fs::path target = fs::weakly_canonical(file.parent_path() / part["include"].get<std::string>());
        // A file already listed is not walked again, so includes that form a cycle end here
        // instead of recursing forever.
        if (std::find(out.begin(), out.end(), target) != out.end()) continue;
        // The list also holds the model itself, so up to 256 distinct includes fit beside it.
        if (out.size() > 256) throw BakeError("too many includes");
        // Listed before its own includes are walked; otherwise a file that includes itself would
        // not be found in the list.
        out.push_back(target);
        if (!fs::is_regular_file(target)) throw BakeError("an include is missing");
        Json included = ReadJson(target);
        if (included.is_object() && included.contains("parts")) CollectIncludes(included["parts"], target, root, out);
    }
}

// Appends raw bytes to the buffer at a 4-byte boundary and returns a view of them.
int AddView(tinygltf::Model& gltf, const void* data, size_t bytes, int target) {
    // Needs buffer 0 to exist, which EncodeGlb sees to. After three 16-bit indices the buffer
    // holds 6 bytes, so two zeros follow and the next view starts at 8, as glTF's alignment of
    // floats and 32-bit indices needs.
    auto& buffer = gltf.buffers[0].data;
    while (buffer.size() % 4) buffer.push_back(0);
    tinygltf::BufferView view;
    view.buffer = 0;
    view.byteOffset = buffer.size();
    view.byteLength = bytes;
    view.target = target;
    auto* begin = static_cast<const uint8_t*>(data);
    buffer.insert(buffer.end(), begin, begin + bytes);
    gltf.bufferViews.push_back(view);
    return static_cast<int>(gltf.bufferViews.size() - 1);
}

int AddVec3Accessor(tinygltf::Model& gltf, const std::vector<glm::vec3>& values, bool bounds) {
    tinygltf::Accessor accessor;
    accessor.bufferView = AddView(gltf, values.data(), values.size() * sizeof(glm::vec3), TINYGLTF_TARGET_ARRAY_BUFFER);
    accessor.componentType = TINYGLTF_COMPONENT_TYPE_FLOAT;
    accessor.count = values.size();
    accessor.type = TINYGLTF_TYPE_VEC3;
    // glTF demands minimum and maximum for positions. Reading values[0] needs at least one vertex,
    // which holds because AddNode skips meshes without indices.
    if (bounds) {
        glm::vec3 low = values[0], high = values[0];
        for (auto& v : values) {
            low = glm::min(low, v);
            high = glm::max(high, v);
        }
        accessor.minValues = {low.x, low.y, low.z};
        accessor.maxValues = {high.x, high.y, high.z};
    }
    gltf.accessors.push_back(accessor);
    return static_cast<int>(gltf.accessors.size() - 1);
}

int AddMesh(tinygltf::Model& gltf, const FlatMesh& mesh, const std::string& name) {
    std::vector<glm::vec3> positions, normals, colors;
    for (auto& v : mesh.vertices) {
        positions.push_back(v.position);
        normals.push_back(v.normal);
        colors.push_back(v.color);
    }
    tinygltf::Primitive primitive;
    primitive.attributes["POSITION"] = AddVec3Accessor(gltf, positions, true);
    primitive.attributes["NORMAL"] = AddVec3Accessor(gltf, normals, false);
    primitive.attributes["COLOR_0"] = AddVec3Accessor(gltf, colors, false);
    tinygltf::Accessor indices;
    // The highest index is one below the vertex count, so 65535 vertices use indices up to 65534.
    // The value 65535 itself must stay unused, as glTF reserves it for primitive restart.
    if (mesh.vertices.size() <= 65535) {
        std::vector<uint16_t> small(mesh.indices.begin(), mesh.indices.end());
        indices.bufferView =
            AddView(gltf, small.data(), small.size() * sizeof(uint16_t), TINYGLTF_TARGET_ELEMENT_ARRAY_BUFFER);
        indices.componentType = TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT;
    } else {
        indices.bufferView = AddView(gltf, mesh.indices.data(), mesh.indices.size() * sizeof(uint32_t),
                                     TINYGLTF_TARGET_ELEMENT_ARRAY_BUFFER);
        indices.componentType = TINYGLTF_COMPONENT_TYPE_UNSIGNED_INT;
    }
    indices.count = mesh.indices.size();
    indices.type = TINYGLTF_TYPE_SCALAR;
    gltf.accessors.push_back(indices);
    primitive.indices = static_cast<int>(gltf.accessors.size() - 1);
    // The white material that EncodeGlb adds first; readers multiply it by COLOR_0, so the vertex
    // colours show unchanged.
    primitive.material = 0;
    primitive.mode = TINYGLTF_MODE_TRIANGLES;
    tinygltf::Mesh gltfMesh;
    gltfMesh.name = name;
    gltfMesh.primitives.push_back(primitive);
    gltf.meshes.push_back(gltfMesh);
    return static_cast<int>(gltf.meshes.size() - 1);
}

// Writes a node in glTF's right-handed space, which is ours with x mirrored: the front stays at +z, and faces
// are wound counter-clockwise seen from outside, as glTF readers expect.
int AddNode(tinygltf::Model& gltf, const ModelPart& node) {
    tinygltf::Node gltfNode;
    gltfNode.name = node.name;
    // Values equal to glTF's defaults are left out, here and for rotation and scale.
    if (node.position != glm::vec3{0}) gltfNode.translation = {-node.position.x, node.position.y, node.position.z};
    glm::quat q = glm::normalize(node.rotation);
    // tinygltf takes x, y, z, w, whereas glm's constructor takes w first. Negating y and z is the
    // same x reflection as in Mirrored.
    if (q != glm::quat{1, 0, 0, 0}) gltfNode.rotation = {q.x, -q.y, -q.z, q.w};
    if (node.scale != glm::vec3{1}) gltfNode.scale = {node.scale.x, node.scale.y, node.scale.z};
    // A part without geometry becomes a bare node that still carries its name and placement.
    if (!node.mesh.indices.empty()) {
        FlatMesh mirrored;
        mirrored.Append(node.mesh, MirrorMatrix('x'));
        gltfNode.mesh = AddMesh(gltf, mirrored, node.name);
    }
    // Children are added first because the parent stores their indices. The node stays a local
    // until then, as the recursion grows gltf.nodes and could move its elements.
    for (auto& child : node.children) gltfNode.children.push_back(AddNode(gltf, child));
    gltf.nodes.push_back(gltfNode);
    return static_cast<int>(gltf.nodes.size() - 1);
}

}  // namespace

// Turns about z first, then x, then y. With (90, 90, 0), +z goes to -y by the x turn and the y
// turn leaves it there; the opposite order would end at +x.
glm::quat EulerDegrees(glm::vec3 degrees) {
    glm::vec3 r = glm::radians(degrees);
    return glm::angleAxis(r.y, glm::vec3{0, 1, 0}) * glm::angleAxis(r.x, glm::vec3{1, 0, 0}) *
           glm::angleAxis(r.z, glm::vec3{0, 0, 1});
}

ModelTree LoadModelSource(const fs::path& file, const fs::path& root, const Palette& palette) {
    ModelReader reader(root, palette);
    ModelTree model;
    model.roots = reader.ReadFile(fs::weakly_canonical(file), {});
    model.sources = std::move(reader.sources);
    return model;
}

// Gives the model first, then each distinct include once. Throws when a file cannot be read or
// parsed, or when an include is missing.
std::vector<fs::path> ModelSources(const fs::path& file, const fs::path& root) {
    std::vector<fs::path> sources{fs::weakly_canonical(file)};
    Json json = ReadJson(file);
    if (json.is_object() && json.contains("parts")) CollectIncludes(json["parts"], sources[0], root, sources);
    return sources;
}

std::vector<uint8_t> EncodeGlb(const ModelTree& model) {
    tinygltf::Model gltf;
    gltf.asset.version = "2.0";
    gltf.asset.generator = "dravik-bake";
    // Must come before the nodes, since AddView appends all geometry to this one buffer.
    gltf.buffers.emplace_back();
    tinygltf::Material white;
    white.name = "White";
    white.pbrMetallicRoughness.baseColorFactor = {1, 1, 1, 1};
    // Set explicitly because glTF's default is fully metallic.
    white.pbrMetallicRoughness.metallicFactor = 0;
    white.pbrMetallicRoughness.roughnessFactor = 1;
    gltf.materials.push_back(white);
    tinygltf::Scene scene;
    for (auto& root : model.roots) scene.nodes.push_back(AddNode(gltf, root));
    gltf.scenes.push_back(scene);
    gltf.defaultScene = 0;
    while (gltf.buffers[0].data.size() % 4) gltf.buffers[0].data.push_back(0);
    if (gltf.buffers[0].data.empty()) gltf.buffers.clear();  // A model of anchors only has no geometry at all.

    std::ostringstream stream;
    tinygltf::TinyGLTF writer;
    // The last two arguments turn pretty printing off and the binary container on.
    if (!writer.WriteGltfSceneToStream(&gltf, stream, false, true)) throw BakeError("the glTF writer failed");
    auto text = stream.str();
    return {text.begin(), text.end()};
}
