// Turns the fixed world balance into concrete sites on the generated terrain: every deposit with its points and
// guards and every lair with its enemies, for the whole world at once. Cells of 8 units are flood-filled from each
// region's entrances; quotas pick candidates at target depths with seeded tie-breaks.
// Rule: a pure function of the seed, the balance and the world fields, rebuilt identically at every start and
// never saved; saves refer to its site ids, so every step and comparison here is part of the save format.
#pragma once

#include <array>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Game/WorldGen/ChunkData.h"
#include "Game/WorldGen/FixedWorldBalance.h"
#include "Game/WorldGen/WorldDetailPlacer.h"

class BiomeField;
class MountainField;
class ZoneWallField;

class DravikFixedWorldLayout {
public:
    static constexpr float Grid = 8;
    static constexpr float Radius = 6;
    static constexpr float ResourceScatterRadius = 10;
    static constexpr std::array<Vec2, 4> ClearanceSamples{Vec2{-3, -3}, Vec2{3, -3}, Vec2{-3, 3}, Vec2{3, 3}};

    struct Candidate {
        Vec2 position{0, 0};
        DravikRegion region = DravikRegion::First;
        BiomeType biome = BiomeType::Earth;
        float distance = 0;
        float roll = 0;
        bool used = false;
        bool canRepairLava = false;
    };

    struct Inputs {
        const WorldConfig& config;
        std::shared_ptr<const DravikFixedWorldBalance> balance;
        BiomeField& biomes;  // receives the ground patches of repairs
        const MountainField& mountains;
        const ZoneWallField& walls;
        const std::vector<PlacedZone>* zones = nullptr;
        const std::vector<PlacedDetail>* details = nullptr;
    };

    // Builds the whole layout; throws when the balance breaks a rule or the layout is impossible.
    explicit DravikFixedWorldLayout(const Inputs& inputs);

    // Every placed site, by id.
    const std::map<int, std::shared_ptr<const SpotData>>& Sites() const { return sites; }
    int RepairedGroundSites() const { return repairedGroundSites; }
    DravikRegion RegionAt(Vec2 position) const;
    // The enemy level of a region: First 2, Second 4, Ice 7, Sand 8.
    int AmbientLevelAt(Vec2 position) const;
    // The chunk's sites in placement order, each in the generation that the counters give (0 when absent).
    std::vector<std::shared_ptr<const SpotData>> Chunk(ChunkCoord coord, const std::map<int, int>* regenCounters) const;
    // The site in a generation: every point and guard id moved up by 10,000 per generation; throws on overflow.
    std::shared_ptr<SpotData> Regenerate(int siteId, int generation) const;

    // Whether a resource suits a region's biome.
    static bool Suitable(DravikRegion region, GameResourceType resource, BiomeType biome);
    // How deep into its region a deposit kind goes, from its id.
    static float Depth(const std::string& depositId);
    // The point counts of a quota's sites, pairwise summing to twice the average, shuffled.
    std::vector<int> ResourceCounts(int count, int firstSiteId, int average) const;

private:
    struct Cell {
        Vec2 center{0, 0};
        DravikRegion region = DravikRegion::First;
        BiomeType biome = BiomeType::Earth;
        bool open = false;
        int depth = -1;
    };

    void BuildCells();
    void Reach();
    void BuildCandidates();
    void PlaceAll();
    Candidate& Pick(DravikRegion region, std::optional<GameResourceType> resource, bool entrance, float depth,
                    float minDistanceFromCenter);
    Candidate* RepairGround(DravikRegion region, GameResourceType resource, float minDistanceFromCenter);
    bool PlacedResourceBecomesUnsuitable() const;
    void Add(const Candidate& site, GameResourceType type, const DravikFixedDeposit* deposit, bool latent,
             const std::vector<std::string>* guardIds, int cooldown, int resourceCount);
    std::vector<Vec2> ScatterResources(const Candidate& site, Vec2 localCenter, GameResourceType type, int siteId,
                                       int count) const;
    int RolledGuardLevel(const DravikFixedDeposit& deposit, int siteId) const;
    [[noreturn]] void Insufficient(DravikRegion region, std::optional<GameResourceType> resource) const;
    int CellIndex(int column, int row) const;
    float Size() const;

    std::shared_ptr<const DravikFixedWorldBalance> balance;
    std::map<ChunkCoord, std::vector<int>> chunks;  // site ids in placement order
    std::map<int, std::shared_ptr<const SpotData>> sites;
    const WorldConfig& config;
    const ZoneWallField& walls;
    BiomeField& biomes;
    const MountainField& mountains;
    const std::vector<PlacedZone>* zones;
    const std::vector<PlacedDetail>* details;
    std::vector<Vec2> resourcePositions;
    std::vector<GameResourceType> resourceTypes;
    std::vector<DravikRegion> resourceRegions;
    int repairedGroundSites = 0;

    int gridSize = 0;
    std::vector<Cell> cells;
    std::vector<Candidate> candidates;
};
