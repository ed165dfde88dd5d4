/*
 * Places the resource sites and enemy lairs of the world at construction, from the world seed and
 * the balance record, and later hands them out chunk by chunk. The map is cut into square cells,
 * which are measured by walking distance from the entrances of their region. Cells with enough
 * free ground become candidates, and each quota of the balance takes its sites from that one
 * shared list. When certain resources find no fitting ground, the biome field itself is repainted.
 * A quota that still cannot be met throws, so a finished layout is a complete one. Site lookups
 * return copies with shifted ids.
 */
#include "Game/WorldGen/FixedWorldLayout.h"

#include <fmt/format.h>

#include <algorithm>
#include <cfloat>
#include <climits>
#include <cmath>
#include <deque>
#include <stdexcept>

#include "Game/WorldGen/BiomeField.h"
#include "Game/WorldGen/MountainField.h"
#include "Game/WorldGen/ZoneWallField.h"

namespace {

using WorldRandom::Hash;
using WorldRandom::ObjectSeed;
using WorldRandom::ToFloat01;

// Ids grow with the regeneration count, so a sum beyond the int range throws here instead of
// wrapping round to the id of another object.
int CheckedAdd(int a, int b) {
    int result;
    if (__builtin_add_overflow(a, b, &result))
        throw std::overflow_error("Arithmetic operation resulted in an overflow.");
    return result;
}

int CheckedMultiply(int a, int b) {
    int result;
    if (__builtin_mul_overflow(a, b, &result))
        throw std::overflow_error("Arithmetic operation resulted in an overflow.");
    return result;
}

// A lair has no resource type, so its name is empty and the part after the slash in the message of
// Insufficient stays blank.
std::string TypeName(std::optional<GameResourceType> type) {
    return type ? std::string(ResourceTypeName(*type).value_or("")) : std::string();
}

}  // namespace

// The order of the steps matters. Validate comes before PlaceAll, which dereferences the optional
// lists of the balance without checking them. Reach reads the open flags set by BuildCells, and
// BuildCandidates reads the depths set by Reach.
DravikFixedWorldLayout::DravikFixedWorldLayout(const Inputs& in)
    : balance(in.balance),
      config(in.config),
      walls(in.walls),
      biomes(in.biomes),
      mountains(in.mountains),
      zones(in.zones),
      details(in.details) {
    if (!balance) throw std::logic_error("FixedWorldBalance is required");
    balance->Validate();
    BuildCells();
    Reach();
    BuildCandidates();
    PlaceAll();
}

float DravikFixedWorldLayout::Size() const { return static_cast<float>(config.WorldSize()); }

// Both indices wrap, because the world joins at its edges. In a grid of 100 cells, column -1
// becomes 99, so the neighbour loops need no border checks.
int DravikFixedWorldLayout::CellIndex(int column, int row) const {
    return WorldCoordUtils::Wrap(row, gridSize) * gridSize + WorldCoordUtils::Wrap(column, gridSize);
}

void DravikFixedWorldLayout::BuildCells() {
    // Rounding to the nearest integer keeps a quotient such as 99.9999 from being cut to 99, which
    // would lose a row and a column.
    gridSize = static_cast<int>(std::nearbyint(Size() / Grid));
    cells.resize(static_cast<size_t>(gridSize) * gridSize);
    for (int i = 0; i < static_cast<int>(cells.size()); ++i) {
        Cell& cell = cells[i];
        int column = i % gridSize, row = i / gridSize;
        cell.center = {(static_cast<float>(column) + 0.5f) * Grid, (static_cast<float>(row) + 0.5f) * Grid};
        cell.region = walls.RegionAt(cell.center);
        cell.biome = biomes.SampleVisible(cell.center, &mountains);
        // Lava is never open, so Reach leaves lava cells at depth -1 and BuildCandidates has to
        // derive a depth for them.
        cell.open = !mountains.BlocksMovement(cell.center) && cell.biome != BiomeType::Lava &&
                    !WorldDetailPlacer::OverlapsAny(cell.center, 2, details, Size(), false);
    }
}

