// dravik-dev world-shot: a picture of the live world at a place, as the player's camera sees it, for judging the
// terrain, the walls and the deposits without playing there. The place is a logical position, the middle of the
// first large patch of a biome, a wall passage, a placed zone, or a deposit of a resource.
#include <CLI/CLI.hpp>
#include <fmt/format.h>

#include <cmath>
#include <memory>
#include <optional>
#include <string>

#include "Dev/Command.h"
#include "Dev/HeadlessEngine.h"
#include "Dev/ShippedWorld.h"
#include "Engine/Assets/AssetPaths.h"
#include "Engine/Core/Log.h"
#include "Engine/Render/Renderer.h"
#include "Engine/Render/SceneRendering.h"
#include "Engine/Runtime/Engine.h"
#include "Engine/Scene/SceneObject.h"
#include "Game/Chunks/ChunkStreamingService.h"
#include "Game/Resources/ResourcePointView.h"
#include "Game/WorldGen/GeneratedWorld.h"
#include "Game/WorldGen/TileTerrainBuilder.h"
#include "Game/WorldGen/WorldCoordUtils.h"
#include "Game/WorldGen/WorldOrigin.h"
#include "Game/WorldGen/WorldPositionAnchor.h"
#include "Vantle/Engine/AddressedAssetProvider.h"
#include "Vantle/Engine/ViewsPool.h"

