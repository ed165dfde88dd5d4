/*
 * Turns a JSON level file into a binary glTF scene, a JSON list of placements, zones and probe
 * results, and a top-down PNG. Strict parsing fills a Level whose tools refer to splines by name;
 * the Run functions read that Level and append to one shared Bake, which the writers only read.
 * The order counts: layers are defined before parsing, because ground layers are looked up by
 * name, and area and tile meshes are baked before placers and probes, which cast rays at them.
 * Problems are thrown as LevelError and become a logged message and the result 1 in BakeLevel.
 */
#include "Dev/BakeLevelCommand.h"

#include <CLI/CLI.hpp>
#include <nlohmann/json.hpp>
#include <stb/stb_image_write.h>
#include <tiny_gltf.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <map>
#include <memory>
#include <sstream>
#include <stdexcept>

#include "Dev/Command.h"
#include "Engine/Core/Log.h"
#include "Engine/Scene/Layers.h"
#include "Engine/Storage/Storage.h"
#include "SplineTools/SplineAreaMeshGenerator.h"
#include "SplineTools/SplinePlacer.h"
#include "SplineTools/SplineTileAreaGenerator.h"
#include "SplineTools/TriggerZoneLayerUtility.h"

using json = nlohmann::ordered_json;

namespace {

// ---- Reading the level file -------------------------------------------------------------------------------------

struct LevelError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// The path leads the message, so a bad value reads like "splines[0].knots: expected a list".
// BakeLevel later puts the file name in front of it.
[[noreturn]] void Fail(const std::string& path, const std::string& problem) {
    throw LevelError(fmt::format("{}: {}", path, problem));
}

// The Read overloads are picked by the type of the target variable. Each throws on a mismatch, so
// a caller never goes on with a value of the wrong kind.
void Read(const json& node, const std::string& path, float& value) {
    if (!node.is_number()) Fail(path, "expected a number");
    value = node.get<float>();
    // Tested after the narrowing on purpose: 1e300 is a finite JSON number but too large for a
    // float.
    if (!std::isfinite(value)) Fail(path, "expected a finite number");
}

void Read(const json& node, const std::string& path, int& value) {
    // A number written with a fraction is refused even when it is whole: 3 passes, 3.0 does not.
    if (!node.is_number_integer()) Fail(path, "expected a whole number");
    auto wide = node.get<int64_t>();
    if (wide < INT32_MIN || wide > INT32_MAX) Fail(path, "number out of range");
    value = static_cast<int>(wide);
}

void Read(const json& node, const std::string& path, bool& value) {
    if (!node.is_boolean()) Fail(path, "expected true or false");
    value = node.get<bool>();
}

void Read(const json& node, const std::string& path, std::string& value) {
    if (!node.is_string()) Fail(path, "expected a text");
    value = node.get<std::string>();
}

void Read(const json& node, const std::string& path, Vec3& value) {
    if (!node.is_array() || node.size() != 3) Fail(path, "expected [x, y, z]");
    // Each component goes through the float overload with its own path, so a bad y is reported as
    // "position[1]".
    for (int i = 0; i < 3; ++i) Read(node[i], fmt::format("{}[{}]", path, i), value[i]);
}

void Read(const json& node, const std::string& path, Color& value) {
    // Colours are texts in the file, so the text overload does the type check and only the hex
    // parsing is left to do here.
    std::string text;
    Read(node, path, text);
    if (!Color::TryParseHex(text, value)) Fail(path, "expected a colour such as \"#7a6a50\"");
}

// Maps a text to an enum value through a short list of pairs. The match is exact, including upper
// and lower case, and a text outside the list fails with the text quoted.
template <class Enum>
void ReadEnum(const json& node, const std::string& path, Enum& value,
              std::initializer_list<std::pair<const char*, Enum>> names) {
    std::string text;
    Read(node, path, text);
    for (const auto& [name, option] : names) {
        if (text == name) {
            value = option;
            return;
        }
    }
    Fail(path, fmt::format("unknown value \"{}\"", text));
}

// One overload per enum lets Keys read an enum setting with the same call as a number. A new enum
// value has to be added to its list here before a level file can use it.
void Read(const json& node, const std::string& path, SplineAreaFlatHeightMode& value) {
    ReadEnum(node, path, value,
             {{"AverageSplineY", SplineAreaFlatHeightMode::AverageSplineY},
              {"FixedOffset", SplineAreaFlatHeightMode::FixedOffset}});
}

void Read(const json& node, const std::string& path, SplinePlacerMode& value) {
    ReadEnum(node, path, value, {{"Edge", SplinePlacerMode::Edge}, {"Surface", SplinePlacerMode::Surface}});
}

void Read(const json& node, const std::string& path, SplinePlacerAlignY& value) {
    ReadEnum(
        node, path, value,
        {{"Pivot", SplinePlacerAlignY::Pivot}, {"Min", SplinePlacerAlignY::Min}, {"Max", SplinePlacerAlignY::Max}});
}

// The keys of one JSON object: each known key is read when present, and Done rejects any other.
class Keys {
public:
    // Holds the node by reference, so the JSON must outlive this object. The path is a copy of its
    // own, used for every message about the keys below it.
    Keys(const json& node, std::string path) : node(node), path(std::move(path)) {
        // The member is named explicitly because the parameter of the same name has already been
        // moved from.
        if (!node.is_object()) Fail(this->path, "expected an object");
    }

    // Reads an optional key: when it is absent the variable keeps the value it had, which is how
    // defaults work throughout this parser. Returning the object lets calls be chained. The Read
    // overload for a new setting type must be declared above this class so the template can find
    // it.
    template <class T>
    Keys& operator()(const char* key, T& value) {
        // Recorded even when the key is absent, since the list holds what may appear, not what did
        // appear. Done compares the object against it.
        known.emplace_back(key);
        if (auto it = node.find(key); it != node.end()) Read(*it, Path(key), value);
        return *this;
    }
    // A key that must be present.
    template <class T>
    Keys& Required(const char* key, T& value) {
        // Presence is checked first, because the plain call would silently leave the variable
        // unchanged.
        if (!node.contains(key)) Fail(Path(key), "missing");
        return (*this)(key, value);
    }
    // A key read by the caller.
    const json* Take(const char* key) {
        // Marks the key as known and hands back the raw node, or null when it is absent. The
        // caller then has to check the contents itself, usually with a nested Keys or ForEach.
        known.emplace_back(key);
        auto it = node.find(key);
        return it == node.end() ? nullptr : &*it;
    }
    // At the root the path is empty and the key stands alone; deeper down they are joined with a
    // dot, as in "placers[2].settings" plus "mode" giving "placers[2].settings.mode".
    std::string Path(const std::string& key) const { return path.empty() ? key : path + "." + key; }