// Runs one breadth-first search per region with all its entrances queued at depth 0, so a depth is
// the number of cell steps to the closest entrance: a cell 3 steps from one and 7 from another
// gets 3. Cells that are not reached keep -1.
void DravikFixedWorldLayout::Reach() {
    float size = Size();
    for (DravikRegion region : {DravikRegion::First, DravikRegion::Second, DravikRegion::Ice, DravikRegion::Sand}) {
        std::vector<Vec2> entrances;
        // No passage counts as leading into the first region, so its search starts from the centre
        // of the world.
        if (region == DravikRegion::First) entrances.push_back({size / 2, size / 2});
        for (const auto& passage : walls.Passages()) {
            bool northSouth = passage.face == WallFace::North || passage.face == WallFace::South;
            bool leads = passage.ring == WallRing::Inner ? region == DravikRegion::Second
                         : northSouth                    ? region == DravikRegion::Ice
                                                         : region == DravikRegion::Sand;
            if (leads) entrances.push_back(passage.worldPosition);
        }
        std::deque<int> queue;
        for (Vec2 entrance : entrances) {
            int best = -1;
            float bestDistance = FLT_MAX;
            for (int i = 0; i < static_cast<int>(cells.size()); ++i) {
                if (!cells[i].open || cells[i].region != region) continue;
                float d = WorldCoordUtils::WrapDistanceSquared(cells[i].center, entrance, size);
                if (d < bestDistance) bestDistance = d, best = i;
            }
            // The limit is a squared distance: 2304 is 48 times 48. An entrance with no open cell
            // of its region within 48 units counts as blocked and stops the whole layout.
            if (best < 0 || bestDistance > 2304)
                throw std::logic_error(fmt::format("Fixed world seed {}: blocked entrance to {}", config.worldSeed,
                                                   DravikRegionName(region)));
            // Two entrances may share the same nearest cell, which must be queued only once.
            if (cells[best].depth == -1) {
                cells[best].depth = 0;
                queue.push_back(best);
            }
        }
        while (!queue.empty()) {
            int current = queue.front();
            queue.pop_front();
            int column = current % gridSize, row = current / gridSize;
            const Cell& from = cells[current];
            for (auto [dc, dr] : {std::pair{1, 0}, std::pair{-1, 0}, std::pair{0, 1}, std::pair{0, -1}}) {
                int next = CellIndex(column + dc, row + dr);
                Cell& to = cells[next];
                if (!to.open || to.region != region || to.depth != -1) continue;
                // Two open centres can still have a mountain between them, so the midpoint is
                // tested as well. The delta is the short way across the map edge, which is why the
                // midpoint has to be wrapped back into the world.
                Vec2 half = WorldCoordUtils::WrapDelta(to.center, from.center, size) * 0.5f;
                if (mountains.BlocksMovement(WorldCoordUtils::Wrap(from.center + half, size))) continue;
                to.depth = from.depth + 1;
                queue.push_back(next);
            }
        }
    }
}