namespace {

// Empty strings, an empty `at` and a passage of -1 mean that way of choosing the place was not
// asked for. `nth` counts from zero and applies to the biome, resource and detail searches only,
// so 0 is the first match and 2 the third.
struct ShotArguments {
    std::string out;
    std::string assets = AssetPaths::DefaultRoot().string();
    std::string window = "540x960";
    std::vector<float> at;
    std::string biome;
    std::string resource;
    std::string detail;
    std::string zone;
    int passage = -1;
    int nth = 0;
    float height = 34;
    float back = 24;
    float seconds = 1;
};

// The n-th corner (in row order on a coarse grid) whose whole neighbourhood shows the biome, mountains included.
std::optional<Vec2> FindBiome(const GeneratedWorld& world, const std::string& name, int nth) {
    const WorldConfig& config = world.config;
    float size = static_cast<float>(config.WorldSize());
    auto matches = [&](Vec2 p) {
        // Mountains are tested on grid corners instead of by a neighbourhood of samples. The
        // corner must be mountain while the one three steps further along +z is not, so the place
        // lies near that edge of a mountain and not deep inside it. Plain "mountain" accepts any
        // biome under the rock except snow.
        if (name == "mountain" || name == "snowmountain") {
            int gx = static_cast<int>(p.x / config.tileCellSize), gz = static_cast<int>(p.y / config.tileCellSize);
            if (!world.mountains->IsMountain(gx, gz) || world.mountains->IsMountain(gx, gz + 3)) return false;
            bool snowy = world.biomes->Sample(p) == BiomeType::Snow;
            return (name == "snowmountain") == snowy;
        }
        // Any name not listed here, "ground" included, searches for Earth.
        BiomeType want = name == "desert" ? BiomeType::Desert
                         : name == "snow" ? BiomeType::Snow
                         : name == "lava" ? BiomeType::Lava
                                          : BiomeType::Earth;
        // Lava comes in small pools; the other biomes in wide stretches.
        float reach = want == BiomeType::Lava ? 4.0f : 24.0f;
        // Five steps each way make 25 samples: -24, -12, 0, 12 and 24 for the wide biomes, -4 to 4
        // in steps of 2 for lava. One sample of another biome rejects the place.
        for (float dz = -reach; dz <= reach; dz += reach / 2)
            for (float dx = -reach; dx <= reach; dx += reach / 2) {
                // The search starts 8 units from the border and reaches up to 24, so samples can
                // fall outside the world, as at 8 - 24 = -16. Wrapping brings them back in from
                // the opposite side.
                Vec2 q = WorldCoordUtils::Wrap(Vec2{p.x + dx, p.y + dz}, size);
                if (world.biomes->SampleVisible(q, &*world.mountains) != want) return false;
            }
        return true;
    };
    // `nth` is lowered only when a place matches, because && skips the decrement otherwise. With
    // nth = 2 the first two matches lower it to 0 and the third is returned.
    for (float z = 8; z < size; z += 16)
        for (float x = 8; x < size; x += 16)
            if (matches({x, z}) && nth-- == 0) return Vec2{x, z};
    return std::nullopt;
}

// The n-th placed detail of the story kind, in placement order.
std::optional<Vec2> FindDetail(const GeneratedWorld& world, const std::string& kind, int nth) {
    for (const auto& detail : world.details)
        if (detail.storyKind == kind && nth-- == 0) return detail.position;
    return std::nullopt;
}

// The n-th site of the resource, in the order the layout lists its sites, as a logical position.
// Sites without points and those that need the second region opened are passed over and do not
// count towards n. An unknown resource name or a world without a layout gives no place.
std::optional<Vec2> FindResource(const GeneratedWorld& world, const std::string& name, int nth) {
    auto type = ParseResourceType(name);
    if (!type || !world.layout) return std::nullopt;
    for (const auto& [id, site] : world.layout->Sites()) {
        if (site->type != *type || site->points.empty() || site->requiresSecondRegionOpened) continue;
        // Matches before the wanted one only lower the counter. Once it is used up, a site that no
        // chunk lists does not end the search: the next matching site is tried.
        if (nth-- > 0) continue;
        // Sites keep chunk-local centres; the chunk is found from the site's points.
        for (int cz = 0; cz < world.config.worldSizeInChunks; ++cz)
            for (int cx = 0; cx < world.config.worldSizeInChunks; ++cx)
                for (const auto& spot : world.layout->Chunk({cx, cz}, nullptr))
                    if (spot->id == id)
                        return Vec2{static_cast<float>(cx * world.config.chunkSize) + spot->localCenter.x,
                                    static_cast<float>(cz * world.config.chunkSize) + spot->localCenter.y};
    }
    return std::nullopt;
}

// The shipped world, generated as a new game does, with its layout and balance fixed for streaming.
std::unique_ptr<GeneratedWorld> GenerateWorld(const ShotArguments& args) {
    ShippedWorld shipped = GenerateShippedWorld(args.assets);
    // Shoot catches this and turns it into a message and exit code 1.
    if (!shipped.world) throw std::runtime_error("no world configuration");
    fmt::print("world-shot: the world generated in {:.0f} ms\n", shipped.milliseconds);
    std::unique_ptr<GeneratedWorld> world = std::move(shipped.world);
    world->config.fixedLayout = world->layout;
    world->config.fixedBalance = shipped.balance;
    world->config.visual = WorldVisualConfig::Load("Resources/WorldVisualConfig");
    return world;
}

// The place the arguments ask for; the last of the ways given wins.
std::optional<Vec2> TargetOf(const GeneratedWorld& world, const ShotArguments& args) {
    std::optional<Vec2> target;
    // The later searches assign their result even when they find nothing, so a failed biome,
    // resource or detail search clears a place given before it. An unknown zone id or a passage
    // index out of range leaves the earlier place standing.
    if (args.at.size() == 2) target = Vec2{args.at[0], args.at[1]};
    if (!args.biome.empty()) target = FindBiome(world, args.biome, args.nth);
    if (!args.resource.empty()) target = FindResource(world, args.resource, args.nth);
    if (!args.detail.empty()) target = FindDetail(world, args.detail, args.nth);
    if (!args.zone.empty())
        for (const auto& zone : world.zones)
            if (zone.id == args.zone) target = zone.position;
    // The -1 default fails the first test, so the walls are not touched unless a passage was asked
    // for.
    if (args.passage >= 0 && args.passage < static_cast<int>(world.walls->Passages().size()))
        target = world.walls->Passages()[args.passage].worldPosition;
    return target;
}

// Every loaded chunk hands its pooled views back, before the pool goes.
void ReleaseChunkViews(const WorldConfig& config, ChunkStreamingService& streaming) {
    for (int cz = 0; cz < config.worldSizeInChunks; ++cz)
        for (int cx = 0; cx < config.worldSizeInChunks; ++cx)
            if (ChunkView* chunk = streaming.TryGetLoadedChunk({cx, cz})) {
                // Chunks that are not loaded give null and are skipped, so the whole world can be
                // walked without knowing which chunks the focus brought in.
                chunk->ReleaseAllEnemies();
                chunk->ReleaseAllResourcePoints();
                chunk->ReleaseAllWallPassages();
                chunk->ReleaseAllSpotHuds();
            }
}

// Runs the whole shot: start the engine, generate the world, stream the chunks round the place,
// aim the camera, save the frame and take everything down. It returns 0 only when the picture was
// written, or the start's own status when the engine does not start.
int Shoot(const ShotArguments& args) {
    if (auto status = HeadlessEngine::Start("world-shot", args.assets, args.window)) return *status;
    // Failure is assumed until the last step of the try block, so an exception from any step
    // leaves exit code 1.
    int result = 1;
    try {
        auto world = GenerateWorld(args);
        std::optional<Vec2> target = TargetOf(*world, args);
        if (!target) throw std::runtime_error("no such place in this world");
        fmt::print("world-shot: looking at ({:.0f}, {:.0f})\n", target->x, target->y);

        // The world origin starts at the target, and the callback passes its offset to the shaders
        // as a global vector.
        WorldOriginService origin(world->config, *target, [](Vec4 offset) {
            Engine::GetRenderer().SetGlobalVector("_WorldOriginOffset", offset);
        });
        SceneObject* focusObject = SceneObject::Create("Focus");
        auto& focus = focusObject->AddComponent<WorldPositionAnchor>();
        focus.Bind(origin);
        // Logical positions are flat, so the y of the Vec2 becomes z here.
        focus.SetLogicalPosition({target->x, 0, target->y});

        AddressedAssetProvider provider;
        ViewsPool pool(&provider);
        SceneObject* camera = SceneObject::Create("Camera");
        camera->AddComponent<CameraView>().fieldOfView = 40;
        SceneObject* sun = SceneObject::Create("Sun");
        sun->SetLocalEulerAngles({45, -35, 0});
        sun->AddComponent<SunLight>();

        SceneObject* streamingObject = SceneObject::Create("ChunkStreaming");
        auto& streaming = streamingObject->AddComponent<ChunkStreamingService>();
        GeneratedWorld& built = *world;
        // The fields are dereferenced just below to take their addresses, so each must be present
        // first.
        if (!built.biomes || !built.density || !built.mountains || !built.walls || !built.lava)
            throw std::runtime_error("the generated world lacks a field");
        // The inputs are mostly pointers into the world and to locals of this block, so these must
        // stay alive and in place for as long as frames run with the streaming service.
        ChunkStreamingService::Inputs inputs{&built.config,     &origin,       nullptr, &*built.biomes, &*built.density,
                                             &*built.mountains, &*built.walls, &focus,  &built.zones,   &built.details};
        inputs.chunkServices.lavaField = &*built.lava;
        inputs.chunkServices.viewsPool = &pool;
        streaming.Init(inputs);
        // Streaming advances with the frames. The wait ends as soon as the area round the focus is
        // loaded, and after 30 frames at the latest; the picture is then taken with whatever has
        // loaded.
        for (int i = 0; i < 30 && !streaming.IsFocusAreaLoaded(); ++i) Engine::RunFrame();

        // The camera is placed from the anchor's scene position and not from `target`, which is a
        // logical position and need not equal the scene position under a moved origin.
        Vec3 at = focusObject->Position();
        // The downward angle that points the camera at the place from `height` above and `back`
        // behind it. The defaults 34 and 24 give atan2(34, 24), about 54.8 degrees. Changing
        // either value keeps the place in the centre.
        float pitch = std::atan2(args.height, args.back) * 180.0f / Math::Pi;
        camera->SetPosition({at.x, at.y + args.height, at.z - args.back});
        camera->SetLocalEulerAngles({pitch, 0, 0});
        // Seconds are counted as 30 frames each, rounded down. At least one frame runs even for 0
        // seconds, because the camera has only just been moved and the picture must be drawn from
        // its new pose.
        int frames = std::max(1, static_cast<int>(args.seconds * 30));
        for (int i = 0; i < frames; ++i) Engine::RunFrame();
        if (!HeadlessEngine::SaveFrame(args.out)) throw std::runtime_error("could not write " + args.out);
        const FrameStats& stats = Engine::GetRenderer().Stats();
        fmt::print("world-shot: {} triangles in {} draw calls (shadows: {} in {})\n", stats.triangles, stats.drawCalls,
                   stats.shadowTriangles, stats.shadowDrawCalls);
        // The views must be back in the pool before it is disposed of on the next line.
        ReleaseChunkViews(world->config, streaming);
        pool.Dispose();
        result = 0;
    } catch (const std::exception& e) {
        fmt::print(stderr, "world-shot: {}\n", e.what());
    }
    // Reached after success and after a caught exception alike. The block's locals, such as the
    // pool and the world, are already destroyed by then.
    Engine::Shutdown();
    return result;
}

DevCommand command(
    "world-shot",
    "saves a picture of the live world at a place (a position, a biome, a passage, a deposit or a detail)",
    [](CLI::App& app) {
        // The options bind to references into this object and are filled in when the command line
        // is parsed, after this function has returned. The returned callable shares ownership,
        // which keeps the fields alive until Shoot reads them.
        auto args = std::make_shared<ShotArguments>();
        app.add_option("out", args->out, "the PNG to write")->required();
        app.add_option("--assets", args->assets, "the baked asset folder");
        app.add_option("--window", args->window, "the picture's size, as WIDTHxHEIGHT");
        // Exactly two values are required, so `at` holds either none or a full X Z pair when
        // TargetOf looks at it.
        app.add_option("--at", args->at, "a logical position X Z")->expected(2);
        app.add_option("--biome", args->biome, "ground, desert, snow, lava, mountain or snowmountain");
        app.add_option("--resource", args->resource, "a deposit of the resource (Iron, Gold, ...)");
        app.add_option("--detail", args->detail, "a story detail of the kind (wreck, artifact, ...)");
        app.add_option("--zone", args->zone, "the placed zone of that id (MainOutpost, WorldBossLair1, ...)");
        app.add_option("--passage", args->passage, "the wall passage of that index");
        app.add_option("--nth", args->nth, "the n-th match instead of the first");
        app.add_option("--height", args->height, "the camera's height above the place");
        app.add_option("--back", args->back, "how far behind the place the camera stands");
        app.add_option("--seconds", args->seconds, "how long the world runs before the picture");
        return [args] { return Shoot(*args); };
    });

}  // namespace
