// The terrain of one chunk, built from dual-grid tiles: a ground layer (floor and mountain tiles) and an overlay
// layer (desert, snow and lava patches just above the floor, with small rocks along their borders), each combined
// into one mesh with one sub-mesh per material. Also the tile sets and visual settings that the tiles come from.
// Rule: the result depends only on the seed, the fields and the chunk's origin, so neighbouring chunks share their
// border corners and meet without seams, and a rebuilt chunk is identical.
#pragma once

#include <array>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "Engine/Core/DualGrid.h"
#include "Engine/Core/Math.h"
#include "Engine/Render/Mesh.h"

class Material;
class BiomeField;
class MountainField;
class ZoneWallField;
struct WorldConfig;
enum class BiomeType;

// One tile of a tile set: a mesh drawn with a material, scaled by its own scale times the cell size. Meshes are
// made for a tile one unit wide, centred on the origin.
struct TerrainTileTemplate {
    std::shared_ptr<const Mesh> mesh;
    std::shared_ptr<const Material> material;
    Vec3 scale{1};
    float rotationOffsetDegrees = 0;  // added to the shape's own rotation
};

// For each of the five dual-grid shapes, the tile drawn for it (a shape may have none: such tiles are left out),
// and a material that replaces the tiles' own when set.
class TerrainTileSet {
public:
    std::array<std::optional<TerrainTileTemplate>, 5> tiles;
    std::shared_ptr<const Material> materialOverride;
    // For the floor's set, the material of a floor tile that a whole mountain tile stands over: the same look,
    // with a cover height (Material::coverHeight) that the renderer leaves it out by. None draws it as any other.
    std::shared_ptr<const Material> coveredMaterial;

    const TerrainTileTemplate* Find(DualGrid::Shape shape) const;

    // Reads a tile-set asset:
    //     {"model": "Models/Terrain/Mountain.glb", "material": "Terrain/Mountain",
    //      "tiles": {"Corner": {"part": "corner", "rotation": 0, "scale": 1}, ...}}
    // Each tile names a part of the model; "materialOverride" and "coveredMaterial" are optional. None, with an
    // error naming the key, for a broken asset.
    static std::shared_ptr<const TerrainTileSet> Load(std::string_view address);
};

// A rock mesh scattered along overlay edges.
struct EdgeRockVariant {
    std::shared_ptr<const Mesh> mesh;
    float sizeNormalizer = 1;
};

// The looks of the world: the six tile sets, the edge rocks and the closed wall-passage templates.
struct WorldVisualConfig {
    std::shared_ptr<const TerrainTileSet> groundTilePreset;
    std::shared_ptr<const TerrainTileSet> mountainTilePreset;
    std::shared_ptr<const TerrainTileSet> snowMountainTilePreset;
    std::shared_ptr<const TerrainTileSet> desertTilePreset;
    std::shared_ptr<const TerrainTileSet> snowTilePreset;
    std::shared_ptr<const TerrainTileSet> lavaTilePreset;
    std::vector<EdgeRockVariant> edgeRockVariants;
    std::string wallPassageRockTemplate;
    std::string wallPassageSnowTemplate;

    // Reads the settings asset; none, with an error, when it or a tile set it names is broken.
    static std::shared_ptr<const WorldVisualConfig> Load(std::string_view address);
};

namespace TileTerrainBuilder {

inline constexpr int DesertRockSalt = 4201;
inline constexpr int SnowRockSalt = 4202;
inline constexpr int LavaRockSalt = 4203;

struct TilePlacement {
    std::shared_ptr<const Mesh> mesh;
    std::shared_ptr<const Material> material;
    Mat4 transform{1};
};

// A layer without tiles has no mesh and no materials.
struct Result {
    std::shared_ptr<Mesh> groundMesh;
    std::vector<std::shared_ptr<const Material>> groundMaterials;
    std::shared_ptr<Mesh> overlayMesh;
    std::vector<std::shared_ptr<const Material>> overlayMaterials;
};

// The chunk's terrain in chunk-local coordinates; chunkOrigin is the chunk's logical world origin.
Result Build(const WorldConfig& config, const BiomeField& biomes, const MountainField& mountains,
             const ZoneWallField* walls, Vec2 chunkOrigin);

enum class Layer { Ground, Overlay };
// One layer of Build's result alone (the other left empty), so that a chunk's two layers can be built on two
// frames; the two layers ask the fields different questions, so building them apart costs nothing more.
Result BuildLayer(Layer layer, const WorldConfig& config, const BiomeField& biomes, const MountainField& mountains,
                  const ZoneWallField* walls, Vec2 chunkOrigin);

// Where a tile of the shape goes from the tile set: false when there is no tile set or it has no tile (or no
// mesh) for the shape. The material is the set's override when it has one.
bool TryGetTilePlacement(const TerrainTileSet* tileSet, const DualGrid::TileShape& shape, int gx, int gz,
                         float cellSize, float height, TilePlacement& placement);

inline bool IsFloor(int, int) { return true; }
BiomeType BiomeAt(const BiomeField& biomes, Vec2 chunkOrigin, float cellSize, int x, int z);

// Appends the rocks of one partial overlay tile (code 1..14) to the list.
void ScatterEdgeRocks(const WorldConfig& config, int worldGx, int worldGz, int localGx, int localGz, int code,
                      float cellSize, float groundHeight, const std::shared_ptr<const Material>& material,
                      std::vector<TilePlacement>& list, int salt);

// The side of the square cells that a material with a solid twin is split into, in chunk units: one tile of the
// shipped world. Cells of 16 and 32 m kept the discard on most of the cliffs around the vehicle, whose boxes reach
// down to the ground it stands on.
inline constexpr float OpeningCellSize = 8;

// Joins the placements into one mesh named "TileTerrain_Combined" with one sub-mesh per material, in the order in
// which each material first appears, and for a material with a solid twin (a cliff's, which opens where it hides
// the vehicle) or a cover height (the floor under rock, shown only where the opening takes the rock away) one
// sub-mesh per cell of OpeningCellSize that its placements stand in, by their origins; the materials list names
// each sub-mesh's. None for an empty list.
std::pair<std::shared_ptr<Mesh>, std::vector<std::shared_ptr<const Material>>> CombineByMaterial(
    const std::vector<TilePlacement>& list);

}  // namespace TileTerrainBuilder
