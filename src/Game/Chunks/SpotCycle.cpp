#include "Game/Chunks/SpotCycle.h"

#include <algorithm>
#include <climits>
#include <exception>
#include <map>
#include <set>

#include "Engine/Core/Log.h"
#include "Game/Chunks/SpotVisibility.h"
#include "Game/WorldGen/FixedWorldLayout.h"
#include "Game/WorldGen/WorldConfig.h"

namespace SpotCycle {

int64_t FallbackCooldownSeconds(const WorldConfig& config) {
    return static_cast<int64_t>(config.spotRegenCooldownSeconds);
}

float AddProgress(ChunkMutableState& state, int resourceId, float delta) {
    if (state.IsHarvested(resourceId)) return 1;
    float value = std::clamp(state.GetProgress(resourceId) + delta, 0.0f, 1.0f);
    state.progress[resourceId] = value;
    return value;
}

bool CompleteHarvest(ChunkMutableState& state, int resourceId) {
    if (state.IsHarvested(resourceId)) return false;
    state.progress.erase(resourceId);
    state.harvestedResourceIds.insert(resourceId);
    return true;
}

std::vector<int> LoosePieceAmounts(int pieceCount, int amountPerPiece, std::optional<int> total) {
    int count = std::clamp(pieceCount, 1, MaxLooseResourcesPerSource);
    std::vector<int> amounts(static_cast<size_t>(count), amountPerPiece);
    if (total) {
        // Integer division with the remainder spread over the first pieces: 10 in 3 gives 4, 3, 3.
        for (int i = 0; i < count; ++i) amounts[i] = *total / count + (i < *total % count ? 1 : 0);
    }
    return amounts;
}

int MaxResolvedPointSize(const SpotData& spot, int worldTier) {
    int size = static_cast<int>(ResourceSize::Size1);
    for (const auto& point : spot.points) size = std::max(size, point.ResolvedSize(worldTier));
    return size;
}

namespace {

bool AllKilled(const ChunkMutableState& state, const SpotData& spot) {
    return std::all_of(spot.enemySpawns.begin(), spot.enemySpawns.end(),
                       [&](const EnemySpawnData& spawn) { return state.IsGuardianKilled(spawn.id); });
}

StartedCooldown StartLairCooldown(ChunkMutableState& state, int spotId, const WorldConfig& config, int64_t now) {
    int64_t length = FallbackCooldownSeconds(config);
    state.spotCooldownStart[spotId] = now;
    state.spotCooldownDurationSeconds[spotId] = length;
    return {now, length, true, false};
}

// A deposit's cooldown length at that streak: its kind's and size's, or the depleted length once the streak reaches
// the threshold.
int64_t DepositCooldownSeconds(const SpotData& spot, int size, int streak, const WorldConfig& config) {
    if (streak >= config.spotDepletionThreshold) return static_cast<int64_t>(config.spotDepletedCooldownMinutes * 60);
    return ResourceCatalog::CooldownSeconds(spot.type, size, config.Cooldowns());
}

StartedCooldown StartResourceCooldown(ChunkMutableState& state, const SpotData& spot, int size,
                                      const WorldConfig& config, int64_t now) {
    // Emptied again soon after it came back: the streak grows, and a long streak depletes the spot for a while.
    int64_t last = state.GetSpotLastRespawnUnixSeconds(spot.id);
    int64_t decay = static_cast<int64_t>(config.spotEscalationDecayHours * 3600);
    int streak = last != 0 && now - last <= decay ? state.GetSpotHarvestStreak(spot.id) + 1 : 1;
    state.spotHarvestStreak[spot.id] = streak;
    state.spotLastHarvestUnixSeconds[spot.id] = now;
    bool depleted = streak >= config.spotDepletionThreshold;
    int64_t length = DepositCooldownSeconds(spot, size, streak, config);
    state.spotCooldownStart[spot.id] = now;
    state.spotCooldownDurationSeconds[spot.id] = length;
    return {now, length, false, depleted};
}

}  // namespace

bool IsCooldownDue(const ChunkMutableState& state, const SpotData& spot, const WorldConfig& config,
                   int maxVisibleTypeTier) {
    if (state.spotCooldownStart.contains(spot.id)) return false;
    if (spot.IsFixed() && spot.requiresSecondRegionOpened && !config.secondRegionOpened) return false;
    if (spot.category == SpotCategory::Lair) return AllKilled(state, spot);
    if (spot.IsFixed())
        return std::all_of(spot.points.begin(), spot.points.end(),
                           [&](const ResourcePointData& p) { return state.IsHarvested(p.id); });
    // Generated worlds: a deposit counts only its visible points, and needs at least one.
    bool anyVisible = false;
    for (const auto& point : spot.points) {
        if (!SpotVisibility::IsPointVisible(point, maxVisibleTypeTier, config.secondRegionOpened)) continue;
        anyVisible = true;
        if (!state.IsHarvested(point.id)) return false;
    }
    return anyVisible;
}

std::optional<StartedCooldown> TryStartSpotCooldown(ChunkMutableState& state, const ChunkData& data, int spotId,
                                                    const WorldConfig& config, int worldTier, int maxVisibleTypeTier,
                                                    int64_t now) {
    auto spot = data.FindSpot(spotId);
    if (!spot || !IsCooldownDue(state, *spot, config, maxVisibleTypeTier)) return std::nullopt;
    if (spot->category == SpotCategory::Lair) return StartLairCooldown(state, spotId, config, now);
    return StartResourceCooldown(state, *spot, MaxResolvedPointSize(*spot, worldTier), config, now);
}

void RememberSpotRespawn(ChunkMutableState& state, int spotId, int64_t fallbackSeconds) {
    auto start = state.spotCooldownStart.find(spotId);
    if (start == state.spotCooldownStart.end()) return;
    state.spotLastRespawnUnixSeconds[spotId] =
        start->second + state.GetSpotCooldownDurationSeconds(spotId, fallbackSeconds);
}

std::vector<int> ExpiredSpotIds(const ChunkMutableState& state, int64_t now, int64_t fallbackSeconds) {
    std::vector<int> ids;
    for (const auto& [id, start] : state.spotCooldownStart)
        if (now - start >= state.GetSpotCooldownDurationSeconds(id, fallbackSeconds)) ids.push_back(id);
    return ids;
}

void CarryDeadGuardsIfAnyAlive(ChunkMutableState& state, const SpotData* spot) {
    if (!spot || spot->category == SpotCategory::Lair || spot->enemySpawns.empty()) return;
    if (AllKilled(state, *spot)) return;
    for (const auto& spawn : spot->enemySpawns)
        if (state.IsGuardianKilled(spawn.id)) state.killedGuardianEnemyIds.insert(spawn.id + IdsPerGeneration);
}

void ApplyExpiredSpotCooldowns(ChunkMutableState& state, const WorldConfig& config, ChunkCoord coord, int64_t now) {
    (void)coord;
    if (state.spotCooldownStart.empty()) return;
    int64_t fallback = FallbackCooldownSeconds(config);
    for (int id : ExpiredSpotIds(state, now, fallback)) {
        RememberSpotRespawn(state, id, fallback);
        int counter = state.GetSpotRegenCounter(id);
        if (config.fixedLayout) {
            try {
                CarryDeadGuardsIfAnyAlive(state, config.fixedLayout->Regenerate(id, counter).get());
            } catch (const std::exception& error) {
                // Cleared beforehand by DropUnusableSpotEntries; a layout that still refuses skips the carry-over.
                Log::Warning("ChunkStreamingService: spot {} of chunk {}: {}", id, coord.ToString(), error.what());
            }
        }
        state.spotCooldownStart.erase(id);
        state.spotCooldownDurationSeconds.erase(id);
        state.spotRegenCounter[id] = counter + 1;
    }
}

namespace {

// The ids of each spot's marks in its first generation: a deposit's points, a lair's guards. A generated spot's
// category is the one saved.
std::map<int, std::vector<int>> FirstGenerationMarks(const ChunkMutableState& state, const WorldConfig& config,
                                                     ChunkCoord coord) {
    std::map<int, std::vector<int>> marks;
    if (config.fixedLayout) {
        for (const auto& spot : config.fixedLayout->Chunk(coord, nullptr)) {
            auto& ids = marks[spot->id];
            if (spot->category == SpotCategory::Lair)
                for (const auto& spawn : spot->enemySpawns) ids.push_back(spawn.id);
            else
                for (const auto& point : spot->points) ids.push_back(point.id);
        }
        return marks;
    }
    for (const auto& [id, category] : state.spotCategories) {
        if (id < 0 || id >= config.candidateSpotsPerChunk) continue;
        int first = id * IdsPerSpot + (category == SpotCategory::Lair ? GuardIdOffset : 0);
        for (int i = 0; i < IdsPerSpot; ++i) marks[id].push_back(first + i);
    }
    return marks;
}

// The latest generation each spot's saved marks reach: harvests and progress for a deposit, kills for a lair. A
// mark that two spots' ids could both give is counted for neither.
std::map<int, int> LatestMarkedGenerations(const ChunkMutableState& state,
                                           const std::map<int, std::vector<int>>& firstMarks,
                                           const std::set<int>& lairs) {
    struct Owner {
        int spot = -1, first = 0;
        bool shared = false;
    };
    std::map<int, Owner> byRemainder;
    for (const auto& [spot, ids] : firstMarks)
        for (int id : ids) {
            auto [at, added] = byRemainder.try_emplace(id % IdsPerGeneration, Owner{spot, id});
            if (!added) at->second.shared = true;
        }
    std::map<int, int> latest;
    auto mark = [&](int id, bool byLair) {
        if (id < 0) return;
        auto owner = byRemainder.find(id % IdsPerGeneration);
        if (owner == byRemainder.end() || owner->second.shared || id < owner->second.first) return;
        if (lairs.contains(owner->second.spot) != byLair) return;
        int generation = (id - owner->second.first) / IdsPerGeneration;
        auto [at, added] = latest.try_emplace(owner->second.spot, generation);
        if (!added) at->second = std::max(at->second, generation);
    };
    for (int id : state.harvestedResourceIds) mark(id, false);
    for (const auto& entry : state.progress) mark(entry.first, false);
    for (int id : state.killedGuardianEnemyIds) mark(id, true);
    return latest;
}

}  // namespace

LostCounters RestoreLostCounters(ChunkMutableState& state, const WorldConfig& config, ChunkCoord coord,
                                 LostCounters outOfRange) {
    auto firstMarks = FirstGenerationMarks(state, config, coord);
    std::set<int> lairs;
    if (config.fixedLayout) {
        for (const auto& spot : config.fixedLayout->Chunk(coord, nullptr))
            if (spot->category == SpotCategory::Lair) lairs.insert(spot->id);
    } else {
        for (const auto& [id, category] : state.spotCategories)
            if (category == SpotCategory::Lair) lairs.insert(id);
    }
    LostCounters restored = std::move(outOfRange);
    for (const auto& [id, generation] : LatestMarkedGenerations(state, firstMarks, lairs)) {
        auto saved = state.spotRegenCounter.find(id);
        std::optional<int> read = saved == state.spotRegenCounter.end() ? std::nullopt : std::optional(saved->second);
        bool lost = read.value_or(0) < generation || (!read && state.spotLastRespawnUnixSeconds.contains(id));
        // The next generation's ids must still be ids.
        if (!lost || generation >= INT_MAX / IdsPerGeneration - 2) continue;
        restored.try_emplace(id, read);
        state.spotRegenCounter[id] = generation;
    }
    return restored;
}

void RestoreLostCooldownLengths(ChunkMutableState& state, const WorldConfig& config, ChunkCoord coord, int worldTier,
                                bool warn) {
    // A generated world's spots are known only once its chunk is generated; the fixed layout knows each at once.
    if (!config.fixedLayout) return;
    for (const auto& [id, start] : state.spotCooldownStart) {
        if (state.spotCooldownDurationSeconds.contains(id)) continue;
        std::shared_ptr<const SpotData> spot;
        try {
            // The generation emptied: its counter moves on only once the cooldown is over.
            spot = config.fixedLayout->Regenerate(id, state.GetSpotRegenCounter(id));
        } catch (const std::exception&) {
            continue;  // no such spot here: DropUnusableSpotEntries has taken its entries out
        }
        int64_t length = spot->category == SpotCategory::Lair
                             ? FallbackCooldownSeconds(config)
                             : DepositCooldownSeconds(*spot, MaxResolvedPointSize(*spot, worldTier),
                                                      state.GetSpotHarvestStreak(id), config);
        state.spotCooldownDurationSeconds[id] = length;
        if (warn)
            Log::Warning(
                "ChunkStreamingService: chunk {}: spot {}'s cooldown from {} has no \"spotCooldownDurationSeconds\"; "
                "it takes the spot's own length again, {} s",
                coord.ToString(), id, start, length);
    }
}

namespace {

// Whether a spot that reads emptied at the load, with no cooldown running, had come back after that emptying: a
// deposit whose last respawn is later than its last harvest, a lair that ever came back (it keeps no harvest time).
// A fixed spot behind the second region is no exception: while the region is closed its points and guards are not
// in play, so nothing empties it, and once it is open the step that empties it starts its cooldown, as anywhere.
bool CameBackSinceEmptied(const ChunkMutableState& state, const SpotData& spot) {
    auto respawn = state.spotLastRespawnUnixSeconds.find(spot.id);
    if (respawn == state.spotLastRespawnUnixSeconds.end()) return false;
    if (spot.category == SpotCategory::Lair) return true;
    auto harvest = state.spotLastHarvestUnixSeconds.find(spot.id);
    return harvest == state.spotLastHarvestUnixSeconds.end() || respawn->second > harvest->second;
}

}  // namespace

ChunkData GenerateReadingSpotsComeBack(ChunkMutableState& state, const WorldConfig& config, ChunkCoord coord,
                                       int maxVisibleTypeTier, LostCounters restored,
                                       const std::function<ChunkData()>& generate, bool warn) {
    ChunkData data = generate();
    bool cameBack = false;
    for (const auto& spot : data.spots()) {
        if (!IsCooldownDue(state, *spot, config, maxVisibleTypeTier)) continue;
        if (!restored.contains(spot->id)) {
            if (!CameBackSinceEmptied(state, *spot)) continue;
            auto saved = state.spotRegenCounter.find(spot->id);
            restored[spot->id] = saved == state.spotRegenCounter.end() ? std::nullopt : std::optional(saved->second);
        }
        ++state.spotRegenCounter[spot->id];
        cameBack = true;
    }
    for (const auto& [id, read] : restored) {
        int counter = state.spotRegenCounter[id];
        // A missing counter the marks show was the first generation's stays missing, as the save leaves it.
        if (counter == read.value_or(0)) {
            if (!read) state.spotRegenCounter.erase(id);
            continue;
        }
        if (!warn) continue;
        Log::Warning(
            "ChunkStreamingService: chunk {}: spot {}'s \"spotRegenCounter\" {}, not what its marks and times show; "
            "the spot reads as generation {}",
            coord.ToString(), id, read ? fmt::format("is {}", *read) : std::string("is missing"), counter);
    }
    return cameBack ? generate() : data;
}

LostCounters DropUnusableSpotEntries(ChunkMutableState& state, const WorldConfig& config, ChunkCoord coord, bool warn) {
    std::set<int> known;
    if (config.fixedLayout)
        for (const auto& spot : config.fixedLayout->Chunk(coord, nullptr)) known.insert(spot->id);
    std::set<int> dropped;
    auto drop = [&](int id, const char* why) {
        if (dropped.insert(id).second && warn)
            Log::Warning("ChunkStreamingService: chunk {} drops the saved spot {}: {}", coord.ToString(), id, why);
    };
    // A counter must still give valid ids after the spot's next regeneration.
    auto overflows = [&](int id, int counter) {
        if (counter < 0 || counter >= INT_MAX / IdsPerGeneration - 1) return true;
        if (!config.fixedLayout) return false;
        try {
            config.fixedLayout->Regenerate(id, counter + 1);
            return false;
        } catch (const std::exception&) {
            return true;
        }
    };
    // A spot the world has whose counter is out of range loses the counter alone; its times, streak and marks stand.
    LostCounters outOfRange;
    for (const auto& [id, counter] : state.spotRegenCounter) {
        if (config.fixedLayout && !known.contains(id))
            drop(id, "no such spot in this chunk");
        else if (overflows(id, counter))
            outOfRange[id] = counter;
    }
    for (const auto& entry : outOfRange) state.spotRegenCounter.erase(entry.first);
    if (config.fixedLayout) {
        auto unknownIn = [&](const auto& map) {
            for (const auto& entry : map)
                if (!known.contains(entry.first)) drop(entry.first, "no such spot in this chunk");
        };
        unknownIn(state.spotCooldownStart);
        unknownIn(state.spotCooldownDurationSeconds);
        unknownIn(state.spotHarvestStreak);
        unknownIn(state.spotLastHarvestUnixSeconds);
        unknownIn(state.spotLastRespawnUnixSeconds);
    }
    for (int id : dropped) {
        state.spotRegenCounter.erase(id);
        state.spotCooldownStart.erase(id);
        state.spotCooldownDurationSeconds.erase(id);
        state.spotHarvestStreak.erase(id);
        state.spotLastHarvestUnixSeconds.erase(id);
        state.spotLastRespawnUnixSeconds.erase(id);
        state.spotPositions.erase(id);
        state.spotCategories.erase(id);
    }
    return outOfRange;
}

}  // namespace SpotCycle