    // Must be called after every key has been read or taken, because a key not yet recorded counts
    // as unknown. It catches misspelt settings that would otherwise quietly fall back to their
    // defaults.
    void Done() const {
        for (const auto& [key, value] : node.items())
            if (std::find(known.begin(), known.end(), key) == known.end()) Fail(Path(key), "unknown key");
    }

private:
    const json& node;
    std::string path;
    std::vector<std::string> known;
};

// A list under a key, each element read by a function of (element, its path).
template <class Read>
void ForEach(const json* list, const std::string& path, Read&& read) {
    // An absent list counts as an empty one, so every list in the level file is optional.
    if (!list) return;
    if (!list->is_array()) Fail(path, "expected a list");
    for (size_t i = 0; i < list->size(); ++i) read((*list)[i], fmt::format("{}[{}]", path, i));
}

// Where a tool's output stands. It can be moved and turned about the vertical axis but not scaled,
// so the matrix keeps lengths and angles.
struct Placement {
    Vec3 position{};
    float rotationY = 0;  // degrees
    Mat4 Matrix() const { return Math::TRS(position, Math::Euler(0, rotationY, 0), Vec3{1, 1, 1}); }
};

// Takes the caller's Keys instead of a nested object: position and rotationY sit directly beside
// the tool's name and spline, and the caller still runs Done.
void ReadPlacement(Keys& keys, Placement& placement) {
    keys("position", placement.position)("rotationY", placement.rotationY);
}

// One area mesh job from the level file. The spline is held by name and looked up in
// Level::splines when the tool runs.
struct AreaMeshTool {
    std::string name, spline;
    Color colour = Color::Bytes(140, 124, 96);
    Placement placement;
    SplineAreaMeshSettings settings;
};

struct TileAreaTool {
    std::string name, spline;
    Color fill = Color::Bytes(96, 140, 72);
    // Kept optional instead of defaulting to a fixed colour, so that a level which changes only
    // the fill gets a matching border.
    std::optional<Color> border;  // the colour of every tile but the fill; the fill colour when absent
    Placement placement;
    SplineTileAreaSettings settings;
};

// The colours and bounds lists run parallel to settings.entries: the same index means the same
// entry in all three, and RunPlacers relies on that when it looks up a result's entryIndex.
struct PlacerTool {
    std::string name, spline;
    SplinePlacerSettings settings;
    std::vector<Color> colours;                     // preview colour per entry
    std::vector<std::optional<MeshBounds>> bounds;  // template bounds per entry, for vertical alignment
};

struct Probe {
    std::string name;
    Vec3 pivot{};
};

// The whole level file after checking. ReadLevel guarantees that each spline name held by a tool
// exists in the map, so the Run functions can use at() without a check of their own.
struct Level {
    std::map<std::string, Spline> splines;
    std::vector<AreaMeshTool> areas;
    std::vector<TileAreaTool> tiles;
    std::vector<PlacerTool> placers;
    std::vector<Probe> probes;
};

Spline ReadSpline(const json& node, const std::string& path) {
    Spline spline;
    Keys keys(node, path);
    keys("closed", spline.closed);
    ForEach(keys.Take("knots"), keys.Path("knots"), [&](const json& knotNode, const std::string& knotPath) {
        SplineKnot knot;
        // A knot may be a bare [x, y, z], which keeps the default tangents and up vector, or an
        // object that can set them. The object form must have a position.
        if (knotNode.is_array()) {
            Read(knotNode, knotPath, knot.position);
        } else {
            Keys knotKeys(knotNode, knotPath);
            knotKeys.Required("position", knot.position)("tangentIn", knot.tangentIn)("tangentOut", knot.tangentOut)(
                "up", knot.up);
            knotKeys.Done();
        }
        spline.knots.push_back(knot);
    });
    keys.Done();
    return spline;
}

// Every setting is optional and keeps the default of the settings struct when absent. A setting
// added to that struct is refused as an unknown key until it is listed here.
void ReadAreaSettings(const json& node, const std::string& path, SplineAreaMeshSettings& s) {
    Keys keys(node, path);
    keys("boundarySampleSpacing", s.boundarySampleSpacing)("sharpCornerAngleDegrees", s.sharpCornerAngleDegrees)(
        "sharpCornerRefinePasses", s.sharpCornerRefinePasses)("flatHeightMode", s.flatHeightMode)("yOffset", s.yOffset)(
        "generateWorldXzUvs", s.generateWorldXzUvs)("useRootTransformInUv", s.useRootTransformInUv)(
        "worldXzUvTiling", s.worldXzUvTiling)("enableAtlasTiling", s.enableAtlasTiling)(
        "atlasTileSize", s.atlasTileSize)("atlasStartU", s.atlasStartU)("atlasStartV", s.atlasStartV)(
        "atlasEndU", s.atlasEndU)("atlasEndV", s.atlasEndV)("generateEdgeRibbon", s.generateEdgeRibbon)(
        "edgeRibbonWidth", s.edgeRibbonWidth)("edgeRibbonYOffset", s.edgeRibbonYOffset)("assignTriggerZoneLayer",
                                                                                        s.assignTriggerZoneLayer);
    keys.Done();
}

// Takes the whole tool and not just its settings, because the entries also carry a preview colour
// and bounds that are stored beside the settings.
void ReadPlacerSettings(const json& node, const std::string& path, PlacerTool& tool) {
    SplinePlacerSettings& s = tool.settings;
    Keys keys(node, path);
    keys("mode", s.mode);
    // Each nested block has its own Keys and its own Done, so a key placed in the wrong block is
    // rejected with the full path of that block.
    if (const json* edge = keys.Take("edge")) {
        Keys e(*edge, keys.Path("edge"));
        e("spacingOffset", s.edge.spacingOffset)("spacingMin", s.edge.spacingMin)("spacingMax", s.edge.spacingMax)(
            "jitterRange", s.edge.jitterRange)("followDirection", s.edge.followDirection)("followDirection3D",
                                                                                          s.edge.followDirection3D);
        e.Done();
    }
    if (const json* surface = keys.Take("surface")) {
        Keys f(*surface, keys.Path("surface"));
        f("cellSpacing", s.surface.cellSpacing)("jitterRange", s.surface.jitterRange);
        f.Done();
    }
    if (const json* global = keys.Take("global")) {
        auto& g = s.global;
        Keys k(*global, keys.Path("global"));
        k("scaleMultiplier", g.scaleMultiplier)("rotationYMin", g.rotationYMin)("rotationYMax", g.rotationYMax)(
            "stepRotationEnabled", g.stepRotationEnabled)("rotationYStart", g.rotationYStart)(
            "rotationYStep", g.rotationYStep)("normalAlign", g.normalAlign)("normalOffset", g.normalOffset)(
            "alignY", g.alignY)("enableGroundRaycast", g.enableGroundRaycast)(
            "raycastOriginYOffset", g.raycastOriginYOffset)("raycastMaxDistance", g.raycastMaxDistance)(
            "randomSeed", g.randomSeed)("maxInstances", g.maxInstances);
        ForEach(k.Take("groundLayers"), k.Path("groundLayers"), [&](const json& layerNode, const std::string& at) {
            std::string name;
            Read(layerNode, at, name);
            // Names are resolved while parsing, so the level's layers must have been defined by
            // then; DefineLevelLayers runs before ReadLevel for this reason.
            int layer = Layers::NameToLayer(name);
            if (layer < 0) Fail(at, fmt::format("unknown layer \"{}\"", name));
            // Layers are combined with a bitwise or, so their order does not matter and naming one
            // twice changes nothing.
            g.groundLayers |= Layers::Mask(layer);
        });
        if (const json* noise = k.Take("noise")) {
            Keys n(*noise, k.Path("noise"));
            n("enabled", g.noise.enabled)("size", g.noise.size)("remap", g.noise.remap)("scaleMod", g.noise.scaleMod)(
                "scaleThreshold", g.noise.scaleThreshold)("seed", g.noise.seed);
            n.Done();
        }
        k.Done();
    }
    ForEach(keys.Take("entries"), keys.Path("entries"), [&](const json& entryNode, const std::string& at) {
        SplinePlacerPrefabEntry entry;
        Color colour = Color::Bytes(200, 200, 200);
        // Stays empty when the entry has no bounds, and RunPlacers then leaves the height of the
        // placed template as the placer returned it.
        std::optional<MeshBounds> bounds;
        Keys e(entryNode, at);
        e("template", entry.templateAddress)("weight", entry.weight)("scaleMin", entry.scaleMin)(
            "scaleMax", entry.scaleMax)("rotationOffset", entry.rotationOffset)("colour", colour);
        if (const json* box = e.Take("bounds")) {
            Vec3 low{}, high{};
            Keys b(*box, e.Path("bounds"));
            b.Required("min", low).Required("max", high);
            b.Done();
            // Corners become centre and size: (0, 0, 0) and (2, 4, 2) give the centre (1, 2, 1)
            // and the size (2, 4, 2). Taking the absolute difference gives the same box when the
            // corners are swapped.
            bounds = MeshBounds{(low + high) * 0.5f, glm::abs(high - low)};
        }
        e.Done();
        // The three lists grow together, once per entry, which keeps their indices in step.
        s.entries.push_back(entry);
        tool.colours.push_back(colour);
        tool.bounds.push_back(bounds);
    });
    keys.Done();
}

// Splines are read first whatever their position in the file, so that every tool after them can
// have its spline name checked.
Level ReadLevel(const json& root) {
    Level level;
    Keys keys(root, "");
    ForEach(keys.Take("splines"), "splines", [&](const json& node, const std::string& path) {
        // The test for the name comes before node["name"] because reading a missing key from a
        // const JSON object is undefined behaviour.
        if (!node.is_object() || !node.contains("name")) Fail(path, "expected an object with a \"name\"");
        std::string name;
        Read(node["name"], path + ".name", name);
        // ReadSpline rejects keys it does not know, and "name" is not one of its own, so it is
        // given a copy of the node without it.
        json rest = node;
        rest.erase("name");
        // Emplace does not overwrite: its second result is false when the name is already in the
        // map, which makes a duplicate an error instead of a silent replacement.
        if (!level.splines.emplace(name, ReadSpline(rest, path)).second) Fail(path, "a second spline \"" + name + "\"");
    });
    // Shared by the three spline tools. A wrong spline name is reported here with the tool's path,
    // before anything is baked.
    auto splineOf = [&](Keys& tool, std::string& spline) {
        tool.Required("spline", spline);
        if (!level.splines.contains(spline)) Fail(tool.Path("spline"), fmt::format("no spline \"{}\"", spline));
    };
    ForEach(keys.Take("areaMeshes"), "areaMeshes", [&](const json& node, const std::string& path) {
        AreaMeshTool tool;
        Keys k(node, path);
        k.Required("name", tool.name)("colour", tool.colour);
        splineOf(k, tool.spline);
        ReadPlacement(k, tool.placement);
        if (const json* settings = k.Take("settings")) ReadAreaSettings(*settings, k.Path("settings"), tool.settings);
        k.Done();
        level.areas.push_back(tool);
    });
    ForEach(keys.Take("tileAreas"), "tileAreas", [&](const json& node, const std::string& path) {
        TileAreaTool tool;
        Keys k(node, path);
        k.Required("name", tool.name);
        splineOf(k, tool.spline);
        ReadPlacement(k, tool.placement);
        if (const json* tiles = k.Take("tiles")) {
            Keys t(*tiles, k.Path("tiles"));
            Color border;
            t("fill", tool.fill);
            // Take only tests for presence here; the call below reads the value. The key is
            // recorded as known twice, which Done does not mind, and the optional is set only when
            // the file gives a border.
            if (t.Take("border")) {
                t("border", border);
                tool.border = border;
            }
            t.Done();
        }
        if (const json* settings = k.Take("settings")) {
            auto& s = tool.settings;
            Keys t(*settings, k.Path("settings"));
            t("tileCellSize", s.tileCellSize)("heightOffset", s.heightOffset)(
                "alignToRootTransform", s.alignToRootTransform)("generateTriggerZone", s.generateTriggerZone);
            t.Done();
        }
        k.Done();
        level.tiles.push_back(tool);
    });
    ForEach(keys.Take("placers"), "placers", [&](const json& node, const std::string& path) {
        PlacerTool tool;
        Keys k(node, path);
        k.Required("name", tool.name);
        splineOf(k, tool.spline);
        if (const json* settings = k.Take("settings")) ReadPlacerSettings(*settings, k.Path("settings"), tool);
        k.Done();
        level.placers.push_back(tool);
    });
    ForEach(keys.Take("probes"), "probes", [&](const json& node, const std::string& path) {
        Probe probe;
        Keys k(node, path);
        k.Required("name", probe.name).Required("pivot", probe.pivot);
        k.Done();
        level.probes.push_back(probe);
    });
    keys.Done();
    return level;
}

// ---- Running the tools ------------------------------------------------------------------------------------------

// A baked mesh in world space, with the collider it stands for.
struct BakedMesh {
    std::string name;
    MeshData mesh;                      // world space
    std::vector<Color> subMeshColours;  // one per sub-mesh
    ZoneObject object;                  // layer and navigation switches
    bool trigger = false;
};

// Returns a transformed copy. Positions take the full matrix, while normals take the inverse
// transpose of its 3x3 part, which keeps them perpendicular to the surface even under uneven
// scale.
MeshData ToWorld(const MeshData& local, const Mat4& localToWorld) {
    MeshData world = local;
    glm::mat3 normalMatrix = glm::transpose(glm::inverse(glm::mat3(localToWorld)));
    for (auto& vertex : world.vertices) vertex = Vec3(localToWorld * Vec4(vertex, 1));
    for (auto& normal : world.normals) {
        normal = normalMatrix * normal;
        // A normal of zero length is left as it is, since dividing by its length would give NaN.
        if (float length = glm::length(normal); length > 0) normal /= length;
    }
    // The bounds copied from the local mesh describe the old positions, so they are computed again
    // after the move.
    world.RecalculateBounds();
    return world;
}

// The nearest hit of a ray on the triangles of a mesh, from either side.
std::optional<RayHit> RaycastMesh(const MeshData& mesh, Vec3 origin, Vec3 direction, float maxDistance) {
    std::optional<RayHit> best;
    for (const auto& indices : mesh.subMeshes) {
        // Indices are taken three at a time and an incomplete triple at the end is ignored.
        for (size_t i = 0; i + 2 < indices.size(); i += 3) {
            Vec3 a = mesh.vertices[indices[i]], b = mesh.vertices[indices[i + 1]], c = mesh.vertices[indices[i + 2]];
            Vec3 ab = b - a, ac = c - a;
            // This is the Möller–Trumbore test. With a = (0, 0, 0), b = (0, 0, 1), c = (1, 0, 0)
            // and a ray straight down from (0.25, 5, 0.25), the determinant is 1, u and v are both
            // 0.25 and the distance is 5, so the hit is at (0.25, 0, 0.25).
            Vec3 p = glm::cross(direction, ac);
            float determinant = glm::dot(ab, p);
            // A determinant near zero means that the ray runs parallel to the triangle or that the
            // triangle has no area. Its sign is not tested otherwise, which is what lets both
            // faces be hit.
            if (std::abs(determinant) < 1e-12f) continue;
            float inverse = 1 / determinant;
            Vec3 s = origin - a;
            float u = glm::dot(s, p) * inverse;
            if (u < 0 || u > 1) continue;
            Vec3 q = glm::cross(s, ab);
            float v = glm::dot(direction, q) * inverse;
            if (v < 0 || u + v > 1) continue;
            // Measured in lengths of the direction vector, so it is a world distance, comparable
            // with maxDistance, only when the direction has unit length.
            float distance = glm::dot(ac, q) * inverse;
            // On a tie the triangle found first is kept.
            if (distance < 0 || distance > maxDistance || (best && distance >= best->distance)) continue;
            Vec3 normal = glm::normalize(glm::cross(ab, ac));
            // The normal is turned against the ray, so a hit from behind also reports the side the
            // ray came from.
            if (glm::dot(normal, direction) > 0) normal = -normal;
            best = RayHit{origin + direction * distance, normal, distance};
        }
    }
    return best;
}

// The tile set of a tile area: flat pieces of a unit tile for the five dual-grid shapes, in two colours.
std::shared_ptr<TileSet> FlatTileSet(const std::string& fillMaterial, const std::string& borderMaterial) {
    // Each shape as drawn for rotation 0, over the unit tile centred on the origin (x east, z north).
    const std::map<int, PathD> shapes{
        {1, {{-0.5, 0}, {0, 0.5}, {-0.5, 0.5}}},                                    // corner: north-west
        {2, {{-0.5, -0.5}, {0, -0.5}, {0.5, 0}, {0.5, 0.5}, {-0.5, 0.5}}},          // all but south-east
        {3, {{-0.5, 0.5}, {-0.5, 0}, {0, -0.5}, {0.5, -0.5}, {0.5, 0}, {0, 0.5}}},  // north-west to south-east
        {4, {{-0.5, 0}, {0.5, 0}, {0.5, 0.5}, {-0.5, 0.5}}},                        // edge: north half
        {5, {{-0.5, -0.5}, {0.5, -0.5}, {0.5, 0.5}, {-0.5, 0.5}}},                  // fill
    };
    auto tiles = std::make_shared<TileSet>();
    for (const auto& [shape, outline] : shapes) {
        auto mesh = std::make_shared<MeshData>();
        PathsD triangles;
        Polygon::Triangulate(outline, triangles, 4);
        std::vector<uint32_t> indices;
        // Triangles share no vertices: each adds three of its own with running indices. The
        // outline's y becomes the world's z, and the tile lies flat at height 0.
        for (const auto& triangle : triangles) {
            for (int corner : {0, 2, 1}) {  // reversed: the counter-clockwise triangles then face up
                indices.push_back(static_cast<uint32_t>(mesh->vertices.size()));
                mesh->vertices.push_back(
                    {static_cast<float>(triangle[corner].x), 0, static_cast<float>(triangle[corner].y)});
            }
        }
        mesh->subMeshes.push_back(std::move(indices));
        mesh->RecalculateNormals();
        // Only the full tile, shape 5, takes the fill material; the four partial shapes all take
        // the border material.
        tiles->shapes[shape] = {TileTemplate{mesh, shape == 5 ? fillMaterial : borderMaterial}, 0};
    }
    return tiles;
}

// Gives a colour as lowercase hex, which RunTileAreas uses as a material name. Channels are
// clamped and then rounded: 0.5 gives 127.5, which rounds to 128 and prints as 80. Alpha is
// dropped.
std::string HexOf(Color colour) {
    auto byte = [](float channel) { return static_cast<int>(std::nearbyint(std::clamp(channel, 0.0f, 1.0f) * 255)); };
    return fmt::format("#{:02x}{:02x}{:02x}", byte(colour.r), byte(colour.g), byte(colour.b));
}

struct PlacedTemplate {
    std::string placer;
    std::string templateAddress;
    Vec3 position{};
    Quat rotation{1, 0, 0, 0};
    Vec3 scale{1, 1, 1};
    Color colour;
};

// The outcome of one probe against one zone mesh, so a probe appears once for each zone mesh in
// the level.
struct ProbeResult {
    std::string probe, zone;
    TriggerZoneLayerUtility::ProbeRaycastDebugInfo info;
};

// Everything the tools produce, in world space. The meshes list is filled first and then serves as
// the ground for placers and the targets for probes.
struct Bake {
    std::vector<BakedMesh> meshes;
    std::vector<PlacedTemplate> placed;
    std::vector<ProbeResult> probes;
    std::vector<std::vector<Vec3>> splineLines;  // world-space polylines for the preview
};

// The area and tile generators take a container and an index, so a single spline is wrapped up and
// passed as index 0.
SplineContainer ContainerOf(const Spline& spline) {
    SplineContainer container;
    container.splines.push_back(spline);
    return container;
}

void RunAreaMeshes(const Level& level, Bake& bake) {
    int terrain = Layers::NameToLayer("Terrain");
    for (const auto& tool : level.areas) {
        SplineContainer container = ContainerOf(level.splines.at(tool.spline));
        // A copy, because the level is const here and the generator is given a pointer to settings
        // that are not.
        SplineAreaMeshSettings settings = tool.settings;
        MeshData mesh;
        std::string error;
        Mat4 output = tool.placement.Matrix();
        if (!SplineAreaMeshGenerator::TryBuildSpline(&container, 0, output, tool.placement.position.y, &settings, mesh,
                                                     error))
            throw LevelError(fmt::format("area mesh \"{}\": {}", tool.name, error));
        // The generator returns the mesh relative to the output matrix, so the same matrix must be
        // used to bring it into world space. There is one colour even when the mesh has more
        // sub-meshes; FlatColours and WritePreview reuse the last colour for the rest.
        BakedMesh baked{tool.name, ToWorld(mesh, output), {tool.colour}, {terrain, std::nullopt}, false};
        // Such a mesh moves from the terrain layer to the zone layer but stays solid, since its
        // trigger flag remains false. It can therefore still act as ground for a placer whose mask
        // includes its layer.
        if (settings.assignTriggerZoneLayer) {
            TriggerZoneLayerUtility::TryAssignLayer(&baked.object);
            TriggerZoneLayerUtility::EnsureIgnoredFromNavMeshBuild(&baked.object);
        }
        bake.meshes.push_back(std::move(baked));
    }
}

void RunTileAreas(const Level& level, Bake& bake) {
    int terrain = Layers::NameToLayer("Terrain");
    for (const auto& tool : level.tiles) {
        SplineContainer container = ContainerOf(level.splines.at(tool.spline));
        Color border = tool.border.value_or(tool.fill);
        SplineTileAreaSettings settings = tool.settings;
        // The materials are named after their colours. The names come back in the generator's
        // material list, where the loop below can turn them into colours again without a separate
        // table.
        settings.tilePreset = FlatTileSet(HexOf(tool.fill), HexOf(border));
        SplineTileAreaGenerator::BuildResult result;
        std::string error;
        Mat4 output = tool.placement.Matrix();
        if (!SplineTileAreaGenerator::TryBuildSpline(&container, 0, output, &settings, result, error))
            throw LevelError(fmt::format("tile area \"{}\": {}", tool.name, error));
        // The error text can also be filled when the build succeeds; it is then only a warning and
        // the result is used.
        if (!error.empty()) Log::Warning("[BakeLevel] tile area \"{}\": {}", tool.name, error);
        std::vector<Color> colours;
        // One colour is added per material, in the order of the material list, to match the
        // sub-meshes of the combined mesh.
        for (const auto& material : result.Materials) {
            Color colour;
            Color::TryParseHex(material, colour);
            colours.push_back(colour);
        }
        bake.meshes.push_back(
            {tool.name, ToWorld(result.CombinedMesh, output), colours, {terrain, std::nullopt}, false});
        // The trigger is baked as a mesh of its own beside the visible tiles. It starts without a
        // layer setting, gets the zone layer here, and its trigger flag keeps it out of the
        // placers' ground.
        if (result.TriggerMesh) {
            BakedMesh trigger{tool.name + " trigger", ToWorld(*result.TriggerMesh, output), {tool.fill}, {}, true};
            TriggerZoneLayerUtility::TryAssignLayer(&trigger.object);
            TriggerZoneLayerUtility::EnsureIgnoredFromNavMeshBuild(&trigger.object);
            bake.meshes.push_back(std::move(trigger));
        }
    }
}

void RunPlacers(const Level& level, Bake& bake) {
    // The ground is every solid mesh baked so far.
    GroundRaycast ground = [&bake](Vec3 origin, float maxDistance, uint32_t mask) -> std::optional<GroundHit> {
        std::optional<RayHit> best;
        for (const auto& baked : bake.meshes) {
            if (baked.trigger || !Layers::InMask(mask, baked.object.layer)) continue;
            auto hit = RaycastMesh(baked.mesh, origin, -Math::Up, maxDistance);
            if (hit && (!best || hit->distance < best->distance)) best = hit;
        }
        if (!best) return std::nullopt;
        return GroundHit{best->point, best->normal};
    };
    for (const auto& tool : level.placers) {
        // The identity matrix means that the knots are taken as world positions; placers have no
        // placement of their own.
        WorldSpline spline(level.splines.at(tool.spline), Mat4{1.0f});
        SplinePlacerSettings settings = tool.settings;
        std::vector<SplinePlacerPlacementResult> results;
        std::string error;
        if (!SplinePlacerPlacement::TryGenerate(spline, &settings, ground, results, nullptr, error, -1, true))
            throw LevelError(fmt::format("placer \"{}\": {}", tool.name, error));
        for (const auto& result : results) {
            const auto& entry = settings.entries[result.entryIndex];
            PlacedTemplate placed{tool.name,       entry.templateAddress, result.position,
                                  result.rotation, result.scale,          tool.colours[result.entryIndex]};
            if (const auto& bounds = tool.bounds[result.entryIndex]) {
                // The template's box is scaled and moved to the placed position, and its height
                // there is compared with the position's own. When an adjustment comes back, only y
                // changes.
                MeshBounds world{result.position + bounds->center * result.scale, bounds->size * result.scale};
                if (auto move = SplinePlacerPlacement::AlignYMove(world, result.position.y, settings.global.alignY))
                    placed.position.y += *move;
            }
            bake.placed.push_back(placed);
        }
    }
}

// Tests every probe against every mesh that qualifies as a probe collider. A mesh that does not
// qualify leaves no result at all, which is different from a rejection.
void RunProbes(const Level& level, Bake& bake) {
    for (const auto& probe : level.probes) {
        for (const auto& baked : bake.meshes) {
            ZoneCollider collider;
            collider.isTrigger = baked.trigger;
            collider.layer = baked.object.layer;
            // The raycast function keeps this pointer, so the meshes list must not grow or shrink
            // while the collider is in use.
            const MeshData* mesh = &baked.mesh;
            collider.raycast = [mesh](Vec3 origin, Vec3 direction, float maxDistance) {
                return RaycastMesh(*mesh, origin, direction, maxDistance);
            };
            if (!TriggerZoneLayerUtility::IsProbeCollider(&collider)) continue;
            bake.probes.push_back({probe.name, baked.name,
                                   TriggerZoneLayerUtility::EvaluateProbeSurfaceRaycast(&collider, {}, probe.pivot)});
        }
    }
}

void TraceSplines(const Level& level, Bake& bake) {
    for (const auto& [name, spline] : level.splines) {
        WorldSpline world(spline, Mat4{1.0f});
        std::vector<Vec3> line;
        // About two segments per world unit, with at least 16 so that short curves still look
        // round. A length of 20 gives 40 steps and 41 points, as both ends are included; a length
        // of 5 gives 16 steps.
        int steps = std::max(16, static_cast<int>(world.Length() * 2));
        for (int i = 0; i <= steps; ++i) line.push_back(world.Position(static_cast<float>(i) / steps));
        bake.splineLines.push_back(std::move(line));
    }
}

// ---- Writing ----------------------------------------------------------------------------------------------------

// Writes a whole file through the storage layer, so a failed write never leaves half a file.
void WriteFile(const std::filesystem::path& target, std::string_view bytes) {
    IoStatus status = Storage::WriteText(target, bytes);
    if (!status) throw LevelError(fmt::format("could not write {}: {}", target.filename().string(), status.error));
}

// A float as JSON in its shortest text: the double nearest to that text prints back as it.
json Number(float value) {
    char text[32];
    auto end = std::to_chars(text, text + sizeof text, value).ptr;
    return std::strtod(std::string(text, end).c_str(), nullptr);
}

json Array(Vec3 v) { return json::array({Number(v.x), Number(v.y), Number(v.z)}); }

void WritePlacements(const Bake& bake, const std::filesystem::path& target) {
    json root;
    json& placements = root["placements"] = json::array();
    for (const auto& placed : bake.placed) {
        // The rotation is written in the order x, y, z, w, which a reader of the file has to
        // follow.
        placements.push_back({{"placer", placed.placer},
                              {"template", placed.templateAddress},
                              {"position", Array(placed.position)},
                              {"rotation", json::array({Number(placed.rotation.x), Number(placed.rotation.y),
                                                        Number(placed.rotation.z), Number(placed.rotation.w)})},
                              {"scale", Array(placed.scale)}});
    }
    // An ordered JSON object keeps its members in a vector, so adding a key can move the earlier
    // ones. The placements reference must not be used after this line, nor zones after "probes" is
    // added.
    json& zones = root["zones"] = json::array();
    for (const auto& baked : bake.meshes) {
        // Zones are picked by layer and not by the trigger flag, so a solid area mesh on the zone
        // layer is listed as well.
        if (!TriggerZoneLayerUtility::IsTriggerZoneLayer(baked.object.layer)) continue;
        zones.push_back({{"name", baked.name},
                         {"trigger", baked.trigger},
                         {"ignoredByNavigation", baked.object.navMeshModifier.has_value()}});
    }
    json& probes = root["probes"] = json::array();
    for (const auto& result : bake.probes) {
        json entry{{"probe", result.probe}, {"zone", result.zone}, {"accepted", result.info.Accepted}};
        // The "hit" and "reason" keys appear only when there is something to report, so a reader
        // must allow for their absence.
        if (result.info.HasHit) entry["hit"] = Array(result.info.HitPoint);
        if (result.info.RejectReason) entry["reason"] = *result.info.RejectReason;
        probes.push_back(std::move(entry));
    }
    WriteFile(target, root.dump(2) + "\n");
}

// Appends raw bytes to the glTF buffer as one view, four-byte aligned, and returns the view's index.
int AddView(tinygltf::Model& model, const void* data, size_t bytes, int target) {
    // Buffer 0 must already exist; WriteGltf creates it before adding any mesh. Zero bytes fill
    // the gap to the next multiple of four, as glTF requires for float and 32-bit data: from size
    // 10, two are added and the view starts at 12.
    auto& buffer = model.buffers[0].data;
    while (buffer.size() % 4) buffer.push_back(0);
    tinygltf::BufferView view;
    view.buffer = 0;
    view.byteOffset = buffer.size();
    view.byteLength = bytes;
    view.target = target;
    const auto* begin = static_cast<const unsigned char*>(data);
    buffer.insert(buffer.end(), begin, begin + bytes);
    model.bufferViews.push_back(view);
    return static_cast<int>(model.bufferViews.size() - 1);
}

// Describes how to read a view and returns the accessor's index. The count is in elements, not
// bytes or components, so 12 floats of type VEC3 count as 4.
int AddAccessor(tinygltf::Model& model, int view, int componentType, int type, size_t count, bool normalized = false,
                std::vector<double> min = {}, std::vector<double> max = {}) {
    tinygltf::Accessor accessor;
    accessor.bufferView = view;
    accessor.componentType = componentType;
    accessor.type = type;
    accessor.count = count;
    accessor.normalized = normalized;
    accessor.minValues = std::move(min);
    accessor.maxValues = std::move(max);
    model.accessors.push_back(accessor);
    return static_cast<int>(model.accessors.size() - 1);
}

// The flat ground colour of each vertex's sub-mesh, as RGBA bytes with the ribbon's fade in the alpha; blend tells
// whether any vertex fades.
std::vector<uint8_t> FlatColours(const BakedMesh& baked, bool& blend) {
    const MeshData& mesh = baked.mesh;
    // Starts as opaque white, which is what a vertex that no sub-mesh uses keeps.
    std::vector<uint8_t> colours(mesh.vertices.size() * 4, 255);
    blend = false;
    for (size_t s = 0; s < mesh.subMeshes.size(); ++s) {
        // The index stops at the last colour: with one colour, sub-mesh 1 uses entry 0. The list
        // must hold at least one colour whenever the mesh has a sub-mesh.
        Color colour = baked.subMeshColours[std::min(s, baked.subMeshColours.size() - 1)];
        // Colours are written through the indices, so a vertex shared by two sub-meshes ends up
        // with the colour of the later one.
        for (uint32_t index : mesh.subMeshes[s]) {
            uint8_t alpha = index < mesh.colours.size() ? mesh.colours[index].a : 255;
            blend |= alpha < 255;
            uint8_t* c = &colours[size_t(index) * 4];
            c[0] = static_cast<uint8_t>(std::nearbyint(colour.r * 255));
            c[1] = static_cast<uint8_t>(std::nearbyint(colour.g * 255));
            c[2] = static_cast<uint8_t>(std::nearbyint(colour.b * 255));
            c[3] = alpha;
        }
    }
    return colours;
}

// A triangle primitive with the mesh's vertex attributes (z mirrored) and the colours; no indices or material yet.
tinygltf::Primitive VertexAttributes(tinygltf::Model& model, const MeshData& mesh,
                                     const std::vector<uint8_t>& colours) {
    std::vector<float> positions, normals;
    // The limits start inverted so that the first vertex sets both. They are taken after z is
    // mirrored, because glTF requires the position accessor's minimum and maximum to match the
    // stored data.
    std::vector<double> low{1e30, 1e30, 1e30}, high{-1e30, -1e30, -1e30};
    for (Vec3 v : mesh.vertices) {
        Vec3 p{v.x, v.y, -v.z};
        for (int i = 0; i < 3; ++i) {
            positions.push_back(p[i]);
            low[i] = std::min(low[i], static_cast<double>(p[i]));
            high[i] = std::max(high[i], static_cast<double>(p[i]));
        }
    }
    // Normals are mirrored like the positions; otherwise the lighting would not fit the mirrored
    // surface.
    for (Vec3 n : mesh.normals) normals.insert(normals.end(), {n.x, n.y, -n.z});
    size_t count = mesh.vertices.size();
    tinygltf::Primitive base;
    base.mode = TINYGLTF_MODE_TRIANGLES;
    base.attributes["POSITION"] =
        AddAccessor(model, AddView(model, positions.data(), positions.size() * 4, TINYGLTF_TARGET_ARRAY_BUFFER),
                    TINYGLTF_COMPONENT_TYPE_FLOAT, TINYGLTF_TYPE_VEC3, count, false, low, high);
    // Normals and texture coordinates are written only when there is exactly one per vertex, since
    // all attributes of a glTF primitive must have the same count.
    if (normals.size() == count * 3)
        base.attributes["NORMAL"] =
            AddAccessor(model, AddView(model, normals.data(), normals.size() * 4, TINYGLTF_TARGET_ARRAY_BUFFER),
                        TINYGLTF_COMPONENT_TYPE_FLOAT, TINYGLTF_TYPE_VEC3, count);
    if (mesh.uvs.size() == count)
        base.attributes["TEXCOORD_0"] =
            AddAccessor(model, AddView(model, mesh.uvs.data(), count * 8, TINYGLTF_TARGET_ARRAY_BUFFER),
                        TINYGLTF_COMPONENT_TYPE_FLOAT, TINYGLTF_TYPE_VEC2, count);
    // The accessor is marked as normalized, so a viewer reads the bytes 0 to 255 as 0 to 1.
    base.attributes["COLOR_0"] =
        AddAccessor(model, AddView(model, colours.data(), colours.size(), TINYGLTF_TARGET_ARRAY_BUFFER),
                    TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE, TINYGLTF_TYPE_VEC4, count, true);
    return base;
}

// glTF is right-handed with +z toward the viewer: z is mirrored, which also turns our clockwise front faces into
// its counter-clockwise ones.
void WriteGltf(const Bake& bake, const std::filesystem::path& target) {
    tinygltf::Model model;
    model.asset.version = "2.0";
    model.asset.generator = "dravik-dev bake-level";
    model.buffers.emplace_back();
    model.scenes.emplace_back();
    for (const auto& baked : bake.meshes) {
        const MeshData& mesh = baked.mesh;
        // A mesh without vertices is left out of the scene, so no empty views or accessors are
        // written for it.
        if (mesh.vertices.empty()) continue;
        bool blend = false;
        std::vector<uint8_t> colours = FlatColours(baked, blend);
        tinygltf::Primitive base = VertexAttributes(model, mesh, colours);

        tinygltf::Mesh gltfMesh;
        gltfMesh.name = mesh.name;
        for (size_t s = 0; s < mesh.subMeshes.size(); ++s) {
            const auto& indices = mesh.subMeshes[s];
            if (indices.empty()) continue;
            tinygltf::Material material;
            material.name = fmt::format("{} {}", baked.name, s);
            material.pbrMetallicRoughness.metallicFactor = 0;
            material.pbrMetallicRoughness.roughnessFactor = 1;
            // Decided for the mesh as a whole: one fading vertex makes the materials of all its
            // sub-meshes blend.
            material.alphaMode = blend ? "BLEND" : "OPAQUE";
            model.materials.push_back(material);
            // Each primitive copies the accessor indices of the shared vertex data and adds only
            // its own material and triangle list, so the vertices are stored once per mesh.
            tinygltf::Primitive primitive = base;
            primitive.material = static_cast<int>(model.materials.size() - 1);
            primitive.indices = AddAccessor(
                model, AddView(model, indices.data(), indices.size() * 4, TINYGLTF_TARGET_ELEMENT_ARRAY_BUFFER),
                TINYGLTF_COMPONENT_TYPE_UNSIGNED_INT, TINYGLTF_TYPE_SCALAR, indices.size());
            gltfMesh.primitives.push_back(primitive);
        }
        model.meshes.push_back(gltfMesh);
        // The node has no transform because the vertices are already in world space. Layer,
        // trigger and navigation state travel as extras, which ordinary viewers ignore.
        tinygltf::Node node;
        node.name = baked.name;
        node.mesh = static_cast<int>(model.meshes.size() - 1);
        node.extras = tinygltf::Value(tinygltf::Value::Object{
            {"layer", tinygltf::Value(Layers::LayerToName(baked.object.layer))},
            {"trigger", tinygltf::Value(baked.trigger)},
            {"ignoredByNavigation", tinygltf::Value(baked.object.navMeshModifier.has_value())}});
        model.nodes.push_back(node);
        model.scenes[0].nodes.push_back(static_cast<int>(model.nodes.size() - 1));
    }
    model.defaultScene = 0;
    std::ostringstream stream;
    tinygltf::TinyGLTF writer;
    // The last two arguments switch off pretty printing and switch on the binary form, which
    // matches the .glb extension.
    if (!writer.WriteGltfSceneToStream(&model, stream, false, true))
        throw LevelError(fmt::format("could not encode {}", target.filename().string()));
    WriteFile(target, stream.str());
}

// ---- The preview ------------------------------------------------------------------------------------------------

// A top-down picture of the level, north up, drawn in software.
class Canvas {
public:
    Canvas(float minX, float minZ, float maxX, float maxZ, int maxSide) : minX(minX), maxZ(maxZ) {
        // The longer side of the area fills maxSide pixels and the other follows in proportion:
        // 110 by 60 units at 768 gives a scale of about 6.98 and a height of 419. The small
        // minimum avoids dividing by zero when the area has no size.
        float extent = std::max({maxX - minX, maxZ - minZ, 1e-3f});
        scale = static_cast<float>(maxSide) / extent;
        width = std::max(1, static_cast<int>(std::ceil((maxX - minX) * scale)));
        height = std::max(1, static_cast<int>(std::ceil((maxZ - minZ) * scale)));
        pixels.resize(static_cast<size_t>(width) * height * 3);
        for (size_t i = 0; i < pixels.size(); i += 3) {
            pixels[i] = 34;
            pixels[i + 1] = 36;
            pixels[i + 2] = 40;
        }
    }