// Candidates are stored in cell order, which settles exact ties in Pick. The list must not grow
// after this method, because Pick and RepairGround hand out references and pointers into it.
void DravikFixedWorldLayout::BuildCandidates() {
    float size = Size();
    for (int i = 0; i < static_cast<int>(cells.size()); ++i) {
        Cell& cell = cells[i];
        Vec2 c = cell.center;
        // Unreached ground is dropped, but lava passes although its depth is still -1, since it
        // gets one further down.
        if (cell.depth == -1 && cell.biome != BiomeType::Lava) continue;
        if (zones && std::ranges::any_of(*zones, [&](const PlacedZone& zone) {
                return WorldCoordUtils::WrapDistance(c, zone.position, size) < zone.radius + Radius;
            }))
            continue;
        if (WorldDetailPlacer::OverlapsAny(c, Radius, details, size, false)) continue;
        bool clear = !mountains.BlocksMovement(c);
        // A candidate carries a single region and biome for its whole site, so each sample around
        // the centre has to agree with the centre on both and be free of mountains.
        for (Vec2 s : ClearanceSamples) {
            Vec2 q = c + s;
            if (mountains.BlocksMovement(q) || walls.RegionAt(q) != cell.region ||
                biomes.SampleVisible(q, &mountains) != cell.biome)
                clear = false;
        }
        // Add puts guards 5 units to the left and right of the centre, so these two points must be
        // walkable too.
        if (mountains.BlocksMovement({c.x - 5, c.y}) || mountains.BlocksMovement({c.x + 5, c.y}) || !clear) continue;

        int column = i % gridSize, row = i / gridSize;
        if (cell.biome == BiomeType::Lava) {
            // Lava borrows its depth from the 5 by 5 cells around it: with a smallest neighbour
            // depth of 7 it gets 9. With no measured cell of the same region that near, it cannot
            // be reached and is dropped. The result is stored in the cell, so lava cells later in
            // the scan can build on it.
            int smallest = INT_MAX;
            for (int dr = -2; dr <= 2; ++dr) {
                for (int dc = -2; dc <= 2; ++dc) {
                    const Cell& near = cells[CellIndex(column + dc, row + dr)];
                    if (near.region == cell.region && near.depth >= 0) smallest = std::min(smallest, near.depth);
                }
            }
            if (smallest == INT_MAX) continue;
            cell.depth = smallest + 2;
        }

        // Marks ground that RepairGround may turn into lava. It has to be earth with all 3 by 3
        // cells open and in one region, so that the patch stays clear of walls, obstacles and
        // existing lava.
        bool canRepairLava = cell.biome == BiomeType::Earth;
        for (int dr = -1; dr <= 1 && canRepairLava; ++dr) {
            for (int dc = -1; dc <= 1; ++dc) {
                const Cell& near = cells[CellIndex(column + dc, row + dr)];
                if (!near.open || near.region != cell.region) canRepairLava = false;
            }
        }
        canRepairLava = canRepairLava && !mountains.IsNearMountain(column, row) &&
                        !mountains.IsNearMountain(column + 1, row) && !mountains.IsNearMountain(column, row + 1) &&
                        !mountains.IsNearMountain(column + 1, row + 1);

        // The roll is hashed from the cell index and not from the place in the list, so dropping
        // one candidate leaves the rolls of the others unchanged.
        candidates.push_back({c, cell.region, cell.biome, static_cast<float>(cell.depth) * Grid,
                              ToFloat01(Hash(config.worldSeed, i, 4701)), false, canRepairLava});
    }
}

// The order of the tests carries the rules. Volcanite and lava belong strictly together and are
// settled first, so the region rules below never see lava. Ice then takes any other ground except
// for water, which needs snow; gold in the sand region may lie on earth or desert; elsewhere
// crystals need desert and the rest needs earth.
bool DravikFixedWorldLayout::Suitable(DravikRegion region, GameResourceType resource, BiomeType biome) {
    if (!DravikFixedWorldBalance::IsResourceAllowed(region, resource)) return false;
    if (resource == GameResourceType::Volcanite || biome == BiomeType::Lava)
        return resource == GameResourceType::Volcanite && biome == BiomeType::Lava;
    if (region == DravikRegion::Ice) return resource != GameResourceType::Water || biome == BiomeType::Snow;
    if (region == DravikRegion::Sand && resource == GameResourceType::Gold)
        return biome == BiomeType::Earth || biome == BiomeType::Desert;
    if (ResourceCatalog::IsCrystalFamily(resource)) return biome == BiomeType::Desert;
    return biome == BiomeType::Earth;
}

// Gives the wanted depth as a fraction of the way from the nearest to the farthest fitting
// candidate. A first letter from A to F wins over a digit, so "A3" gives 0 and not 0.8.
float DravikFixedWorldLayout::Depth(const std::string& depositId) {
    if (!depositId.empty()) {
        switch (depositId[0]) {
            case 'A': return 0;
            case 'B': return 0.35f;
            case 'C': return 0.8f;
            case 'D': return 0.15f;
            case 'E': return 0.45f;
            case 'F': return 0.8f;
            default: break;
        }
    }
    // "K2" gives 0.4 and "K3" gives 0.8. "K0" gives -0.4 and "K9" gives 3.2, which is accepted
    // here because Pick clamps the value to 0 to 1.
    if (depositId.size() > 1 && depositId[1] >= '0' && depositId[1] <= '9')
        return static_cast<float>(depositId[1] - '0' - 1) * 0.4f;
    return 0.7f;
}

