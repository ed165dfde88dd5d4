// The shipped tile sets drawn through the real renderer: chunks of each biome, seen from the play camera's height.
// The pictures are written beside the test program for a look.
#include <gtest/gtest.h>

#include <fstream>
#include <map>

#include "Engine/Assets/AssetPaths.h"
#include "Engine/Assets/AssetStore.h"
#include "Engine/Render/GpuTest.h"
#include "Engine/Render/Material.h"
#include "Engine/Render/SceneRendering.h"
#include "Game/WorldGen/GeneratedWorld.h"
#include "Game/WorldGen/TileTerrainBuilder.h"
#include "Game/WorldGen/WorldConfig.h"
#include "LogGuard.h"

namespace {

void WritePng(const Image& image, const std::string& file) {
    auto png = image.EncodePng();
    std::ofstream(file, std::ios::binary).write(reinterpret_cast<const char*>(png.data()), std::streamsize(png.size()));
}

}  // namespace

class TileTerrainRender : public GpuTest {
protected:
    void SetUp() override {
        GpuTest::SetUp();
        previousRoot = AssetPaths::Root();
        AssetPaths::SetRoot(DRAVIK_BAKED_ASSETS);
        SceneRendering::Install(*renderer, [] { return Size(); });
        world = GeneratedWorld::Build({WorldConfig{}});
        config = world->config;
        config.visual = WorldVisualConfig::Load("Resources/WorldVisualConfig");
        ASSERT_TRUE(config.visual);
    }
    void TearDown() override {
        SceneRendering::Uninstall();
        AssetPaths::SetRoot(previousRoot);
    }

    TileTerrainBuilder::Result Build(ChunkCoord chunk) const {
        Vec2 origin{float(chunk.x * config.chunkSize), float(chunk.z * config.chunkSize)};
        return TileTerrainBuilder::Build(config, *world->biomes, *world->mountains, &*world->walls, origin);
    }

    // How many corners of the chunk are of each kind, to pick chunks that show a biome.
    int CountCorners(ChunkCoord chunk, const std::function<bool(Vec2, int, int)>& test) const {
        int count = 0, n = config.chunkSize / int(config.tileCellSize);
        for (int x = 0; x <= n; ++x)
            for (int z = 0; z <= n; ++z) {
                int gx = chunk.x * n + x, gz = chunk.z * n + z;
                if (test(Vec2(gx, gz) * config.tileCellSize, gx, gz)) ++count;
            }
        return count;
    }

    // Draws the 3 x 3 chunks around the focus (a logical position) as the play camera sees it, 34 m up and
    // behind, and returns the picture.
    Image Draw(Vec2 focus, const std::string& file, int& triangles, float height = 34) {
        DrawList list;
        triangles = 0;
        int size = config.chunkSize, count = config.worldSizeInChunks;
        int fx = int(std::floor(focus.x / float(size))), fz = int(std::floor(focus.y / float(size)));
        for (int dz = -1; dz <= 1; ++dz)
            for (int dx = -1; dx <= 1; ++dx) {
                ChunkCoord chunk{((fx + dx) % count + count) % count, ((fz + dz) % count + count) % count};
                auto [kept, added] = built.try_emplace({chunk.x, chunk.z});
                if (added) kept->second = Build(chunk);
                // Chunks are placed relative to the focus, so the picture is the same however far out it is.
                Vec3 at{float((fx + dx) * size) - focus.x, 0, float((fz + dz) * size) - focus.y};
                const auto& r = kept->second;
                for (auto [mesh, materials] : {std::pair{r.groundMesh.get(), &r.groundMaterials},
                                               std::pair{r.overlayMesh.get(), &r.overlayMaterials}}) {
                    if (!mesh) continue;
                    triangles += mesh->TriangleCount();
                    for (int i = 0; i < mesh->SubMeshCount(); ++i) {
                        const Material* material = (*materials)[i].get();
                        if (auto it = replaced.find(material); it != replaced.end()) material = it->second;
                        if (!material) continue;
                        list.items.push_back(
                            {mesh, material, Math::TRS(at, Quat(1, 0, 0, 0), Vec3(1)), i, std::nullopt, true});
                    }
                }
            }
        renderer->SetGlobalVector("_WorldOriginOffset", Vec4(focus.x, 0, focus.y, 0));
        Camera camera;
        camera.position = {0, height, -height * 1.1f};
        camera.rotation = Math::Euler(42, 0, 0);
        camera.fieldOfView = 40;
        camera.background = renderer->lighting.fogColor;
        renderer->BeginFrame();
        renderer->Draw(camera, list, Screen());
        Image frame = renderer->Capture(Screen());
        WritePng(frame, file);
        return frame;
    }

