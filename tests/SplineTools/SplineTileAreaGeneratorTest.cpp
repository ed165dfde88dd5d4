/*
 * Checks the paving of a spline's inside with tiles, from the corner code of one cell to the
 * finished meshes. Grid corners inside the boundary form a code for each cell, the code picks a
 * shape and a turn, and the tile set supplies the mesh and material for it. The placed tiles end
 * in one combined mesh with a submesh for each material, beside an optional trigger mesh. Most
 * tests pave with plain quads, so tiles can be counted by their indices.
 */
#include <glm/gtc/matrix_transform.hpp>
#include <gtest/gtest.h>

#include "SplineTestShapes.h"
#include "SplineTools/SplineTileAreaGenerator.h"

namespace Classifier = DualGridTileClassifier;
namespace Gen = SplineTileAreaGenerator;

namespace {

// A flat unit quad centred on the origin, facing up.
std::shared_ptr<const MeshData> UnitQuad() {
    auto mesh = std::make_shared<MeshData>();
    mesh->vertices = {{-0.5f, 0, -0.5f}, {-0.5f, 0, 0.5f}, {0.5f, 0, 0.5f}, {0.5f, 0, -0.5f}};
    // Two triangles make six indices a tile; the index counts expected later rely on it.
    mesh->subMeshes = {{0, 1, 2, 0, 2, 3}};
    mesh->RecalculateNormals();
    return mesh;
}

// A tile set with the same quad for every shape; the edge shape may use its own material.
std::shared_ptr<TileSet> QuadTiles(const std::string& edgeMaterial = "ground") {
    auto tiles = std::make_shared<TileSet>();
    // The keys 1 to 5 are the shape types of the corner table, and type 4 is the straight edge.
    for (int shape = 1; shape <= 5; ++shape)
        tiles->shapes[shape] = {TileTemplate{UnitQuad(), shape == 4 ? edgeMaterial : "ground"}, 0};
    return tiles;
}

}  // namespace

TEST(SplineTileArea, CornerCodesPickTheTableShapesAndTurns) {
    struct Case {
        int config;
        int type;
        float rotation;
    } cases[] = {{15, 5, 0},  {1, 1, 0}, {2, 1, 90},  {8, 1, 180},  {4, 1, 270},  {3, 4, 0}, {10, 4, 90}, {12, 4, 180},
                 {5, 4, 270}, {7, 2, 0}, {11, 2, 90}, {14, 2, 180}, {13, 2, 270}, {9, 3, 0}, {6, 3, 90}};
    // A turn of 90 degrees moves the corner bits from 1 to 2 to 8 to 4 and back to 1. The edge 3
    // (1 + 2) so becomes 10 (2 + 8), then 12 and 5. The cases cover all fifteen codes with at
    // least one corner inside.
    for (const auto& [config, type, rotation] : cases) {
        Classifier::TileShape shape;
        ASSERT_TRUE(Classifier::TryGetShape(config, shape)) << config;
        EXPECT_EQ(shape, (Classifier::TileShape{type, rotation})) << config;
    }
    Classifier::TileShape shape;
    // Code 0 has no corner inside, so the cell gets no tile.
    EXPECT_FALSE(Classifier::TryGetShape(0, shape));
    auto northOnly = [](int, int z) { return z == 1; };
    // The two corners at z = 1 give bits 1 and 2, which makes 3.
    EXPECT_EQ(Classifier::ComputeConfig(northOnly, 0, 0), 3);
}

