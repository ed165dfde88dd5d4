/*
 * Builds a whole generated world from a seed and paints it as a top-down picture with a text
 * legend, to judge world generation by eye. At start it loads the config and catalogs and
 * generates once; the button generates again with the typed seed. Generate replaces the world,
 * then paints terrain, resource markers, zone rings and wall passages into one RGB buffer, uploads
 * it as a texture and rewrites the legend. The painting methods read the world without checking
 * it, so they may run only after a successful build.
 */
#include "App/Debug/MapGenTestHarness.h"

#include <nlohmann/json.hpp>

#include <cmath>

#include "Engine/Assets/AssetPaths.h"
#include "Engine/Core/Format.h"
#include "Engine/Core/Log.h"
#include "Engine/Scene/SceneObject.h"
#include "Engine/Ui/Control.h"
#include "Engine/Ui/Graphic.h"
#include "Engine/Ui/InputField.h"
#include "Engine/Ui/Label.h"
#include "Game/Chunks/DetailTemplates.h"
#include "Game/WorldGen/ChunkGenerator.h"
#include "Game/WorldGen/GeneratedWorld.h"
#include "Game/WorldGen/WorldConfigJsonLoader.h"
#include "Game/WorldGen/WorldCoordUtils.h"
#include "Game/WorldGen/WorldDetailPlacer.h"
#include "Game/WorldGen/ZoneCatalog.h"
#include "GameCore/BalanceResources.h"
#include "GameCore/GameConfig.h"
#include "Vantle/Core/EnumUtils.h"

REGISTER_COMPONENT(MapGenTestHarness);

namespace {

uint8_t Channel(float value) { return static_cast<uint8_t>(std::nearbyint(std::clamp(value, 0.0f, 1.0f) * 255)); }

const char* RingName(WallRing ring) { return ring == WallRing::Inner ? "Inner" : "Outer"; }

const char* FaceName(WallFace face) {
    switch (face) {
        case WallFace::North: return "North";
        case WallFace::South: return "South";
        case WallFace::East: return "East";
        case WallFace::West: return "West";
    }
    // Reached only by a value outside the four named faces.
    return "?";
}

// Pixels are RGB, three bytes each.
void SetPixel(std::vector<uint8_t>& pixels, int index, Color color) {
    size_t at = size_t(index) * 3;
    pixels[at] = Channel(color.r);
    pixels[at + 1] = Channel(color.g);
    pixels[at + 2] = Channel(color.b);
}

// The pixel array runs from the world's z = 0 upward, so its first row becomes the texture's bottom row (textures
// run from the top down) and north is up. The texture is RGBA, as the renderer takes it; every alpha is 255.
void Upload(Texture& texture, const std::vector<uint8_t>& rgb) {
    int width = texture.Width(), height = texture.Height();
    std::vector<uint8_t> rgba(static_cast<size_t>(width) * height * 4, 255);
    // Rows are mirrored: in a texture of height 4, buffer row 0 goes to texture row 3 and row 3 to
    // row 0. The inner loop copies three channels and leaves the fourth at its initial 255.
    for (int row = 0; row < height; ++row)
        for (int x = 0; x < width; ++x)
            for (int c = 0; c < 3; ++c) rgba[((height - 1 - row) * width + x) * 4 + c] = rgb[(row * width + x) * 3 + c];
    texture.Write({0, 0, width, height}, rgba);
}

// Nearest filtering keeps each sample a sharp square when the picture is enlarged, and clamping
// keeps one edge of the map from bleeding into the opposite one.
Texture MakeTexture(int resolution) {
    Texture texture(resolution, resolution);
    texture.filter = TextureFilter::Nearest;
    texture.wrap = TextureWrap::Clamp;
    return texture;
}

}  // namespace

// Defined here, where the types held by unique_ptr are complete, as deleting them requires.
MapGenTestHarness::MapGenTestHarness() = default;
MapGenTestHarness::~MapGenTestHarness() = default;