    // The border corner of a biome with the most of it nearby, so that both the patch and its edge show.
    Vec2 BorderOf(const std::function<bool(Vec2, int, int)>& test) const {
        std::optional<Vec2> best;
        int bestScore = -1, n = config.WorldSize() / int(config.tileCellSize);
        for (int gz = 0; gz < n; gz += 2)
            for (int gx = 0; gx < n; gx += 2) {
                Vec2 p = Vec2(gx, gz) * config.tileCellSize;
                if (!test(p, gx, gz) || test(p + Vec2(config.tileCellSize, 0), gx + 1, gz)) continue;
                int near = 0;
                for (int dz = -4; dz <= 4; ++dz)
                    for (int dx = -4; dx <= 4; ++dx)
                        near += test((Vec2(gx + dx, gz + dz)) * config.tileCellSize, gx + dx, gz + dz);
                int score = std::min(near, 81 - near + 20);
                if (score > bestScore) bestScore = score, best = p;
            }
        EXPECT_TRUE(best);
        return best.value_or(Vec2(0));
    }

    std::filesystem::path previousRoot;
    std::unique_ptr<GeneratedWorld> world;
    // The chunks Draw has built: one mesh a chunk for the whole test, so that pictures drawn again draw the same
    // meshes in the same order, and where two chunks' tiles meet in one plane the same one shows.
    std::map<std::pair<int, int>, TileTerrainBuilder::Result> built;
    // Materials that Draw puts in place of the chunks' own; none leaves their draws out.
    std::map<const Material*, const Material*> replaced;
    WorldConfig config;
};

TEST_F(TileTerrainRender, EachBiomeDrawsAsGroundWithinTheTriangleBudget) {
    struct Pick {
        std::string name;
        std::function<bool(Vec2, int, int)> test;
    };
    const auto& biomes = *world->biomes;
    const auto& mountains = *world->mountains;
    std::vector<Pick> picks{
        {"Mountains", [&](Vec2, int gx, int gz) { return mountains.IsMountain(gx, gz); }},
        {"Desert", [&](Vec2 p, int, int) { return biomes.Sample(p) == BiomeType::Desert; }},
        {"Snow", [&](Vec2 p, int, int) { return biomes.Sample(p) == BiomeType::Snow; }},
        {"Lava", [&](Vec2 p, int, int) { return biomes.Sample(p) == BiomeType::Lava; }},
    };
    for (const Pick& pick : picks) {
        Vec2 best = BorderOf(pick.test);
        int triangles = 0;
        Image frame = Draw(best, "TileTerrain" + pick.name + ".png", triangles);
        // Nine chunks hold far more than a view shows; each chunk alone stays well under the view's budget.
        EXPECT_LT(triangles, 9 * 30000 / 3) << pick.name;
        // The middle of the picture is ground, not the clear colour.
        Color middle = frame.At(frame.width / 2, frame.height / 2);
        Color clear = renderer->lighting.fogColor;
        EXPECT_GT(std::abs(middle.r - clear.r) + std::abs(middle.b - clear.b), 0.05f) << pick.name;
    }
}

// The cliffs open around the line from the eye to the point the camera follows. They are split into cells, and
// the cells the opening cannot reach draw with the solid twin of the cliffs' shader: the picture is the one the
// opening shader draws everywhere, to the pixel.
TEST_F(TileTerrainRender, CliffsOutOfTheOpeningsReachDrawSolidAndLookTheSame) {
    const auto& mountains = *world->mountains;
    Vec2 focus = BorderOf([&](Vec2, int gx, int gz) { return mountains.IsMountain(gx, gz); });
    auto cliffs = SceneRendering::LoadMaterial("Terrain/Materials/Mountain");
    ASSERT_TRUE(cliffs && cliffs->solidShader && cliffs->shader != cliffs->solidShader);

    // A cliff's sub-mesh stands in one cell.
    auto chunk =
        Build({int(std::floor(focus.x / float(config.chunkSize))), int(std::floor(focus.y / float(config.chunkSize)))});
    ASSERT_TRUE(chunk.groundMesh);
    int cells = 0;
    for (int i = 0; i < chunk.groundMesh->SubMeshCount(); ++i) {
        if (chunk.groundMaterials[size_t(i)] != cliffs) continue;
        Bounds box = chunk.groundMesh->Part(i).bounds;
        ++cells;
        // Tiles reach half a tile past the cell their origin stands in.
        EXPECT_LE(box.Size().x, TileTerrainBuilder::OpeningCellSize + config.tileCellSize + 1e-3f);
        EXPECT_LE(box.Size().z, TileTerrainBuilder::OpeningCellSize + config.tileCellSize + 1e-3f);
    }
    EXPECT_GT(cells, 1);

    int triangles = 0;
    renderer->SetOpening(Vec3(0), 0);
    Image closed = Draw(focus, "TileTerrainOpeningClosed.png", triangles);
    renderer->SetOpening(Vec3(0), 4.5f);
    Image split = Draw(focus, "TileTerrainOpening.png", triangles);
    FrameStats stats = renderer->Stats();
    Material opening = *cliffs;
    opening.solidShader = nullptr;
    replaced[cliffs.get()] = &opening;
    Image whole = Draw(focus, "TileTerrainOpeningEverywhere.png", triangles);
    replaced.clear();

    EXPECT_GT(stats.solidDraws, 0);
    EXPECT_EQ(renderer->Stats().solidDraws, 0);
    ASSERT_EQ(split.pixels.size(), whole.pixels.size());
    size_t differ = 0, opened = 0;
    for (size_t i = 0; i < split.pixels.size(); i += 4) {
        differ += !std::equal(&split.pixels[i], &split.pixels[i] + 4, &whole.pixels[i]);
        opened += !std::equal(&split.pixels[i], &split.pixels[i] + 4, &closed.pixels[i]);
    }
    EXPECT_EQ(differ, 0u);
    EXPECT_GT(opened, 100u) << "the opening shows nothing";
}