TEST(SplineTileArea, ATilePlacementStandsAtTheCellCentreTurnedAndScaledByTheCell) {
    TileSet tiles = *QuadTiles();
    // The offset of the tile set adds to the turn of the shape: 90 + 90 gives the 180 checked
    // below.
    tiles.shapes[1].rotationOffset = 90;
    tiles.shapes[1].tile->localScale = {1, 2, 1};
    std::shared_ptr<const MeshData> mesh;
    std::optional<std::string> material;
    Mat4 transform;
    // Cell (2, -1) of size 4 has its centre at x = 2.5 * 4 = 10 and z = -0.5 * 4 = -2; the height
    // 0.5 is not scaled. The template's own scale multiplies the cell size, so y grows by 2 * 4 =
    // 8.
    ASSERT_TRUE(Classifier::TryGetTilePlacement(&tiles, {1, 90}, 2, -1, 4, 0.5f, mesh, material, transform));
    Vec3 centre = Vec3(transform * Vec4(0, 0, 0, 1));
    EXPECT_NEAR(centre.x, 10, 1e-5);
    EXPECT_NEAR(centre.y, 0.5f, 1e-5);
    EXPECT_NEAR(centre.z, -2, 1e-5);
    Vec3 north = Vec3(transform * Vec4(0, 0, 0.25f, 0));  // turned 180 degrees in all
    EXPECT_NEAR(north.z, -1, 1e-5);
    EXPECT_NEAR(Vec3(transform * Vec4(0, 1, 0, 0)).y, 8, 1e-5);

    tiles.materialOverride = "override";
    ASSERT_TRUE(Classifier::TryGetTilePlacement(&tiles, {5, 0}, 0, 0, 1, 0, mesh, material, transform));
    EXPECT_EQ(material, "override");
    // The override is still set here, but it does not stand in for a template that has no
    // material.
    tiles.shapes[5].tile->material.reset();  // a template without a renderer
    EXPECT_FALSE(Classifier::TryGetTilePlacement(&tiles, {5, 0}, 0, 0, 1, 0, mesh, material, transform));
    EXPECT_FALSE(Classifier::TryGetTilePlacement(nullptr, {5, 0}, 0, 0, 1, 0, mesh, material, transform));
}

TEST(SplineTileArea, ASquarePavesFillInsideAndEdgePiecesAroundIt) {
    // The half-unit shift keeps the boundary, at 0.5 and 9.5, away from the grid corners, so no
    // corner falls on an edge where inside and outside are a matter of rounding.
    SplineContainer container = ContainerOf(SquareSpline(9, false, 0.5f, 0.5f));
    SplineTileAreaSettings settings;
    settings.tilePreset = QuadTiles("edge");
    settings.tileCellSize = 1;
    settings.alignToRootTransform = false;
    settings.generateTriggerZone = true;
    Gen::BuildResult result;
    std::string error;
    ASSERT_TRUE(Gen::TryBuildSpline(&container, 0, Mat4{1.0f}, &settings, result, error)) << error;
    EXPECT_TRUE(error.empty());
    // Corner points 1..9 are inside: 8 x 8 fill tiles, 4 x 8 edges, 4 corners; edges come first in no material.
    ASSERT_EQ(result.Materials, (std::vector<std::string>{"ground", "edge"}));
    ASSERT_EQ(result.CombinedMesh.subMeshes.size(), 2u);
    // Fill and corner tiles share the ground material: 68 tiles of 6 indices make 408.
    EXPECT_EQ(result.CombinedMesh.subMeshes[0].size(), (64u + 4u) * 6u);
    EXPECT_EQ(result.CombinedMesh.subMeshes[1].size(), 32u * 6u);
    EXPECT_EQ(result.CombinedMesh.name, "SplineTileArea_0");
    EXPECT_TRUE(result.CombinedMesh.use32BitIndices);
    ASSERT_TRUE(result.TriggerMesh);
    EXPECT_EQ(result.TriggerMesh->name, "SplineTileAreaTrigger_0");
    // The trigger mesh follows the spline, 9 wide, and not the tiles, which reach from 0 to 10.
    EXPECT_NEAR(result.TriggerMesh->bounds.size.x, 9, 1e-3);
}