void MapGenTestHarness::Describe(Fields& fields) {
    fields("mapImage", mapImage)("biomeOnlyImage", biomeOnlyImage)("legendText", legendText)(
        "seedInputField", seedInputField)("regenerateButton", regenerateButton)("textureResolution", textureResolution)(
        "chunksToScanForMarkers", chunksToScanForMarkers)("zoneCatalogDocument", zoneCatalogDocument);
}

// The legend names these colours in fixed text, so a change here needs one in UpdateLegend too.
// The default green covers each biome not listed, which the legend calls Earth.
Color MapGenTestHarness::BiomeColor(int biome) {
    switch (static_cast<BiomeType>(biome)) {
        case BiomeType::Desert: return {0.85f, 0.72f, 0.35f, 1};
        case BiomeType::Snow: return {0.85f, 0.92f, 1.0f, 1};
        case BiomeType::Lava: return {0.85f, 0.22f, 0.05f, 1};
        default: return {0.32f, 0.52f, 0.24f, 1};
    }
}

// The three gems share one colour, the legend's "crystal". Types not listed fall to orange, which
// the legend describes as metal.
Color MapGenTestHarness::MarkerColor(int resourceType) {
    switch (static_cast<GameResourceType>(resourceType)) {
        case GameResourceType::Sapphire:
        case GameResourceType::Ruby:
        case GameResourceType::Emerald: return {1.0f, 0.1f, 0.85f, 1};
        case GameResourceType::Water: return {0.1f, 0.9f, 1.0f, 1};
        case GameResourceType::Volcanite: return {1.0f, 0.95f, 0.1f, 1};
        default: return {1.0f, 0.5f, 0.05f, 1};
    }
}

// Magenta is the mark of a zone type without a colour of its own; the legend doesn't list it.
Color MapGenTestHarness::ZoneColor(int zoneType) {
    switch (static_cast<ZoneType>(zoneType)) {
        case ZoneType::Outpost: return {1.0f, 1.0f, 1.0f, 1};
        case ZoneType::Mine: return {0.7f, 0.5f, 0.2f, 1};
        case ZoneType::Ufo: return {0.2f, 0.9f, 0.9f, 1};
        default: return {1.0f, 0.0f, 1.0f, 1};
    }
}

// Reads the document again on each call and gives nullopt when there is none, because no default
// is supplied.
std::optional<WorldConfig> MapGenTestHarness::LoadConfig() const {
    FolderBalanceResources resources(AssetPaths::Root());
    return WorldConfigJsonLoader().LoadOrDefault(resources, GameConfigExtensions::BalancePath(nullptr, "WorldConfig"),
                                                 std::nullopt);
}

void MapGenTestHarness::OnStart() {
    // Kept as the reference for the default seed and as the fallback config. When it is missing,
    // Generate logs an error and paints nothing.
    if (auto config = LoadConfig()) sourceConfig = std::make_unique<WorldConfig>(*config);
    FolderBalanceResources resources(AssetPaths::Root());
    if (auto zones = ZoneCatalogJsonLoader().LoadOrDefault(
            resources, GameConfigExtensions::BalancePath(nullptr, zoneCatalogDocument), std::nullopt))
        zoneCatalog = std::make_unique<ZoneCatalog>(*zones);
    // A catalog that is already set is kept. When loading fails the pointer stays null, and
    // Generate passes that null on.
    if (!detailCatalog)
        if (auto details = WorldDetailCatalog::Load(WorldDetailPlacer::CatalogAddress))
            detailCatalog = std::make_unique<WorldDetailCatalog>(std::move(*details));
    if (Button* button = regenerateButton.Get())
        button->onClick.Subscribe(this, &MapGenTestHarness::OnRegenerateClicked);
    if (InputField* field = seedInputField.Get(); field && sourceConfig)
        field->SetText(std::to_string(sourceConfig->worldSeed), false);
    Generate(sourceConfig ? sourceConfig->worldSeed : 0);
}