    // Pixel rows run downward, so z is measured from the northern edge. With minX -10, maxZ 20 and
    // a scale of 4, the world point x 0, z 15 lands on pixel (40, 20).
    Vec2 ToPixel(Vec3 world) const { return {(world.x - minX) * scale, (maxZ - world.z) * scale}; }

    void Blend(int x, int y, Color colour, float alpha) {
        // Pixels outside the picture are dropped here, so the line, disc and cross drawing need no
        // clipping of their own.
        if (x < 0 || y < 0 || x >= width || y >= height || alpha <= 0) return;
        uint8_t* p = &pixels[(static_cast<size_t>(y) * width + x) * 3];
        float channels[3] = {colour.r, colour.g, colour.b};
        // Moves each channel toward the colour by alpha: white at 0.6 over 34 gives 34 + 221 * 0.6
        // = 166.6, stored as 167.
        for (int i = 0; i < 3; ++i)
            p[i] = static_cast<uint8_t>(std::nearbyint(p[i] + (channels[i] * 255 - p[i]) * std::min(alpha, 1.0f)));
    }

    // Fills a triangle whose corners carry their own alpha; hatched ones leave every other diagonal band clear.
    void Triangle(Vec3 a, Vec3 b, Vec3 c, float alphaA, float alphaB, float alphaC, Color colour, bool hatched) {
        Vec2 pa = ToPixel(a), pb = ToPixel(b), pc = ToPixel(c);
        // Twice the signed area. The weights below are divided by it with its sign, so both
        // windings give positive weights inside the triangle.
        float area = (pb.x - pa.x) * (pc.y - pa.y) - (pb.y - pa.y) * (pc.x - pa.x);
        if (std::abs(area) < 1e-9f) return;
        int x0 = std::max(0, static_cast<int>(std::floor(std::min({pa.x, pb.x, pc.x}))));
        int x1 = std::min(width - 1, static_cast<int>(std::ceil(std::max({pa.x, pb.x, pc.x}))));
        int y0 = std::max(0, static_cast<int>(std::floor(std::min({pa.y, pb.y, pc.y}))));
        int y1 = std::min(height - 1, static_cast<int>(std::ceil(std::max({pa.y, pb.y, pc.y}))));
        for (int y = y0; y <= y1; ++y) {
            for (int x = x0; x <= x1; ++x) {
                // Coverage is decided at the pixel's centre, hence the half.
                Vec2 p{static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f};
                // The weights are shares of the area and add up to 1. For corners (0, 0), (10, 0),
                // (0, 10) the point (2.5, 2.5) gets 0.5, 0.25 and 0.25, and its alpha is mixed
                // from the corners in those shares.
                float wa = ((pb.x - p.x) * (pc.y - p.y) - (pb.y - p.y) * (pc.x - p.x)) / area;
                float wb = ((pc.x - p.x) * (pa.y - p.y) - (pc.y - p.y) * (pa.x - p.x)) / area;
                float wc = 1 - wa - wb;
                if (wa < 0 || wb < 0 || wc < 0) continue;
                // Bands are four steps of x + y wide: sums 0 to 3 are drawn, 4 to 7 are skipped,
                // and so on.
                if (hatched && ((x + y) / 4) % 2) continue;
                Blend(x, y, colour, wa * alphaA + wb * alphaB + wc * alphaC);
            }
        }
    }