// Varies the number of points per site while the sum stays count times average. Sites are paired,
// and what one gains its partner loses. With 3 sites, an average of 4 and a draw of 2, the counts
// are 2, 6 and 4, which add up to 12; the odd last site keeps the average.
std::vector<int> DravikFixedWorldLayout::ResourceCounts(int count, int firstSiteId, int average) const {
    std::vector<int> counts(static_cast<size_t>(std::max(0, count)), average);
    // The bounds keep both partners between 2 and 6. An average of 4 draws from 2 to 6, an average
    // of 3 only from 2 to 4, since a draw of 5 would leave 1 for the partner.
    int lo = std::max(2, 2 * average - 6), hi = std::min(6, 2 * average - 2);
    int seed = Hash(config.worldSeed, firstSiteId, 4829);
    for (int i = 1; i < count; i += 2) {
        int d =
            lo + static_cast<int>(std::floor(ToFloat01(ObjectSeed(seed, i - 1, 1)) * static_cast<float>(hi - lo + 1)));
        counts[i - 1] = d;
        counts[i] = 2 * average - d;
    }
    // A seeded Fisher-Yates shuffle. Without it the partners would stay side by side and an
    // unpaired average would always come last.
    for (int slot = count - 1; slot >= 1; --slot) {
        int j = static_cast<int>(std::floor(ToFloat01(ObjectSeed(seed, slot, 2)) * static_cast<float>(slot + 1)));
        std::swap(counts[slot], counts[j]);
    }
    return counts;
}

// Site ids follow the order of placement, and both the scatter and the guard rolls are seeded with
// them. Changing the order of regions, quotas or lairs therefore changes the sites that come
// after.
void DravikFixedWorldLayout::PlaceAll() {
    for (const auto& budget : *balance->regions) {
        DravikRegion region = budget.region;
        std::vector<const DravikResourceQuota*> quotas;
        std::vector<int> suitableCounts;
        for (const auto& quota : *budget.resourceSites) {
            quotas.push_back(&quota);
            suitableCounts.push_back(static_cast<int>(std::ranges::count_if(candidates, [&](const Candidate& c) {
                return c.region == region && Suitable(region, quota.resource, c.biome);
            })));
        }
        std::vector<size_t> order(quotas.size());
        for (size_t i = 0; i < order.size(); ++i) order[i] = i;
        // The most constrained quotas choose first: lava, then sites near the entrance, then those
        // with the fewest fitting candidates. Otherwise a flexible resource could use up the only
        // ground a rare one can take. The sort is stable, so equal quotas keep their document
        // order.
        std::ranges::stable_sort(order, [&](size_t a, size_t b) {
            const auto& qa = *quotas[a];
            const auto& qb = *quotas[b];
            if (qa.requiresLava != qb.requiresLava) return qa.requiresLava;
            if (qa.nearEntrance != qb.nearEntrance) return qa.nearEntrance;
            return suitableCounts[a] < suitableCounts[b];
        });
        float minDeposit = region == DravikRegion::First ? 40.0f : 0.0f;
        for (size_t index : order) {
            const DravikResourceQuota& quota = *quotas[index];
            const DravikFixedDeposit& deposit = balance->Deposit(quota.depositId);
            // The current number of sites is the id that the first site of this quota will get,
            // which serves as the seed of its counts.
            auto counts = ResourceCounts(quota.count, static_cast<int>(sites.size()), deposit.objectCount);
            for (int j = 0; j < quota.count; ++j) {
                Candidate& site = Pick(region, quota.resource, quota.nearEntrance, Depth(quota.depositId), minDeposit);
                Add(site, quota.resource, &deposit, quota.requiresSecondRegionOpened, nullptr, deposit.respawnSeconds,
                    counts[j]);
            }
        }
        for (const auto& lair : *budget.lairs) {
            for (int j = 0; j < lair.count; ++j) {
                // Only the first encounter id decides the depth. In the first region levels 1, 2
                // and 3 give 0, 0.5 and 1; in the second, level 6 gives 1. An id without a leading
                // "L" counts as 13, which the clamp turns into the farthest depth in all regions.
                int level = ParseEncounterLevel(lair.encounterIds->front()).value_or(13);
                float l = static_cast<float>(level);
                float depth = region == DravikRegion::First    ? (l - 1) / 2
                              : region == DravikRegion::Second ? (l - 3) / 3
                              : region == DravikRegion::Ice    ? (l - 6) / 5
                                                               : (l - 7) / 5;
                depth = std::clamp(depth, 0.0f, 1.0f);
                // In the first region lairs stay at least 110 units from the world centre, where
                // the search for that region starts, while deposits may come as near as 40.
                Candidate& site =
                    Pick(region, std::nullopt, false, depth, region == DravikRegion::First ? 110.0f : 0.0f);
                GameResourceType type = region == DravikRegion::First    ? GameResourceType::Iron
                                        : region == DravikRegion::Second ? GameResourceType::Copper
                                        : region == DravikRegion::Ice    ? GameResourceType::Water
                                                                         : GameResourceType::Gold;
                Add(site, type, nullptr, false, &*lair.encounterIds, lair.respawnSeconds, 0);
            }
        }
    }
}