void MapGenTestHarness::OnRegenerateClicked() {
    int typed = sourceConfig ? sourceConfig->worldSeed : 0;
    if (InputField* field = seedInputField.Get()) {
        const std::string& text = field->Text();
        // With a seed field present, text that is not a whole 32-bit number means seed 0. The
        // config's seed is used only when there is no field.
        typed = 0;
        try {
            size_t used = 0;
            long value = std::stol(text, &used, 10);
            // The whole text must be consumed: "12abc" stops after two characters and gives 0,
            // while "-5" gives -5. The range check is needed where long is wider than int, so
            // "3000000000" also gives 0.
            if (used == text.size() && value >= INT32_MIN && value <= INT32_MAX) typed = static_cast<int>(value);
        } catch (const std::exception&) {
        }
    }
    Generate(typed);
}

void MapGenTestHarness::Generate(int newSeed) {
    if (!sourceConfig) {
        Log::Error("MapGenTestHarness: no WorldConfig found (Resources/Balance/Dravik/WorldConfig.json).");
        return;
    }
    GeneratedWorld::Inputs inputs;
    // A fresh copy of the document, so that the source config stays as read.
    inputs.config = LoadConfig().value_or(*sourceConfig);
    inputs.config.worldSeed = newSeed;
    // The build gets plain pointers; the harness keeps owning both catalogs, and either may be
    // null.
    inputs.zoneCatalog = zoneCatalog.get();
    inputs.detailCatalog = detailCatalog.get();
    inputs.loadTemplate = DetailTemplates::Load;
    try {
        world = GeneratedWorld::Build(std::move(inputs));
    } catch (const std::exception& e) {
        Log::Error("MapGenTestHarness: generation failed for seed {}: {}", newSeed, e.what());
        // After a failed build there is no world, while the picture, the legend and the stored
        // seed remain those of the last success.
        world.reset();
        return;
    }
    seed = newSeed;
    PaintMap();
    UpdateLegend();
}

// Samples the world once per pixel. Later checks override earlier ones: a mountain darkens its
// biome's colour, and a wall replaces whatever was there.
void MapGenTestHarness::PaintTerrain(std::vector<uint8_t>& pixels) const {
    int resolution = textureResolution;
    float worldSize = static_cast<float>(world->config.WorldSize());
    pixels.assign(static_cast<size_t>(resolution) * resolution * 3, 0);
    for (int i = 0; i < resolution; ++i) {
        for (int j = 0; j < resolution; ++j) {
            // The half steps sample the middle of each pixel. With 500 pixels over a world of
            // 1000, pixel 0 reads position 1 and pixel 499 reads position 999, so no sample lies
            // on the world's edge.
            Vec2 position{(j + 0.5f) / resolution * worldSize, (i + 0.5f) / resolution * worldSize};
            Color color = BiomeColor(static_cast<int>(world->biomes->Sample(position)));
            // Scaling the biome's colour keeps the biome recognisable under the mountain: desert
            // red falls from 0.85 to about 0.38.
            if (world->mountains->BlocksMovement(position))
                color = {color.r * 0.45f, color.g * 0.45f, color.b * 0.45f, 1};
            if (world->walls && world->walls->IsWall(position)) color = WallColor;
            SetPixel(pixels, j + i * resolution, color);
        }
    }
}

void MapGenTestHarness::PaintMap() {
    // The texture is made on first use and again when the resolution changes. Comparing the width
    // is enough, as MakeTexture makes squares.
    if (!hasTexture || texture.Width() != textureResolution) {
        texture = MakeTexture(textureResolution);
        hasTexture = true;
        // The image points at the member itself, so later repaints and a new texture assigned to
        // that member need no new pointer, but the harness must outlive the image's use of it.
        if (RawImage* image = mapImage.Get()) image->runtimeTexture = &texture;
    }
    std::vector<uint8_t> terrain;
    PaintTerrain(terrain);
    // The overlays are drawn on a copy. The untouched terrain goes to the second picture, which
    // thus shows mountains and walls but no markers or rings.
    mapPixels = terrain;
    PaintResourceMarkers();
    PaintZones();
    // Drawn last, so that passage markers lie on top of resource markers and zone rings.
    PaintWallPassages();
    Upload(texture, mapPixels);
    PaintBiomeOnlyMap(terrain);
}

