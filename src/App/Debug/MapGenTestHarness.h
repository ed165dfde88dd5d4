// A developer's view of world generation: for a typed seed it builds the world's fields without starting the game
// and paints the whole torus into a texture (biomes, mountains, zone walls, the resource points that chunk
// generation really produces around the centre, zone rings and wall passages), with a legend of the key settings.
// Rule: nothing here runs in the game; it reads the same balance documents as play does.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Engine/Core/Math.h"
#include "Engine/Core/Ref.h"
#include "Engine/Render/Texture.h"
#include "Engine/Scene/Component.h"

class Button;
class GeneratedWorld;
class InputField;
class Label;
class RawImage;
struct WorldConfig;
struct ZoneCatalog;
struct WorldDetailCatalog;

class MapGenTestHarness : public Component {
public:
    MapGenTestHarness();
    ~MapGenTestHarness() override;

    void Describe(Fields& fields) override;

    static constexpr Color WallColor{0.15f, 0.15f, 0.55f, 1};
    static constexpr Color PassageColor{0.2f, 1.0f, 0.2f, 1};
    static Color BiomeColor(int biome);
    static Color MarkerColor(int resourceType);
    static Color ZoneColor(int zoneType);

    // Runs the generation for the seed in the input field (non-numbers give 0).
    void OnRegenerateClicked();
    // Builds the fields for a seed and paints the map and legend.
    void Generate(int seed);

    const GeneratedWorld* World() const { return world.get(); }

    Ref<RawImage> mapImage;
    Ref<RawImage> biomeOnlyImage;
    Ref<Label> legendText;
    Ref<InputField> seedInputField;
    Ref<Button> regenerateButton;
    int textureResolution = 512;
    int chunksToScanForMarkers = 8;
    std::string zoneCatalogDocument = "ZoneCatalog";  // the balance document of the zones to place

protected:
    void OnStart() override;

private:
    void PaintMap();
    void PaintTerrain(std::vector<uint8_t>& pixels) const;
    void PaintResourceMarkers();
    void PaintZones();
    void PaintWallPassages();
    void PaintBiomeOnlyMap(const std::vector<uint8_t>& pixels);
    void DrawMarker(Vec2 worldPosition, Color color, int radius);
    void DrawRing(Vec2 worldCenter, float worldRadius, Color color);
    void UpdateLegend();
    std::optional<WorldConfig> LoadConfig() const;

    std::unique_ptr<WorldConfig> sourceConfig;
    std::unique_ptr<ZoneCatalog> zoneCatalog;
    std::unique_ptr<WorldDetailCatalog> detailCatalog;  // the biome details that chunk generation keeps clear of
    std::unique_ptr<GeneratedWorld> world;
    Texture texture;
    Texture biomeOnlyTexture;
    std::vector<uint8_t> mapPixels;  // RGB, three bytes a pixel
    bool hasTexture = false, hasBiomeOnlyTexture = false;
    int seed = 0;
};