void DravikFixedWorldLayout::Insufficient(DravikRegion region, std::optional<GameResourceType> resource) const {
    throw std::logic_error(fmt::format("Fixed world seed {}: insufficient {}/{} sites; placed {}", config.worldSeed,
                                       DravikRegionName(region), TypeName(resource), sites.size()));
}

// Samples the biome field again under each point placed so far, since a new ground patch may reach
// into an older site.
bool DravikFixedWorldLayout::PlacedResourceBecomesUnsuitable() const {
    for (size_t i = 0; i < resourcePositions.size(); ++i)
        if (!Suitable(resourceRegions[i], resourceTypes[i], biomes.SampleVisible(resourcePositions[i], &mountains)))
            return true;
    return false;
}

// Repaints one unused candidate as lava for volcanite, or from desert to earth otherwise.
// Candidates are tried in key order, and a patch that spoils a placed resource is taken back
// before the next try. Returns null when none works.
DravikFixedWorldLayout::Candidate* DravikFixedWorldLayout::RepairGround(DravikRegion region, GameResourceType resource,
                                                                        float minDistanceFromCenter) {
    float size = Size();
    Vec2 center{size / 2, size / 2};
    bool lava = resource == GameResourceType::Volcanite;
    std::vector<std::pair<float, Candidate*>> pool;
    for (auto& c : candidates) {
        if (c.used || c.region != region ||
            WorldCoordUtils::WrapDistance(c.position, center, size) < minDistanceFromCenter)
            continue;
        // The lowest key is tried first, so lava prefers far ground: a distance of 200 with a roll
        // of 0.5 gives -176 and comes before a distance of 100 with a roll of 0, which gives -100.
        if (lava ? c.canRepairLava : c.biome == BiomeType::Desert)
            pool.emplace_back(lava ? c.roll * 48 - c.distance : c.roll, &c);
    }
    std::ranges::stable_sort(pool, [](const auto& a, const auto& b) { return a.first < b.first; });
    for (auto& [key, c] : pool) {
        // The patch must be painted before the check, which reads the live field. Only the latest
        // patch can be removed, so each failure is undone at once.
        biomes.AddResourceGroundPatch(c->position, lava ? BiomeType::Lava : BiomeType::Earth);
        if (PlacedResourceBecomesUnsuitable()) {
            biomes.RemoveLastResourceGroundPatch();
            continue;
        }
        return c;
    }
    return nullptr;
}

