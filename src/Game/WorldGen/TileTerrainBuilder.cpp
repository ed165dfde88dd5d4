#include "Game/WorldGen/TileTerrainBuilder.h"

#include <nlohmann/json.hpp>

#include <array>
#include <cmath>
#include <functional>
#include <map>
#include <optional>
#include <tuple>
#include <vector>

#include "Engine/Assets/AssetPaths.h"
#include "Engine/Assets/AssetStore.h"
#include "Engine/Core/Log.h"
#include "Engine/Render/Material.h"
#include "Engine/Render/ModelData.h"
#include "Engine/Render/SceneRendering.h"
#include "Game/WorldGen/BiomeField.h"
#include "Game/WorldGen/DualGridAutotiler.h"
#include "Game/WorldGen/MountainField.h"
#include "Game/WorldGen/WorldConfig.h"
#include "Game/WorldGen/WorldRandom.h"
#include "Game/WorldGen/ZoneWallField.h"

namespace {

using Json = nlohmann::ordered_json;

constexpr std::array shapeNames{"Corner", "InteriorCorner", "DoubleInteriorCorner", "Edge", "Fill"};
constexpr float OverlayStep = 0.02f;  // the height between two overlays
constexpr float SeamGrid = 1024;      // tile corners snap to 1/1024 of a unit

struct TileAssetError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

Json ReadJson(std::string_view address) {
    auto text = AssetPaths::ReadText(AssetPaths::Normalize(address).value_or(std::string(address)));
    if (!text) throw TileAssetError("is missing");
    auto json = Json::parse(*text, nullptr, false);
    if (!json.is_object()) throw TileAssetError("is not a JSON object");
    return json;
}

// The mesh of a named part of a baked model, kept alive by the model.
std::shared_ptr<const Mesh> PartMesh(const std::shared_ptr<const ModelData>& model, const std::string& part) {
    int node = model->FindNode(part);
    if (node < 0 || model->nodes[node].mesh < 0) return nullptr;
    return std::shared_ptr<const Mesh>(model, &model->meshes[model->nodes[node].mesh]);
}

// Twice the signed area of the triangle abc, counter-clockwise positive.
float Cross(Vec2 a, Vec2 b, Vec2 c) { return (b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x); }

// The area of the part of a convex polygon that lies inside a triangle, by clipping it against each of the
// triangle's edges.
float AreaInside(std::vector<Vec2> polygon, std::array<Vec2, 3> triangle) {
    if (Cross(triangle[0], triangle[1], triangle[2]) < 0) std::swap(triangle[1], triangle[2]);
    for (int edge = 0; edge < 3 && !polygon.empty(); ++edge) {
        Vec2 a = triangle[size_t(edge)], b = triangle[size_t(edge + 1) % 3];
        std::vector<Vec2> clipped;
        for (size_t i = 0; i < polygon.size(); ++i) {
            Vec2 p = polygon[i], q = polygon[(i + 1) % polygon.size()];
            float sp = Cross(a, b, p), sq = Cross(a, b, q);
            if (sp >= 0) clipped.push_back(p);
            if ((sp >= 0) != (sq >= 0)) clipped.push_back(p + (q - p) * (sp / (sp - sq)));
        }
        polygon = std::move(clipped);
    }
    float area = 0;
    for (size_t i = 0; i + 2 < polygon.size(); ++i) area += Cross(polygon[0], polygon[i + 1], polygon[i + 2]);
    return std::abs(area) / 2;
}

// A level triangle of a mesh: its height, its corners seen from above, and whether it faces up or down.
struct LevelFace {
    float height;
    std::array<Vec2, 3> corners;
    bool up;
};

std::optional<LevelFace> Level(Vec3 a, Vec3 b, Vec3 c) {
    constexpr float flat = 1e-4f;
    if (std::abs(a.y - b.y) > flat || std::abs(a.y - c.y) > flat) return std::nullopt;
    float turn = Cross({a.x, a.z}, {b.x, b.z}, {c.x, c.z});
    if (std::abs(turn) < 1e-8f) return std::nullopt;
    // Measured in x, z, a face toward +y turns clockwise (x cross z is -y): its turn is negative.
    return LevelFace{a.y, {Vec2{a.x, a.z}, Vec2{b.x, b.z}, Vec2{c.x, c.z}}, turn < 0};
}

// A copy of a flat-shaded mesh with only the triangles whose normal points up at least this much, and none that lies
// wholly on the underside of another of its shapes. The ground is only ever seen from above, so tiles drop their
// undersides, and thin slabs their sides too. A tile's shapes are closed solids, so where one stands on another (a
// rock tile's upper slab on its lower one) the face between them is inside the tile and never seen from any side.
std::shared_ptr<const Mesh> KeepFacesThatShow(const Mesh& source, float minimumUp) {
    std::vector<LevelFace> undersides;
    for (size_t i = 0; i + 2 < source.indices.size(); i += 3) {
        auto face = Level(source.positions[source.indices[i]], source.positions[source.indices[i + 1]],
                          source.positions[source.indices[i + 2]]);
        if (face && !face->up) undersides.push_back(*face);
    }
    auto stoodOn = [&](Vec3 a, Vec3 b, Vec3 c) {
        auto face = Level(a, b, c);
        if (!face || !face->up) return false;
        float area = std::abs(Cross(face->corners[0], face->corners[1], face->corners[2])) / 2, covered = 0;
        std::vector<Vec2> polygon(face->corners.begin(), face->corners.end());
        for (const LevelFace& under : undersides)
            if (std::abs(under.height - face->height) <= 1e-4f) covered += AreaInside(polygon, under.corners);
        return covered >= area * 0.99999f;
    };
    auto mesh = std::make_shared<Mesh>();
    mesh->name = source.name;
    for (int part = 0; part < source.SubMeshCount(); ++part) {
        SubMesh range = source.Part(part);
        SubMesh kept{static_cast<uint32_t>(mesh->indices.size()), 0};
        for (uint32_t i = range.indexStart; i + 2 < range.indexStart + range.indexCount; i += 3) {
            uint32_t a = source.indices[i], b = source.indices[i + 1], c = source.indices[i + 2];
            Vec3 normal =
                source.normals.empty() ? Vec3(0, 1, 0) : source.normals[a] + source.normals[b] + source.normals[c];
            if (glm::length(normal) > 0 && glm::normalize(normal).y < minimumUp) continue;
            if (stoodOn(source.positions[a], source.positions[b], source.positions[c])) continue;
            for (uint32_t v : {a, b, c}) {
                mesh->indices.push_back(static_cast<uint32_t>(mesh->positions.size()));
                mesh->positions.push_back(source.positions[v]);
                if (!source.normals.empty()) mesh->normals.push_back(source.normals[v]);
                if (!source.colors.empty()) mesh->colors.push_back(source.colors[v]);
                if (!source.uvs.empty()) mesh->uvs.push_back(source.uvs[v]);
            }
            kept.indexCount += 3;
        }
        if (source.SubMeshCount() > 1) mesh->subMeshes.push_back(kept);
    }
    mesh->MarkChanged();
    return mesh;
}

std::shared_ptr<const ModelData> LoadModel(const Json& json, const std::string& key) {
    if (!json.contains(key) || !json[key].is_string()) throw TileAssetError("\"" + key + "\" must be a model address");
    auto model = AssetStore::Load<ModelData>(json[key].get<std::string>());
    if (!model) throw TileAssetError("\"" + key + "\" names a missing model");
    return model;
}

// A material by address; without an installed renderer (tools, plain tests) there are none, and that is fine.
std::shared_ptr<const Material> OptionalMaterial(const Json& json, const std::string& key) {
    if (!json.contains(key)) return nullptr;
    if (!json[key].is_string()) throw TileAssetError("\"" + key + "\" must be a material address");
    return SceneRendering::LoadMaterial(json[key].get<std::string>());
}

float Number(const Json& json, const std::string& key, float fallback) {
    if (!json.contains(key)) return fallback;
    if (!json[key].is_number()) throw TileAssetError("\"" + key + "\" must be a number");
    return json[key].get<float>();
}

Vec3 Scale(const Json& json, const std::string& key) {
    if (!json.contains(key)) return Vec3{1};
    const Json& v = json[key];
    if (v.is_number()) return Vec3{v.get<float>()};
    if (v.is_array() && v.size() == 3 && v[0].is_number() && v[1].is_number() && v[2].is_number())
        return Vec3{v[0].get<float>(), v[1].get<float>(), v[2].get<float>()};
    throw TileAssetError("\"" + key + "\" must be a number or [x, y, z]");
}

std::shared_ptr<const TerrainTileSet> ReadTileSet(const Json& json) {
    auto model = LoadModel(json, "model");
    auto set = std::make_shared<TerrainTileSet>();
    auto material = OptionalMaterial(json, "material");
    set->materialOverride = OptionalMaterial(json, "materialOverride");
    set->coveredMaterial = OptionalMaterial(json, "coveredMaterial");
    if (!json.contains("tiles") || !json["tiles"].is_object()) throw TileAssetError("\"tiles\" must be an object");
    // "faces": "up" keeps only the top faces (flat patches), "sides" also the walls (cliffs); undersides never show.
    std::string faces =
        json.contains("faces") && json["faces"].is_string() ? json["faces"].get<std::string>() : "sides";
    if (faces != "up" && faces != "sides") throw TileAssetError("\"faces\" must be \"up\" or \"sides\"");
    float minimumUp = faces == "up" ? 0.5f : -0.5f;
    for (const auto& [name, tile] : json["tiles"].items()) {
        auto shape = std::find(shapeNames.begin(), shapeNames.end(), name);
        if (shape == shapeNames.end()) throw TileAssetError("tiles." + name + " is not a tile shape");
        if (!tile.is_object() || !tile.contains("part") || !tile["part"].is_string())
            throw TileAssetError("tiles." + name + ".part must name a part of the model");
        TerrainTileTemplate entry;
        entry.mesh = PartMesh(model, tile["part"].get<std::string>());
        if (!entry.mesh) throw TileAssetError("tiles." + name + ".part names no part with a mesh");
        entry.mesh = KeepFacesThatShow(*entry.mesh, minimumUp);
        entry.material = material;
        entry.scale = Scale(tile, "scale");
        entry.rotationOffsetDegrees = Number(tile, "rotation", 0);
        set->tiles[shape - shapeNames.begin()] = entry;
    }
    return set;
}

// Whether a tile stands over another no higher than the height above the other's top, give or take the rounding
// of the two transforms (the renderer's test of the cover keeps a margin far wider).
bool Covers(const TileTerrainBuilder::TilePlacement& cover, const TileTerrainBuilder::TilePlacement& under,
            float height) {
    float top = cover.mesh->bounds.Transformed(cover.transform).max.y;
    return top <= under.mesh->bounds.Transformed(under.transform).max.y + height + 1e-3f;
}

int NonNegativeModulo(int value, int count) { return ((value % count) + count) % count; }

// A test of the corners (0..cells, 0..cells) of a chunk's tiles that asks the fields behind it once per corner and
// keeps the answer; the fields are pure, so the answers are the same as asking every time.
template <class T, class Answer>
auto PerCorner(int cells, Answer answer) {
    size_t side = static_cast<size_t>(cells) + 1;
    return [side, answer, kept = std::vector<std::optional<T>>(side * side)](int x, int z) mutable {
        std::optional<T>& value = kept[static_cast<size_t>(x) * side + static_cast<size_t>(z)];
        if (!value) value = answer(x, z);
        return *value;
    };
}

}  // namespace

