// The harvest, cooldown and regeneration cycle of a chunk's spots, as rules on the chunk's saved state: progress,
// completion, loose-piece amounts, cooldown starts with their streaks, respawn times, and the cooldowns that ran out
// while the chunk was away. The chunk view and chunk streaming apply these to their scene content.
// Rule: every time is whole UTC Unix seconds; a spot is on cooldown exactly while it has a cooldown start.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <vector>

#include "Game/WorldGen/ChunkData.h"

struct WorldConfig;

namespace SpotCycle {

inline constexpr int MaxLooseResourcesPerSource = 14;
using ::IdsPerGeneration;

// The cooldown length assumed when none was stored: the settings' seconds, truncated.
int64_t FallbackCooldownSeconds(const WorldConfig& config);

// Adds to a point's progress, clamped to [0, 1], and gives the new value. A point already completed takes no more
// work and keeps no progress entry (it reads as 1), so a second module finishing it in the same frame changes
// nothing.
float AddProgress(ChunkMutableState& state, int resourceId, float delta);

// Marks a point completed: drops its progress and adds it to the harvested set. False (and nothing changes) when it
// was completed already.
bool CompleteHarvest(ChunkMutableState& state, int resourceId);

// The amount of each loose piece of a drop: the count is clamped to [1, 14]; a total is split without losing units
// (the first pieces carry the remainder), otherwise every piece carries the amount per piece.
std::vector<int> LoosePieceAmounts(int pieceCount, int amountPerPiece, std::optional<int> total);

// The largest size any of the spot's points resolves to; Size1 for a spot without points.
int MaxResolvedPointSize(const SpotData& spot, int worldTier);

// A cooldown that was just started: the HUD shows deposits only.
struct StartedCooldown {
    int64_t start = 0;
    int64_t lengthSeconds = 0;
    bool isLair = false;
    bool depleted = false;
};

// Whether the spot's cooldown is due to start: none runs, and a fixed deposit has every point harvested, a fixed
// lair every guard killed (a spot behind the closed second region waits); a generated deposit counts its visible
// points alone, and needs one.
bool IsCooldownDue(const ChunkMutableState& state, const SpotData& spot, const WorldConfig& config,
                   int maxVisibleTypeTier);

// Starts the spot's cooldown when it is due: a fixed deposit once every point is harvested, a fixed lair once every
// guard is killed (a spot behind the closed second region waits). None when nothing started.
std::optional<StartedCooldown> TryStartSpotCooldown(ChunkMutableState& state, const ChunkData& data, int spotId,
                                                    const WorldConfig& config, int worldTier, int maxVisibleTypeTier,
                                                    int64_t now);

// Records when the spot's current cooldown ends (its respawn), which the harvest streak measures from.
void RememberSpotRespawn(ChunkMutableState& state, int spotId, int64_t fallbackSeconds);

// The spots whose cooldown has run out at that time, in id order.
std::vector<int> ExpiredSpotIds(const ChunkMutableState& state, int64_t now, int64_t fallbackSeconds);

// Keeps the killed guards of a partly cleared deposit killed in its next generation; a deposit whose guards all
// died gets all of them back.
void CarryDeadGuardsIfAnyAlive(ChunkMutableState& state, const SpotData* spot);

// Regenerates, in the state alone, every spot whose cooldown ran out while the chunk was not loaded; called before
// the chunk is generated, which then builds the next generations.
void ApplyExpiredSpotCooldowns(ChunkMutableState& state, const WorldConfig& config, ChunkCoord coord, int64_t now);

// Each spot whose regeneration counter the chunk's own marks show lost, or that is out of range, with the counter
// read (none: missing).
using LostCounters = std::map<int, std::optional<int>>;

// Restores each counter the chunk's own marks show lost; called before the expired cooldowns are applied, so that a
// spot whose cooldown runs out at this load regenerates from its own generation. The ids of a spot's points (a
// lair's: its guards) carry its generation, and every generation before the counter's was emptied, so a counter
// below the latest generation the spot's harvests or progress (a lair's kills) reach is damage, and so is a missing
// one beside a last respawn (the spot came back, so it regenerated at least once). Read as it stands, the spot would
// build an earlier generation that reads emptied and starts a cooldown at the load, a harvest the player never made.
// Such a counter is that latest generation. The counters taken out as out of range are counted among the restored,
// with the value they held; one the marks do not raise is the first generation's.
LostCounters RestoreLostCounters(ChunkMutableState& state, const WorldConfig& config, ChunkCoord coord,
                                 LostCounters outOfRange = {});

// Gives each running cooldown whose length the file lost (a start without a length, which play never writes) its
// length again by the spot's own rule, as the step that emptied it wrote it: a deposit's by its kind and size, or the
// depleted length once its streak reached the threshold; a lair's is the settings' fallback. Read as the fallback,
// a deposit's cooldown would end early and take its start with it. Called before the expired cooldowns are applied;
// each length restored is warned about, unless `warn` is false (the world map, beside play).
void RestoreLostCooldownLengths(ChunkMutableState& state, const WorldConfig& config, ChunkCoord coord, int worldTier,
                                bool warn = true);

// The chunk's data as `generate` builds it from the state's regeneration counters. Play starts a cooldown in the
// step that empties a spot, so a spot that reads emptied at the load with no cooldown running had come back after
// that emptying: one restored, or one whose file shows it came back since (a deposit's last respawn later than its
// last harvest, a lair's last respawn), behind the second region too. Such a spot is its next generation,
// unharvested, which costs the player nothing. Each counter restored or raised is warned about once, unless `warn`
// is false (the world map, which reads the same files beside play).
ChunkData GenerateReadingSpotsComeBack(ChunkMutableState& state, const WorldConfig& config, ChunkCoord coord,
                                       int maxVisibleTypeTier, LostCounters restored,
                                       const std::function<ChunkData()>& generate, bool warn = true);

// Drops saved per-spot entries that the current world cannot use: spots that the fixed layout does not place in
// this chunk, each drop warned about once per spot, so that a save from an older layout loads what still fits
// instead of failing the chunk. A regeneration counter out of range (negative, or one whose ids would overflow) is
// taken out alone and returned, for `RestoreLostCounters` to read from the spot's marks. The world map, which reads
// the chunks beside play and keeps what its steps make of them to itself, drops the same without a warning, which
// play gives when it loads the chunk (a file the chunk store had to mend as it read it is its own to warn of, keep
// aside and write back, whoever reads it).
LostCounters DropUnusableSpotEntries(ChunkMutableState& state, const WorldConfig& config, ChunkCoord coord,
                                     bool warn = true);

}  // namespace SpotCycle