TEST(SplineTileArea, AWorldGridIsBroughtIntoTheOutputObjectsSpace) {
    // Corner points x = 2 and 4 lie inside in the world, so the tiles span x = 0 .. 6 there.
    SplineContainer container = ContainerOf(SquareSpline(4, false, 0.5f, 0.5f));
    SplineTileAreaSettings settings;
    settings.tilePreset = QuadTiles();
    settings.alignToRootTransform = false;
    Gen::BuildResult result;
    std::string error;
    // The shift of 101 is no multiple of the cell size 2, so a grid in world space and one in the
    // output's space fall on different corners and the two centres differ.
    Mat4 output = glm::translate(Mat4{1.0f}, Vec3{101, 0, 0});
    ASSERT_TRUE(Gen::TryBuildSpline(&container, 0, output, &settings, result, error)) << error;
    EXPECT_NEAR(result.CombinedMesh.bounds.center.x, 3 - 101, 1e-3);
    // Aligned, the grid lies in the output's own frame: there x = -100 and -98 are inside, the tiles span -102 .. -96.
    settings.alignToRootTransform = true;
    ASSERT_TRUE(Gen::TryBuildSpline(&container, 0, output, &settings, result, error)) << error;
    EXPECT_NEAR(result.CombinedMesh.bounds.center.x, -99, 1e-3);
}

TEST(SplineTileArea, BuildFailuresNameTheirCause) {
    struct Case {
        float size;
        float cell;
        bool tiles;
        bool renderers;
        const char* message;
    } cases[] = {
        {10, 2, false, true, "No TilePreset assigned."},
        {10, 0, true, true, ""},
        {30, 0.1f, true, true, "Tile area would need 91204 cells (maximum 65536); increase Tile Cell Size."},
        {10, 2, true, false, "No tiles resolved inside the boundary."},
    };
    // A side of 30 with cells of 0.1 needs 300 cells, and 91204 is 302 x 302, so the grid has one
    // more cell at either end. The same cell size on a side of 10 gives 102 x 102 = 10404, below
    // the maximum.
    for (const auto& [size, cell, tiles, renderers, message] : cases) {
        SplineContainer square = ContainerOf(SquareSpline(size));
        SplineTileAreaSettings settings;
        settings.tileCellSize = cell;
        if (tiles) {
            // Without materials the tile set is present but no tile can be placed, which has to
            // give a message other than the one for a missing set.
            auto set = QuadTiles();
            if (!renderers)
                for (auto& [shape, entry] : set->shapes) entry.tile->material.reset();
            settings.tilePreset = set;
        }
        Gen::BuildResult result;
        std::string error;
        bool built = Gen::TryBuildSpline(&square, 0, Mat4{1.0f}, &settings, result, error);
        if (cell == 0) {
            // The build writes the raised size back through the settings pointer, so the caller
            // sees it.
            EXPECT_EQ(settings.tileCellSize, 0.1f);  // raised before use; the count then allows the build
            EXPECT_TRUE(built) << error;
            continue;
        }
        EXPECT_FALSE(built);
        EXPECT_EQ(error, message);
    }
}

TEST(SplineTileArea, AFailedTriggerMeshStillBuildsTheTiles) {
    // The two diagonals cross at (5, 5).
    SplineContainer bowTie = ContainerOf(PolylineSpline({{0, 0}, {10, 10}, {10, 0}, {0, 10}}, true));
    SplineTileAreaSettings settings;
    settings.tilePreset = QuadTiles();
    settings.tileCellSize = 1;
    settings.generateTriggerZone = true;
    Gen::BuildResult result;
    std::string error;
    // The build returns true and still fills the error text, so success must be read from the
    // return value and not from an empty message.
    EXPECT_TRUE(Gen::TryBuildSpline(&bowTie, 0, Mat4{1.0f}, &settings, result, error));
    EXPECT_EQ(error, "Boundary polygon self-intersects.");
    EXPECT_FALSE(result.TriggerMesh);
    EXPECT_FALSE(result.CombinedMesh.vertices.empty());
}

TEST(SplineTileArea, TheCrossingRuleCountsEdgesToTheRight) {
    PathD square{{0, 0}, {4, 0}, {4, 4}, {0, 4}};
    // From (2, 2) a ray to the right crosses one edge, x = 4, and an odd count means inside. From
    // (5, 2) it crosses none.
    EXPECT_TRUE(Gen::PointInPolygonXZ(square, 2, 2));
    EXPECT_FALSE(Gen::PointInPolygonXZ(square, 5, 2));
    EXPECT_FALSE(Gen::PointInPolygonXZ({}, 0, 0));
}