// Chooses the unused candidate closest to the wanted depth, with some random spread, and reserves
// the ground around it. An empty resource means a lair, which takes any biome but lava.
DravikFixedWorldLayout::Candidate& DravikFixedWorldLayout::Pick(DravikRegion region,
                                                                std::optional<GameResourceType> resource, bool entrance,
                                                                float depth, float minDistanceFromCenter) {
    float size = Size();
    Vec2 center{size / 2, size / 2};
    auto eligible = [&](const Candidate& c) {
        if (c.used || c.region != region) return false;
        if (WorldCoordUtils::WrapDistance(c.position, center, size) < minDistanceFromCenter) return false;
        return resource ? Suitable(region, *resource, c.biome) : c.biome != BiomeType::Lava;
    };
    std::vector<Candidate*> pool;
    for (auto& c : candidates)
        if (eligible(c)) pool.push_back(&c);

    if (pool.empty()) {
        bool repairable = resource && (*resource == GameResourceType::Volcanite ||
                                       (*resource == GameResourceType::Copper && region == DravikRegion::Sand));
        if (!repairable) Insufficient(region, resource);
        Candidate* repaired = RepairGround(region, *resource, minDistanceFromCenter);
        if (!repaired) Insufficient(region, resource);
        // Candidates remember the biome they were built with, so those within 16 units of the
        // patch are sampled again. Without this, Suitable would still judge the old ground.
        for (auto& c : candidates)
            if (WorldCoordUtils::WrapDistanceSquared(c.position, repaired->position, size) <= 256)
                c.biome = biomes.SampleVisible(c.position, &mountains);
        if (Suitable(region, *resource, repaired->biome)) pool.push_back(repaired);
        ++repairedGroundSites;
        if (pool.empty()) Insufficient(region, resource);
    }

    float smallest = FLT_MAX, largest = -FLT_MAX;
    for (const Candidate* c : pool)
        smallest = std::min(smallest, c->distance), largest = std::max(largest, c->distance);
    // The depth is relative to the candidates that are left: with distances from 20 to 120, a
    // depth of 0.35 aims at 55.
    float target = entrance ? smallest : smallest + (largest - smallest) * std::clamp(depth, 0.0f, 1.0f);

    Candidate* chosen = nullptr;
    float bestKey = 0, bestRoll = 0;
    for (Candidate* c : pool) {
        // The roll adds up to 48 units, so sites do not line up at one distance. A candidate 10
        // off the target with a roll of 0.5 scores 34 and loses to one 30 off with a roll of 0.
        // Entrance sites skip the spread and take the nearest.
        float key = std::abs(c->distance - target) + (entrance ? 0.0f : c->roll * 48);
        if (!chosen || key < bestKey || (key == bestKey && c->roll < bestRoll)) {
            chosen = c;
            bestKey = key;
            bestRoll = c->roll;
        }
    }
    Vec2 at = chosen->position;
    // Reserves everything closer than 16 units, including the chosen candidate itself, so later
    // sites cannot crowd this one.
    for (auto& c : candidates)
        if (WorldCoordUtils::WrapDistanceSquared(c.position, at, size) < 256) c.used = true;
    return *chosen;
}

// A guard floor above 1 is raised by 0 or 1, so 5 gives 5 or 6, and 13 stays 13 through the clamp.
// A floor of 0, for a deposit without a levelled encounter, becomes 1.
int DravikFixedWorldLayout::RolledGuardLevel(const DravikFixedDeposit& deposit, int siteId) const {
    int floor = deposit.GuardFloor();
    int bump = 0;
    if (floor > 1) bump = static_cast<int>(std::floor(ToFloat01(Hash(config.worldSeed, siteId, 4919)) * 2));
    return std::clamp(floor + bump, 1, 13);
}