// Does nothing without a second image, so neither a texture nor an upload is spent on it.
void MapGenTestHarness::PaintBiomeOnlyMap(const std::vector<uint8_t>& pixels) {
    RawImage* image = biomeOnlyImage.Get();
    if (!image) return;
    if (!hasBiomeOnlyTexture || biomeOnlyTexture.Width() != textureResolution) {
        biomeOnlyTexture = MakeTexture(textureResolution);
        hasBiomeOnlyTexture = true;
        image->runtimeTexture = &biomeOnlyTexture;
    }
    Upload(biomeOnlyTexture, pixels);
}

void MapGenTestHarness::PaintResourceMarkers() {
    const WorldConfig& config = world->config;
    // The scan is a square around the middle of the world, as generating each chunk costs time.
    // With 20 chunks per side and 8 to scan, center is 10 and half is 4, so chunks 6 to 13 are
    // generated, 64 in all. Both divisions round down, so an odd count of 7 scans 6 per side.
    int center = config.worldSizeInChunks / 2, half = chunksToScanForMarkers / 2;
    ChunkGenerator::Inputs inputs{.config = config,
                                  .densityField = *world->density,
                                  .mountainField = *world->mountains,
                                  .zones = &world->zones,
                                  .zoneWallField = nullptr,
                                  .worldDetails = &world->details,
                                  .maxVisibleTypeTier = 3,
                                  .aliensRetreated = false};
    for (int z = center - half; z < center + half; ++z) {
        for (int x = center - half; x < center + half; ++x) {
            ChunkData chunk = ChunkGenerator::Generate(inputs, {x, z}, nullptr, nullptr, nullptr);
            // Points are stored relative to their chunk's corner. For chunk (3, 2) of size 32, a
            // local point (5, 7) lies at (101, 71) in the world.
            Vec2 origin{static_cast<float>(x * config.chunkSize), static_cast<float>(z * config.chunkSize)};
            for (const ResourcePointData& point : chunk.resourcePoints())
                DrawMarker(point.localPosition + origin, MarkerColor(static_cast<int>(point.type)), 2);
        }
    }
}

void MapGenTestHarness::PaintZones() {
    for (const PlacedZone& zone : world->zones)
        DrawRing(zone.position, zone.radius, ZoneColor(static_cast<int>(zone.type)));
}

void MapGenTestHarness::PaintWallPassages() {
    // A world may be built without walls, and then has no passages to mark.
    if (!world->walls) return;
    for (const WallPassageInfo& passage : world->walls->Passages()) DrawMarker(passage.worldPosition, PassageColor, 3);
}

// Draws a filled square with sides of 2 * radius + 1 pixels, so radius 2 gives 5 by 5. The
// position is in world units but the radius is in pixels, which keeps markers the same size at any
// world size.
void MapGenTestHarness::DrawMarker(Vec2 worldPosition, Color color, int radius) {
    int resolution = textureResolution;
    float worldSize = static_cast<float>(world->config.WorldSize());
    // With a world of 1000 and 500 pixels, x = 250 gives column 125, and radius 2 covers columns
    // 123 to 127. The vector's y is the world's z.
    int cx = static_cast<int>(std::nearbyint(worldPosition.x / worldSize * resolution));
    int cz = static_cast<int>(std::nearbyint(worldPosition.y / worldSize * resolution));
    for (int dz = -radius; dz <= radius; ++dz) {
        for (int dx = -radius; dx <= radius; ++dx) {
            int px = cx + dx, pz = cz + dz;
            // Pixels past an edge are dropped, not carried to the other side. A position of 1000
            // in that example rounds to column 500, outside the texture, yet its square still
            // fills columns 498 and 499.
            if (px < 0 || pz < 0 || px >= resolution || pz >= resolution) continue;
            SetPixel(mapPixels, px + pz * resolution, color);
        }
    }
}