    void Disc(Vec3 centre, float radius, Color colour) {
        Vec2 p = ToPixel(centre);
        // The radius is in world units, but at least 1.5 pixels, so a small template stays visible
        // in a large level: 0.45 at a scale of 2 would be 0.9 and is raised to 1.5.
        float r = std::max(radius * scale, 1.5f);
        for (int y = static_cast<int>(p.y - r); y <= static_cast<int>(p.y + r) + 1; ++y)
            for (int x = static_cast<int>(p.x - r); x <= static_cast<int>(p.x + r) + 1; ++x) {
                float dx = static_cast<float>(x) + 0.5f - p.x, dy = static_cast<float>(y) + 0.5f - p.y;
                if (dx * dx + dy * dy <= r * r) Blend(x, y, colour, 1);
            }
    }

    void Line(Vec3 from, Vec3 to, Color colour, float alpha) {
        Vec2 a = ToPixel(from), b = ToPixel(to);
        // Takes about one sample per pixel of length, so the line has no gaps. A line of no length
        // still gets one step, which avoids a division by zero.
        int steps = std::max(1, static_cast<int>(std::ceil(glm::distance(a, b))));
        for (int i = 0; i <= steps; ++i) {
            Vec2 p = glm::mix(a, b, static_cast<float>(i) / steps);
            Blend(static_cast<int>(p.x), static_cast<int>(p.y), colour, alpha);
        }
    }