// Draws random offsets and keeps those that pass every test until the count is reached. An attempt
// that falls short after 512 draws is thrown away whole, as its early points may have blocked the
// rest; after 64 attempts the layout fails.
std::vector<Vec2> DravikFixedWorldLayout::ScatterResources(const Candidate& site, Vec2 localCenter,
                                                           GameResourceType type, int siteId, int count) const {
    constexpr float separation = 3.6f;
    float size = Size();
    float chunk = static_cast<float>(config.chunkSize);
    int seed = Hash(config.worldSeed, siteId, 4817);
    for (int a = 0; a < 64; ++a) {
        // Shifts the draw index so that each attempt gets new numbers: the second one starts at
        // draw 512 instead of repeating the first.
        int b = 512 * a;
        std::vector<Vec2> offsets;
        for (int k = 0; static_cast<int>(offsets.size()) < count && k < 512; ++k) {
            float angle = ToFloat01(ObjectSeed(seed, k + b, 1)) * (Math::Pi * 2.0f);
            // The square root spreads points evenly over the disc; a plain random radius would
            // crowd them at the centre.
            float r = std::sqrt(ToFloat01(ObjectSeed(seed, k + b, 2))) * ResourceScatterRadius;
            Vec2 offset{WorldCoordUtils::Cos(angle) * r, WorldCoordUtils::Sin(angle) * r};
            Vec2 world = site.position + offset;
            Vec2 local = localCenter + offset;
            // Points are stored relative to the chunk of their site, so none may fall outside it.
            if (local.x < 0 || local.x >= chunk || local.y < 0 || local.y >= chunk) continue;
            if (mountains.BlocksMovement(world) || walls.RegionAt(world) != site.region) continue;
            if (!Suitable(site.region, type, biomes.SampleVisible(world, &mountains))) continue;
            if (WorldDetailPlacer::OverlapsAny(world, 1.8f, details, size, false)) continue;
            if (zones && std::ranges::any_of(*zones, [&](const PlacedZone& zone) {
                    return WorldCoordUtils::WrapDistance(world, zone.position, size) < zone.radius + 1.8f;
                }))
                continue;
            if (std::ranges::any_of(offsets, [&](Vec2 o) { return glm::length(o - offset) < separation; })) continue;
            // Keeps the distance to points of earlier sites, across the map edge too. The points
            // of this site are not in that list until Add records them.
            if (std::ranges::any_of(resourcePositions,
                                    [&](Vec2 p) { return WorldCoordUtils::WrapDistance(p, world, size) < separation; }))
                continue;
            offsets.push_back(offset);
        }
        if (static_cast<int>(offsets.size()) == count) return offsets;
    }
    throw std::logic_error(
        fmt::format("Fixed world seed {}: cannot scatter {} resources at site {}", config.worldSeed, count, siteId));
}