// Places 64 small squares, 5.625 degrees apart. Each is 3 pixels wide, so they join into a closed
// line up to a radius of about 30 pixels and look dotted beyond that.
void MapGenTestHarness::DrawRing(Vec2 worldCenter, float worldRadius, Color color) {
    float worldSize = static_cast<float>(world->config.WorldSize());
    for (int k = 0; k < 64; ++k) {
        float angle = k * 2 * Math::Pi / 64;
        Vec2 position = worldCenter + Vec2{std::cos(angle), std::sin(angle)} * worldRadius;
        // Zones near an edge give points outside the world, which DrawMarker would drop, so each
        // point goes through Wrap first.
        DrawMarker(WorldCoordUtils::Wrap(position, worldSize), color, 1);
    }
}

// Rebuilds the whole text from the world's own config, so the numbers shown are those the picture
// was made with. Without a label nothing is composed.
void MapGenTestHarness::UpdateLegend() {
    Label* legend = legendText.Get();
    if (!legend) return;
    const WorldConfig& c = world->config;
    std::string text;
    // Each call ends its line with a break, so an empty string makes a blank line between
    // sections.
    auto line = [&](const std::string& value) { text += value + "\n"; };
    using TextFormat::ApplyOr;
    line(ApplyOr("seed={0}   worldSize={1}m ({2}x{3} chunks of {4}m)", seed, c.WorldSize(), c.worldSizeInChunks,
                 c.worldSizeInChunks, c.chunkSize));
    line(
        ApplyOr("desertBiomeChance={0:0.00}   lavaBiomeChance={1:0.00}   snowBiomeLatitudeFraction={2:0.00}   "
                "biomeCellSize={3}",
                c.desertBiomeChance, c.lavaBiomeChance, c.snowBiomeLatitudeFraction, c.biomeCellSize));
    line(
        ApplyOr("mountainThreshold={0:0.00}   resourceDensityThreshold={1:0.00}   crystalDensityThreshold={2:0.00}   "
                "iceDensityThreshold={3:0.00}   volcaniteDensityThreshold={4:0.00}",
                c.mountainThreshold, c.resourceDensityThreshold, c.crystalDensityThreshold, c.iceDensityThreshold,
                c.volcaniteDensityThreshold));
    line("");
    line("Biome: green=Earth, tan=Desert, white=Snow, red=Lava, darkened=Mountain");
    line(
        "Resource markers (actual ChunkGenerator output, center chunks only): orange=metal, magenta=crystal, "
        "cyan=Water, yellow=Volcanite");
    line("Zone rings: white=Outpost, tan=Mine, cyan=Ufo (none inside should ever show a resource marker)");
    line("Zone dividing walls: blue=wall ring, green=passage gap (landscape-gen pass - see ZoneWallField)");
    // One line per zone, with "?" for a type that has no name; the vector's y is printed as the
    // second coordinate.
    for (const PlacedZone& zone : world->zones)
        line(ApplyOr("  {0} ({1}): pos=({2:0}, {3:0})  radius={4:0}", zone.id,
                     std::string(EnumUtils::NameOf(zone.type).value_or("?")), zone.position.x, zone.position.y,
                     zone.radius));
    line("");
    line(
        ApplyOr("innerWallHalfExtent={0:0}   outerWallLatitudeFraction={1:0.00}   "
                "outerWallLongitudeFraction={2:0.00}   wallThickness={3:0}   wallPassageHalfWidth={4:0}",
                c.innerWallHalfExtent, c.outerWallLatitudeFraction, c.outerWallLongitudeFraction, c.wallThickness,
                c.wallPassageHalfWidth));
    if (world->walls)
        for (const WallPassageInfo& p : world->walls->Passages())
            line(ApplyOr("  {0} wall / {1} passage: pos=({2:0}, {3:0})", RingName(p.ring), FaceName(p.face),
                         p.worldPosition.x, p.worldPosition.y));
    // Removes the break after the last line, which would otherwise leave an empty line at the end
    // of the label.
    if (!text.empty()) text.pop_back();
    legend->SetText(text);
}