    // Draws the two diagonals, each three pixels thick. The size is in pixels and not in world
    // units, so probes look the same at every scale.
    void Cross(Vec3 centre, float half, Color colour) {
        Vec2 p = ToPixel(centre);
        for (int d = -static_cast<int>(half); d <= static_cast<int>(half); ++d) {
            for (int thick = -1; thick <= 1; ++thick) {
                Blend(static_cast<int>(p.x) + d, static_cast<int>(p.y) + d + thick, colour, 1);
                Blend(static_cast<int>(p.x) + d, static_cast<int>(p.y) - d + thick, colour, 1);
            }
        }
    }

    // The picture as PNG bytes; empty when encoding failed.
    std::string EncodePng() const {
        std::string png;
        // The lambda captures nothing, because the encoder takes a plain function pointer; the
        // string reaches it through the context argument.
        auto append = [](void* context, void* data, int size) {
            static_cast<std::string*>(context)->append(static_cast<const char*>(data), static_cast<size_t>(size));
        };
        if (!stbi_write_png_to_func(append, &png, width, height, 3, pixels.data(), width * 3)) png.clear();
        return png;
    }

private:
    float minX, maxZ, scale = 1;
    int width = 1, height = 1;
    std::vector<uint8_t> pixels;
};

void WritePreview(const Bake& bake, const std::filesystem::path& target) {
    float minX = 1e30f, minZ = 1e30f, maxX = -1e30f, maxZ = -1e30f;
    auto grow = [&](Vec3 p) {
        minX = std::min(minX, p.x);
        maxX = std::max(maxX, p.x);
        minZ = std::min(minZ, p.z);
        maxZ = std::max(maxZ, p.z);
    };
    for (const auto& baked : bake.meshes)
        for (Vec3 v : baked.mesh.vertices) grow(v);
    for (const auto& placed : bake.placed) grow(placed.position);
    for (const auto& line : bake.splineLines)
        for (Vec3 p : line) grow(p);
    // The limits are still inverted when there was nothing to measure. Collapsing them to the
    // origin leaves only the padding, and the picture is an empty 2 by 2 unit square.
    if (minX > maxX) minX = maxX = minZ = maxZ = 0;
    // A margin of 4 percent of the longer side plus one unit: 100 by 50 units gets 5 on each side
    // and becomes 110 by 60.
    float pad = std::max(maxX - minX, maxZ - minZ) * 0.04f + 1;
    Canvas canvas(minX - pad, minZ - pad, maxX + pad, maxZ + pad, 768);

    // Ground first, then zones hatched over it, then the splines, the placed templates and the probes.
    for (int pass = 0; pass < 2; ++pass) {
        for (const auto& baked : bake.meshes) {
            // The first pass draws the meshes outside the zone layer and the second those on it,
            // so zones lie on top whatever the order of baking.
            bool zone = TriggerZoneLayerUtility::IsTriggerZoneLayer(baked.object.layer);
            if (zone != (pass == 1)) continue;
            const MeshData& mesh = baked.mesh;
            for (size_t s = 0; s < mesh.subMeshes.size(); ++s) {
                Color colour = baked.subMeshColours[std::min(s, baked.subMeshColours.size() - 1)];
                const auto& indices = mesh.subMeshes[s];
                auto alpha = [&](uint32_t i) { return i < mesh.colours.size() ? mesh.colours[i].a / 255.0f : 1.0f; };
                for (size_t i = 0; i + 2 < indices.size(); i += 3)
                    canvas.Triangle(mesh.vertices[indices[i]], mesh.vertices[indices[i + 1]],
                                    mesh.vertices[indices[i + 2]], alpha(indices[i]) * (zone ? 0.8f : 1),
                                    alpha(indices[i + 1]) * (zone ? 0.8f : 1),
                                    alpha(indices[i + 2]) * (zone ? 0.8f : 1), colour, zone);
            }
        }
    }
    for (const auto& line : bake.splineLines)
        for (size_t i = 0; i + 1 < line.size(); ++i) canvas.Line(line[i], line[i + 1], Color{1, 1, 1, 1}, 0.6f);
    for (const auto& placed : bake.placed) canvas.Disc(placed.position, 0.45f * placed.scale.x, placed.colour);
    // A probe has one result per zone and is green when any zone accepted it. All results are
    // gathered before the first cross is drawn, so that its crosses share one colour. Probes with
    // the same name are counted together.
    std::map<std::string, bool> accepted;
    for (const auto& result : bake.probes) accepted[result.probe] |= result.info.Accepted;
    for (const auto& result : bake.probes)
        canvas.Cross(result.info.OccupantPivot, 5,
                     accepted[result.probe] ? Color::Bytes(80, 230, 120) : Color::Bytes(240, 70, 60));
    std::string png = canvas.EncodePng();
    if (png.empty()) throw LevelError(fmt::format("could not encode {}", target.filename().string()));
    WriteFile(target, png);
}

// The level's own layers, unless the project named them already: each takes the first unnamed layer from 8 up.
void DefineLevelLayers() {
    for (const char* name : {"Terrain", TriggerZoneLayerUtility::LayerName}) {
        if (Layers::NameToLayer(name) >= 0) continue;
        for (int layer = 8; layer < 32; ++layer) {
            if (!Layers::LayerToName(layer).empty()) continue;
            Layers::Define(layer, name);
            break;
        }
    }
    // Has to come after the definitions, so that a zone layer looked up earlier is not remembered
    // with its old answer.
    TriggerZoneLayerUtility::InvalidateLayerCache();
}

DevCommand command("bake-level", "runs the level-building tools over a level file", [](CLI::App& app) {
    // The options are held by shared pointers because the returned function runs after this lambda
    // has ended, and the parser writes into the same strings in between.
    auto file = std::make_shared<std::string>();
    auto out = std::make_shared<std::string>(".");
    app.add_option("FILE", *file, "the level file (JSON)")->required();
    app.add_option("--out", *out, "the folder for the baked files (default: the current folder)");
    return [file, out] { return BakeLevel(*file, *out); };
});

}  // namespace