// Builds the stored record of one site. A deposit brings resource points and perhaps guards of a
// single rolled level; a lair brings only the listed guards. The points and spawns refer to
// records inside the balance, which must therefore outlive them.
void DravikFixedWorldLayout::Add(const Candidate& site, GameResourceType type, const DravikFixedDeposit* deposit,
                                 bool latent, const std::vector<std::string>* guardIds, int cooldown,
                                 int resourceCount) {
    int chunkSize = config.chunkSize;
    ChunkCoord coord{static_cast<int>(std::floor(site.position.x)) / chunkSize,
                     static_cast<int>(std::floor(site.position.y)) / chunkSize};
    Vec2 localCenter =
        site.position - Vec2{static_cast<float>(coord.x * chunkSize), static_cast<float>(coord.z * chunkSize)};
    int siteId = static_cast<int>(sites.size());

    auto spot = std::make_shared<SpotData>();
    std::vector<std::string> guards;
    if (deposit) {
        auto offsets = ScatterResources(site, localCenter, type, siteId, resourceCount);
        for (int i = 0; i < static_cast<int>(offsets.size()); ++i) {
            ResourcePointData point;
            // Site 12 numbers its points from 120 and its guards from 1120. Ten ids are reserved
            // per site, so an eleventh point would take the first id of the next site.
            point.id = siteId * 10 + i;
            point.spotId = siteId;
            point.type = type;
            point.category = SpotCategory::Simple;
            point.placementTier = deposit->ResourceLevel();
            point.localPosition = localCenter + offsets[i];
            point.fixedDeposit = deposit;
            point.requiresSecondRegionOpened = latent;
            spot->points.push_back(point);
        }
        // Recorded only after the scatter has succeeded; later scatters and ground repairs check
        // against these three parallel lists.
        for (Vec2 offset : offsets) {
            resourcePositions.push_back(site.position + offset);
            resourceTypes.push_back(type);
            resourceRegions.push_back(site.region);
        }
        if (deposit->guardCount > 0)
            guards.assign(static_cast<size_t>(deposit->guardCount),
                          "L" + std::to_string(RolledGuardLevel(*deposit, siteId)));
    } else if (guardIds) {
        guards = *guardIds;
    }
    for (int i = 0; i < static_cast<int>(guards.size()); ++i) {
        EnemySpawnData spawn;
        spawn.id = siteId * 10 + i + 1000;
        spawn.spotId = siteId;
        spawn.localPosition = {localCenter.x + (i == 0 ? -5.0f : 5.0f), localCenter.y};
        spawn.fixedEncounter = &balance->Encounter(guards[i]);
        // An encounter id without a leading "L" has no level of its own, so the region supplies
        // one: 3 in the first, 6 elsewhere.
        spawn.fixedLevel = ParseEncounterLevel(guards[i]).value_or(site.region == DravikRegion::First ? 3 : 6);
        spot->enemySpawns.push_back(spawn);
    }

    spot->id = siteId;
    spot->type = type;
    spot->category = deposit ? SpotCategory::Simple : SpotCategory::Lair;
    spot->localCenter = localCenter;
    spot->radius = deposit ? ResourceScatterRadius : Radius;
    spot->regenCounter = 0;
    spot->guardianRoll = 0;
    spot->lairEnemyId = "alien";
    spot->region = site.region;
    if (deposit) {
        spot->fixedClassId = deposit->id;
    } else {
        std::string joined;
        for (size_t i = 0; i < guards.size(); ++i) joined += (i ? "+" : "") + guards[i];
        spot->fixedClassId = joined;
    }
    spot->fixedRespawnSeconds = cooldown;
    spot->requiresSecondRegionOpened = latent;
    sites.emplace(siteId, spot);
    chunks[coord].push_back(siteId);
}

DravikRegion DravikFixedWorldLayout::RegionAt(Vec2 position) const { return walls.RegionAt(position); }

int DravikFixedWorldLayout::AmbientLevelAt(Vec2 position) const {
    switch (RegionAt(position)) {
        case DravikRegion::First: return 2;
        case DravikRegion::Second: return 4;
        case DravikRegion::Ice: return 7;
        default: return 8;
    }
}

// A chunk without sites gives an empty list. A site missing from the counters, or a null map,
// means generation 0.
std::vector<std::shared_ptr<const SpotData>> DravikFixedWorldLayout::Chunk(
    ChunkCoord coord, const std::map<int, int>* regenCounters) const {
    std::vector<std::shared_ptr<const SpotData>> result;
    auto it = chunks.find(coord);
    if (it == chunks.end()) return result;
    for (int id : it->second) {
        int generation = 0;
        if (regenCounters)
            if (auto found = regenCounters->find(id); found != regenCounters->end()) generation = found->second;
        result.push_back(Regenerate(id, generation));
    }
    return result;
}

// Shifts the ids of all points and spawns by generation times IdsPerGeneration, so respawned
// objects do not reuse the ids of their predecessors. An unknown site throws.
std::shared_ptr<SpotData> DravikFixedWorldLayout::Regenerate(int siteId, int generation) const {
    auto it = sites.find(siteId);
    if (it == sites.end()) throw std::out_of_range("No fixed site " + std::to_string(siteId));
    const SpotData& site = *it->second;
    int offset = CheckedMultiply(generation, IdsPerGeneration);
    // Works on a copy, because the stored site must stay at generation 0; otherwise the offsets
    // would add up with each call.
    auto spot = std::make_shared<SpotData>(site);
    spot->regenCounter = generation;
    for (auto& point : spot->points) point.id = CheckedAdd(point.id, offset);
    for (auto& spawn : spot->enemySpawns) spawn.id = CheckedAdd(spawn.id, offset);
    return spot;
}