const TerrainTileTemplate* TerrainTileSet::Find(DualGrid::Shape shape) const {
    const auto& tile = tiles[static_cast<size_t>(shape)];
    return tile ? &*tile : nullptr;
}

std::shared_ptr<const TerrainTileSet> TerrainTileSet::Load(std::string_view address) {
    try {
        return ReadTileSet(ReadJson(address));
    } catch (const TileAssetError& error) {
        Log::Error("[Terrain] {}: {}", address, error.what());
        return nullptr;
    }
}

std::shared_ptr<const WorldVisualConfig> WorldVisualConfig::Load(std::string_view address) {
    try {
        Json json = ReadJson(address);
        auto config = std::make_shared<WorldVisualConfig>();
        auto tileSet = [&](const char* key) -> std::shared_ptr<const TerrainTileSet> {
            if (!json.contains(key)) return nullptr;
            if (!json[key].is_string()) throw TileAssetError(std::string("\"") + key + "\" must be an address");
            auto set = TerrainTileSet::Load(json[key].get<std::string>());
            if (!set) throw TileAssetError(std::string("\"") + key + "\" names a broken tile set");
            return set;
        };
        config->groundTilePreset = tileSet("groundTilePreset");
        config->mountainTilePreset = tileSet("mountainTilePreset");
        config->snowMountainTilePreset = tileSet("snowMountainTilePreset");
        config->desertTilePreset = tileSet("desertTilePreset");
        config->snowTilePreset = tileSet("snowTilePreset");
        config->lavaTilePreset = tileSet("lavaTilePreset");
        if (json.contains("edgeRockVariants")) {
            if (!json["edgeRockVariants"].is_object()) throw TileAssetError("\"edgeRockVariants\" must be an object");
            const Json& rocks = json["edgeRockVariants"];
            auto model = LoadModel(rocks, "model");
            if (!rocks.contains("variants") || !rocks["variants"].is_array())
                throw TileAssetError("\"edgeRockVariants.variants\" must be a list");
            for (const Json& variant : rocks["variants"]) {
                if (!variant.is_object() || !variant.contains("part") || !variant["part"].is_string())
                    throw TileAssetError("edgeRockVariants.variants: each needs a \"part\"");
                EdgeRockVariant rock{PartMesh(model, variant["part"].get<std::string>()),
                                     Number(variant, "sizeNormalizer", 1)};
                if (!rock.mesh) throw TileAssetError("edgeRockVariants.variants: no part " + variant["part"].dump());
                config->edgeRockVariants.push_back(rock);
            }
        }
        for (auto [key, field] : {std::pair{"wallPassageRockTemplate", &config->wallPassageRockTemplate},
                                  std::pair{"wallPassageSnowTemplate", &config->wallPassageSnowTemplate}}) {
            if (!json.contains(key)) continue;
            if (!json[key].is_string() || !AssetPaths::IsValid(json[key].get<std::string>()))
                throw TileAssetError(std::string("\"") + key + "\" must be a template address");
            *field = json[key].get<std::string>();
        }
        return config;
    } catch (const TileAssetError& error) {
        Log::Error("[Terrain] {}: {}", address, error.what());
        return nullptr;
    }
}