int BakeLevel(const std::filesystem::path& levelFile, const std::filesystem::path& outputFolder) {
    std::string source = levelFile.filename().string();
    try {
        IoResult<std::string> text = Storage::ReadText(levelFile);
        if (!text) throw LevelError(fmt::format("cannot be read: {}", text.error));
        // With exceptions switched off, a syntax error gives a discarded value instead of a throw,
        // and the next line turns that into a LevelError.
        json root = json::parse(*text, nullptr, false);
        if (root.is_discarded()) throw LevelError("is not valid JSON");
        DefineLevelLayers();
        Level level = ReadLevel(root);
        Bake bake;
        RunAreaMeshes(level, bake);
        RunTileAreas(level, bake);
        RunPlacers(level, bake);
        RunProbes(level, bake);
        TraceSplines(level, bake);

        // Everything is computed before the first file is written, so a level that fails to parse
        // or bake leaves no output. If a later writer fails, the files written before it remain.
        if (IoStatus created = Storage::CreateFolders(outputFolder); !created)
            throw LevelError(fmt::format("cannot create the output folder: {}", created.error));
        // "Quarry.level.json" bakes to "Quarry.glb" and its companions.
        std::string stem = levelFile.filename().string();
        // Cuts at the first dot and not the last, so both extensions go; a name without a dot is
        // kept whole.
        stem = stem.substr(0, stem.find('.'));
        WriteGltf(bake, outputFolder / (stem + ".glb"));
        WritePlacements(bake, outputFolder / (stem + ".placements.json"));
        WritePreview(bake, outputFolder / (stem + ".png"));
        fmt::print("{}: {} meshes, {} placed templates, {} probe results\n", source, bake.meshes.size(),
                   bake.placed.size(), bake.probes.size());
        // Returns 0 on success and 1 after a LevelError. Exceptions of other types are not caught
        // here and reach the caller.
        return 0;
    } catch (const LevelError& error) {
        Log::Error("[BakeLevel] {}: {}", source, error.what());
        return 1;
    }
}