// The floor under a whole mountain tile is drawn only where the opening can take the rock away from over it. With
// the opening in any of many places against the cliffs, and closed, the picture is the one with that floor drawn
// everywhere, to the pixel; and somewhere the opening shows it.
TEST_F(TileTerrainRender, TheFloorUnderRockIsDrawnOnlyWhereTheOpeningCanShowIt) {
    const auto& mountains = *world->mountains;
    Vec2 focus = BorderOf([&](Vec2, int gx, int gz) { return mountains.IsMountain(gx, gz); });
    auto covered = SceneRendering::LoadMaterial("Terrain/Materials/CoveredFloor");
    ASSERT_TRUE(covered && covered->coverHeight > 0);
    auto chunk =
        Build({int(std::floor(focus.x / float(config.chunkSize))), int(std::floor(focus.y / float(config.chunkSize)))});
    ASSERT_TRUE(chunk.groundMesh);
    EXPECT_GT(std::count(chunk.groundMaterials.begin(), chunk.groundMaterials.end(), covered), 1)
        << "no floor lies under rock, or the rock stands higher over it than its cover height";

    Material everywhere = *covered;
    everywhere.coverHeight = 0;
    auto draw = [&](const Material* floor, const std::string& file, FrameStats& stats) {
        replaced.clear();
        replaced[covered.get()] = floor;
        int triangles = 0;
        Image frame = Draw(focus, file, triangles);
        stats = renderer->Stats();
        replaced.clear();
        return frame;
    };
    FrameStats left, drawn;
    bool shown = false;
    // The opening closed, then on the ground around the middle of the view and along the line of sight.
    std::vector<Vec4> openings{Vec4(0)};
    for (float x = -16; x <= 16; x += 4)
        for (float z = -12; z <= 12; z += 4) openings.push_back(Vec4(x, 0, z, 4.5f));
    openings.push_back(Vec4(0, 3, 0, 4.5f));
    openings.push_back(Vec4(0, 0, 0, 9.0f));
    for (Vec4 opening : openings) {
        renderer->SetOpening(Vec3(opening), opening.w);
        std::string at = fmt::format("{} {} {} r {}", opening.x, opening.y, opening.z, opening.w);
        Image built = draw(covered.get(), "TileTerrainCovered.png", left);
        Image whole = draw(&everywhere, "TileTerrainCoveredEverywhere.png", drawn);
        EXPECT_EQ(drawn.covered, 0) << at;
        EXPECT_GT(left.covered, 0) << at;
        EXPECT_LT(left.triangles, drawn.triangles) << at;
        ASSERT_EQ(built.pixels.size(), whole.pixels.size());
        size_t differ = 0;
        for (size_t i = 0; i < built.pixels.size(); i += 4)
            differ += !std::equal(&built.pixels[i], &built.pixels[i] + 4, &whole.pixels[i]);
        EXPECT_EQ(differ, 0u) << at;
        if (opening.w > 0 && !shown) {
            FrameStats none;
            shown = draw(nullptr, "TileTerrainCoveredNowhere.png", none).pixels != whole.pixels;
        }
    }
    renderer->SetOpening(Vec3(0), 0);
    EXPECT_TRUE(shown) << "the opening never shows the floor under the rock";
}