namespace TileTerrainBuilder {

bool TryGetTilePlacement(const TerrainTileSet* tileSet, const DualGrid::TileShape& shape, int gx, int gz,
                         float cellSize, float height, TilePlacement& placement) {
    placement = {};
    if (!tileSet) return false;
    const TerrainTileTemplate* tile = tileSet->Find(shape.type);
    if (!tile || !tile->mesh) return false;
    placement.mesh = tile->mesh;
    placement.material = tileSet->materialOverride ? tileSet->materialOverride : tile->material;
    placement.transform =
        DualGridAutotiler::TileTransform(shape, tile->rotationOffsetDegrees, gx, gz, cellSize, height, tile->scale);
    return true;
}

BiomeType BiomeAt(const BiomeField& biomes, Vec2 chunkOrigin, float cellSize, int x, int z) {
    return biomes.Sample(chunkOrigin + Vec2{static_cast<float>(x), static_cast<float>(z)} * cellSize);
}

void ScatterEdgeRocks(const WorldConfig& config, int worldGx, int worldGz, int localGx, int localGz, int code,
                      float cellSize, float groundHeight, const std::shared_ptr<const Material>& material,
                      std::vector<TilePlacement>& list, int salt) {
    if (!config.visual || config.visual->edgeRockVariants.empty() || code == 0 || code == 15) return;
    const auto& variants = config.visual->edgeRockVariants;
    int h = WorldRandom::Hash(WorldRandom::Hash(config.worldSeed, salt, 0), worldGx, worldGz);
    int span = config.edgeRockMaxCount - config.edgeRockMinCount + 1;
    int count = config.edgeRockMinCount +
                static_cast<int>(std::floor(WorldRandom::ToFloat01(WorldRandom::Hash(h, 1, 0)) * span));
    count = std::clamp(count, 0, std::max(0, config.edgeRockMaxCount));
    if (count <= 0) return;

    // The empty corners at the patch's border, in tile units from the tile's centre.
    bool nw = code & DualGrid::NorthWest, ne = code & DualGrid::NorthEast;
    bool sw = code & DualGrid::SouthWest, se = code & DualGrid::SouthEast;
    std::vector<Vec2> anchors;
    if (!nw && (ne || sw)) anchors.push_back({-0.5f, 0.5f});
    if (!ne && (nw || se)) anchors.push_back({0.5f, 0.5f});
    if (!sw && (nw || se)) anchors.push_back({-0.5f, -0.5f});
    if (!se && (ne || sw)) anchors.push_back({0.5f, -0.5f});
    if (anchors.empty()) return;

    for (int s = 0; s < count; ++s) {
        int r = WorldRandom::ObjectSeed(h, s, salt);
        auto roll = [r](int k) { return WorldRandom::ToFloat01(WorldRandom::Hash(r, k, 0)); };
        Vec2 anchor = anchors[NonNegativeModulo(WorldRandom::Hash(r, 1, 0), static_cast<int>(anchors.size()))];
        float dx =
            std::clamp((roll(2) - 0.5f) * config.edgeRockJitter + anchor.x * config.edgeRockAnchorPull, -0.5f, 0.5f);
        float dz =
            std::clamp((roll(3) - 0.5f) * config.edgeRockJitter + anchor.y * config.edgeRockAnchorPull, -0.5f, 0.5f);
        const EdgeRockVariant& variant =
            variants[NonNegativeModulo(WorldRandom::Hash(r, 4, 0), static_cast<int>(variants.size()))];
        if (!variant.mesh) continue;
        float size = variant.sizeNormalizer *
                     (config.edgeRockMinSize + (config.edgeRockMaxSize - config.edgeRockMinSize) * roll(5));
        Quat rotation = Math::Euler((roll(7) - 0.5f) * 16, roll(6) * 360, (roll(8) - 0.5f) * 16);
        Vec3 position{(static_cast<float>(localGx) + 0.5f + dx) * cellSize, groundHeight,
                      (static_cast<float>(localGz) + 0.5f + dz) * cellSize};
        list.push_back(
            {variant.mesh, material, Math::TRS(position, rotation, {size, size * config.edgeRockFlattenY, size})});
    }
}

std::pair<std::shared_ptr<Mesh>, std::vector<std::shared_ptr<const Material>>> CombineByMaterial(
    const std::vector<TilePlacement>& list) {
    if (list.empty()) return {};
    // Each group's key is its index, so the combined sub-meshes come out in first-appearance order. A material
    // with a solid twin groups by the cell its placements stand in as well, so that only the cells the opening
    // can reach draw with the shader that opens, and a covered one so that only the cells it uncovers are drawn.
    std::vector<std::shared_ptr<const Material>> materials;
    std::map<std::tuple<const Material*, int, int>, int> keys;
    std::vector<CombineInstance> instances;
    instances.reserve(list.size());
    for (const TilePlacement& placement : list) {
        int cellX = 0, cellZ = 0;
        if (placement.material && (placement.material->solidShader || placement.material->coverHeight > 0)) {
            cellX = static_cast<int>(std::floor(placement.transform[3].x / OpeningCellSize));
            cellZ = static_cast<int>(std::floor(placement.transform[3].z / OpeningCellSize));
        }
        auto [it, added] =
            keys.emplace(std::tuple{placement.material.get(), cellX, cellZ}, static_cast<int>(materials.size()));
        if (added) materials.push_back(placement.material);
        instances.push_back({placement.mesh.get(), placement.transform,
                             std::vector<int>(static_cast<size_t>(placement.mesh->SubMeshCount()), it->second)});
    }
    auto combined = Combine(instances);
    auto mesh = std::make_shared<Mesh>(std::move(combined.mesh));
    // Neighbouring tiles meet at corners that their turned transforms put a rounding error apart, which leaves
    // pixel-wide cracks along the seams; on a fine grid the shared corners become the same point again.
    for (Vec3& p : mesh->positions) {
        p.x = std::round(p.x * SeamGrid) / SeamGrid;
        p.z = std::round(p.z * SeamGrid) / SeamGrid;
    }
    mesh->name = "TileTerrain_Combined";
    mesh->MarkChanged();
    return {mesh, materials};
}

Result Build(const WorldConfig& config, const BiomeField& biomes, const MountainField& mountains,
             const ZoneWallField* walls, Vec2 chunkOrigin) {
    Result result = BuildLayer(Layer::Ground, config, biomes, mountains, walls, chunkOrigin);
    Result overlay = BuildLayer(Layer::Overlay, config, biomes, mountains, walls, chunkOrigin);
    result.overlayMesh = std::move(overlay.overlayMesh);
    result.overlayMaterials = std::move(overlay.overlayMaterials);
    return result;
}

Result BuildLayer(Layer layer, const WorldConfig& config, const BiomeField& biomes, const MountainField& mountains,
                  const ZoneWallField* walls, Vec2 chunkOrigin) {
    const WorldVisualConfig* visual = config.visual.get();
    float c = config.tileCellSize;
    int n = static_cast<int>(std::nearbyint(static_cast<float>(config.chunkSize) / c));
    int ox = static_cast<int>(std::nearbyint(chunkOrigin.x / c));
    int oz = static_cast<int>(std::nearbyint(chunkOrigin.y / c));
    auto cornerPosition = [&](int x, int z) {
        return Vec2{static_cast<float>(x + ox), static_cast<float>(z + oz)} * c;
    };

    // Every corner test is asked once per corner: four tiles share each corner and three overlays share its biome.
    auto mountain = PerCorner<bool>(n, [&](int x, int z) { return mountains.IsMountain(x + ox, z + oz); });
    auto snowWall =
        PerCorner<bool>(n, [&](int x, int z) { return walls && walls->IsSnowWallBand(cornerPosition(x, z)); });
    auto deepSnow = PerCorner<bool>(
        n, [&](int x, int z) { return biomes.IsDeepSnow(cornerPosition(x, z), config.mountainSnowMaterialMargin); });
    auto biome = PerCorner<BiomeType>(n, [&](int x, int z) { return BiomeAt(biomes, chunkOrigin, c, x, z); });
    auto nearMountain = PerCorner<bool>(n, [&](int x, int z) { return mountains.IsNearMountain(x + ox, z + oz); });
    auto desert = [&](int x, int z) { return biome(x, z) == BiomeType::Desert && !nearMountain(x, z); };
    auto snow = [&](int x, int z) { return biome(x, z) == BiomeType::Snow; };
    auto lava = [&](int x, int z) { return biome(x, z) == BiomeType::Lava && !nearMountain(x, z); };

    const TerrainTileSet* ground = visual ? visual->groundTilePreset.get() : nullptr;
    const TerrainTileSet* mountainSet = visual ? visual->mountainTilePreset.get() : nullptr;
    const TerrainTileSet* snowMountainSet = visual ? visual->snowMountainTilePreset.get() : nullptr;
    struct Overlay {
        const TerrainTileSet* set;
        std::function<bool(int, int)> test;
        int salt;
    };
    std::vector<Overlay> overlays;
    if (visual && layer == Layer::Overlay) {
        overlays.push_back({visual->desertTilePreset.get(), desert, DesertRockSalt});
        overlays.push_back({visual->snowTilePreset.get(), snow, SnowRockSalt});
        overlays.push_back({visual->lavaTilePreset.get(), lava, LavaRockSalt});
    }

    std::vector<TilePlacement> groundList, overlayList;
    DualGrid::TileShape shape;
    TilePlacement placement;
    // Tiles on a border between two overlays overlap, so each overlay lies a step above the one before it (lava
    // on top, its crust rim over the desert); at one height the two would fight for the same pixels.
    for (int gx = 0; gx < n; ++gx) {
        for (int gz = 0; gz < n; ++gz) {
            std::optional<size_t> floor;
            if (layer == Layer::Ground && DualGridAutotiler::TryGetShape(15, shape) &&
                TryGetTilePlacement(ground, shape, gx, gz, c, -c / 2, placement)) {
                floor = groundList.size();
                groundList.push_back(placement);
            }

            int m = layer == Layer::Ground ? DualGridAutotiler::ComputeConfig(mountain, gx, gz) : 0;
            if (m != 0 && DualGridAutotiler::TryGetShape(m, shape)) {
                bool nearSnow = snowMountainSet && (DualGridAutotiler::ComputeConfig(snowWall, gx, gz) != 0 ||
                                                    DualGridAutotiler::ComputeConfig(deepSnow, gx, gz) != 0);
                if (TryGetTilePlacement(nearSnow ? snowMountainSet : mountainSet, shape, gx, gz, c, c / 2, placement)) {
                    // A whole mountain tile hides the floor under it from every eye; only the opening shows it.
                    if (m == 15 && floor && ground->coveredMaterial &&
                        Covers(placement, groundList[*floor], ground->coveredMaterial->coverHeight))
                        groundList[*floor].material = ground->coveredMaterial;
                    groundList.push_back(placement);
                }
            }

            for (size_t step = 0; step < overlays.size(); ++step) {
                const Overlay& overlay = overlays[step];
                if (!overlay.set) continue;
                int v = DualGridAutotiler::ComputeConfig(overlay.test, gx, gz);
                if (v == 0 || !DualGridAutotiler::TryGetShape(v, shape)) continue;
                float lift = OverlayStep * static_cast<float>(step + 1);
                if (!TryGetTilePlacement(overlay.set, shape, gx, gz, c, -c / 2 + lift, placement)) continue;
                overlayList.push_back(placement);
                ScatterEdgeRocks(config, gx + ox, gz + oz, gx, gz, v, c, 0, placement.material, overlayList,
                                 overlay.salt);
            }
        }
    }

    Result result;
    std::tie(result.groundMesh, result.groundMaterials) = CombineByMaterial(groundList);
    std::tie(result.overlayMesh, result.overlayMaterials) = CombineByMaterial(overlayList);
    return result;
}

}  // namespace TileTerrainBuilder
