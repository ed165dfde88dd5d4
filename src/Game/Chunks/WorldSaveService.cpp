#include "Game/Chunks/WorldSaveService.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <functional>
#include <set>
#include <stdexcept>
#include <utility>

#include "Engine/Core/Clock.h"
#include "Engine/Core/Log.h"
#include "Game/Progression/ProgressionServices.h"
#include "GameCore/SavedListBound.h"
#include "GameCore/UserIdPath.h"
#include "Vantle/Json/JsonKeysTwice.h"
#include "Vantle/Json/JsonRecord.h"
#include "Vantle/Json/JsonUtils.h"

namespace {

// A version as every save writes it: digits parted by dots.
bool IsVersionText(const JsonNode* node) {
    if (!node || !node->is_string()) return false;
    const std::string& text = node->get_ref<const std::string&>();
    return !text.empty() && std::all_of(text.begin(), text.end(),
                                        [](char c) { return std::isdigit(static_cast<unsigned char>(c)) || c == '.'; });
}

std::optional<int> ParseInt(std::string_view text) {
    int value = 0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size() || text.empty()) return std::nullopt;
    return value;
}

// The x and z of a key "3_12"; none for anything else.
std::optional<std::pair<int, int>> ParseChunkKey(std::string_view key) {
    auto separator = key.find('_');
    if (separator == std::string_view::npos || key.find('_', separator + 1) != std::string_view::npos)
        return std::nullopt;
    auto x = ParseInt(key.substr(0, separator));
    auto z = ParseInt(key.substr(separator + 1));
    if (!x || !z) return std::nullopt;
    return std::pair{*x, *z};
}

// Maps are objects keyed by the ids as decimal text.
template <class Map, class WriteValue>
JsonNode IdMap(const Map& map, WriteValue write) {
    JsonNode node = JsonNode::object();
    for (const auto& [id, value] : map) write(node[std::to_string(id)], value);
    return node;
}

void WriteInt(JsonNode& out, int64_t value) { out = value; }
void WriteFloat(JsonNode& out, float value) { JsonWrite::Float(out, value); }

// What a chunk file's read mended, one line for each member or entry that could not be read as written; each costs
// that value alone, and the file's bytes go aside before the chunk is written again.
using ReadNotes = std::vector<std::string>;

std::string Shown(const JsonNode& node) { return JsonUtils::Serialize(node, false).substr(0, 80); }

std::optional<int64_t> ReadInteger(const JsonNode& node) { return JsonRead::Whole(node); }

// The longest cooldown a spot's length may hold: the catalog's and the settings' longest is hours, so one of more than
// a week is damage, which would hold the spot back for good.
constexpr int64_t MaxSpotCooldownSeconds = 7 * 86'400;
// How far ahead of the clock a spot's time may stand: a player's clock set back, or another time zone's, puts the
// times the game wrote up to a day ahead, which is no damage; one further ahead would hold the spot back for good.
constexpr int64_t SpotTimeAheadSeconds = 86'400;

// A spot's cooldown length: the game writes none of 0 or below (read as it stands, one of 0 would end the cooldown
// at once and take its start with it), nor past the longest.
std::optional<int64_t> ReadSpotSeconds(const JsonNode& node) {
    auto value = ReadInteger(node);
    if (!value || *value <= 0 || *value > MaxSpotCooldownSeconds) return std::nullopt;
    return value;
}

// A spot's time: the game writes the clock's, never the epoch or before it (0 stands for "never" where a time is
// missing), and one read as such would end the spot's cooldown at once, costing its length, its streak and the
// respawn beside the damaged value; nor more than a day past `now`, which would hold the spot back for good.
auto SpotTimeBefore(int64_t now) {
    return [now](const JsonNode& node) -> std::optional<int64_t> {
        auto value = ReadInteger(node);
        if (!value || *value <= 0 || *value > now + SpotTimeAheadSeconds) return std::nullopt;
        return value;
    };
}

std::optional<int> ReadId(const JsonNode& node) {
    auto value = ReadInteger(node);
    if (!value || !std::in_range<int>(*value)) return std::nullopt;
    return static_cast<int>(*value);
}

// A number the float holds: one past a float's range is no progress or position to play on.
std::optional<float> ReadFloat(const JsonNode& node) {
    if (!node.is_number()) return std::nullopt;
    float value = node.get<float>();
    if (!std::isfinite(value)) return std::nullopt;
    return value;
}

// The entries of a member that is a map by ids as decimal text; an entry whose id or value cannot be read is left
// out and noted, and so is a member of another kind, which reads as empty. An entry the caller restores by its id
// is left out unnoted, for the caller's own note.
template <class V, class ReadValue>
std::map<int, V> ReadIdMap(const JsonNode& record, std::string_view key, ReadValue read, ReadNotes& notes,
                           const std::function<bool(int)>& restoredByCaller = {}) {
    std::map<int, V> map;
    const JsonNode* node = JsonUtils::GetNode(&record, key);
    if (!node || node->is_null()) return map;
    if (!node->is_object()) {
        notes.push_back(fmt::format("\"{}\" is {}, not a map, and reads as empty", key, Shown(*node)));
        return map;
    }
    for (const auto& [text, value] : node->items()) {
        auto id = ParseInt(text);
        auto entry = id ? read(value) : std::nullopt;
        if (!entry) {
            if (id && restoredByCaller && restoredByCaller(*id)) continue;
            notes.push_back(fmt::format("\"{}\" has the entry \"{}\": {}, which is left out", key, text, Shown(value)));
            continue;
        }
        map[*id] = *entry;
        // Text of a number is read, and noted, since it is written back as a number.
        if (!value.is_number())
            notes.push_back(
                fmt::format("\"{}\" has the entry \"{}\": {}, text read as a number", key, text, Shown(value)));
    }
    return map;
}

// A float map as ReadIdMap reads it; a whole number (the writer never leaves one here) that a float cannot hold as
// it was written is read, and noted, since it is written back otherwise.
std::map<int, float> ReadFloatMap(const JsonNode& record, std::string_view key, ReadNotes& notes) {
    std::map<int, float> map = ReadIdMap<float>(record, key, ReadFloat, notes);
    const JsonNode* node = JsonUtils::GetNode(&record, key);
    if (map.empty() || !node->is_object()) return map;
    for (const auto& [text, value] : node->items()) {
        auto id = ParseInt(text);
        auto read = id ? map.find(*id) : map.end();
        if (read == map.end() || !value.is_number_integer()) continue;
        JsonNode written;
        JsonWrite::Float(written, read->second);
        if (written != value)
            notes.push_back(fmt::format("\"{}\" has the entry \"{}\": {}, past a float's precision, read as {}", key,
                                        text, Shown(value), read->second));
    }
    return map;
}

// The ids of a member that is a list; an entry that is no id is left out and noted, and so is a member of another
// kind, which reads as empty.
std::vector<int> ReadIdList(const JsonNode& record, std::string_view key, ReadNotes& notes) {
    std::vector<int> ids;
    const JsonNode* node = JsonUtils::GetNode(&record, key);
    if (!node || node->is_null()) return ids;
    if (!node->is_array()) {
        notes.push_back(fmt::format("\"{}\" is {}, not a list, and reads as empty", key, Shown(*node)));
        return ids;
    }
    for (const auto& element : *node) {
        auto id = ReadId(element);
        if (!id) {
            notes.push_back(
                fmt::format("\"{}\" has the entry {}, which is no id and is left out", key, Shown(element)));
            continue;
        }
        ids.push_back(*id);
        if (!element.is_number())
            notes.push_back(fmt::format("\"{}\" has the entry {}, text read as a number", key, Shown(element)));
    }
    return ids;
}

// The chunk's coordinate as saved; one that is no id is noted and left at its default, since the file's name says
// which chunk it is (`named`). One note for the coordinate says all that is wrong with it.
void ReadCoordinate(const JsonNode& record, std::string_view key, int named, int& coordinate, ReadNotes& notes) {
    const JsonNode* node = JsonUtils::GetNode(&record, key);
    if (!node || node->is_null()) return;
    auto id = ReadId(*node);
    if (!id) {
        notes.push_back(fmt::format("\"{}\" is {}, which is no id", key, Shown(*node)));
        return;
    }
    coordinate = *id;
    // The next save writes it as a number, so a text read as one goes aside first, as a list's entries do; a place
    // that names another chunk is damage, and the next save writes the name's.
    std::string note = fmt::format("\"{}\" is {}", key, Shown(*node));
    if (!node->is_number()) note += ", text read as a number";
    if (*id != named) note += ", another chunk's, and the file's name is kept";
    if (!node->is_number() || *id != named) notes.push_back(std::move(note));
}

// The game sets and clears a spot's cooldown start and its length together, so a length without a start is a start
// that could not be read. A deposit's cooldown began at its last emptying, which it keeps; a lair keeps no such time
// and begins its cooldown again at the load, with its saved length. Left out, the spot would start a cooldown anew
// as the chunk is built, its wait and streak those of a fresh emptying. One note names each entry restored.
void RestoreLostCooldownStarts(const JsonNode& record, ChunkSaveData& data, int64_t now, ReadNotes& notes) {
    const JsonNode* starts = JsonUtils::GetNode(&record, "spotCooldownStart");
    for (const auto& [id, length] : data.spotCooldownDurationSeconds) {
        if (data.spotCooldownStart.contains(id)) continue;
        const std::string text = std::to_string(id);
        const JsonNode* written = starts && starts->is_object() ? JsonUtils::GetNode(starts, text) : nullptr;
        std::string entry = written
                                ? fmt::format("has the entry \"{}\": {}, which cannot be read", text, Shown(*written))
                                : fmt::format("lacks the entry \"{}\" that \"spotCooldownDurationSeconds\" has", text);
        auto lastHarvest = data.spotLastHarvestUnixSeconds.find(id);
        if (lastHarvest != data.spotLastHarvestUnixSeconds.end()) {
            data.spotCooldownStart[id] = lastHarvest->second;
            notes.push_back(
                fmt::format("\"spotCooldownStart\" {}; the spot's cooldown is restored from its last harvest at {}",
                            entry, lastHarvest->second));
        } else {
            data.spotCooldownStart[id] = now;
            notes.push_back(fmt::format(
                "\"spotCooldownStart\" {}; the spot keeps no harvest time, and its cooldown of {} s starts again at {}",
                entry, length, now));
        }
    }
}

JsonNode ToJson(const ChunkSaveData& data) {
    JsonNode record = JsonNode::object();
    record["appVersion"] = data.appVersion;
    record["chunkX"] = data.chunkX;
    record["chunkZ"] = data.chunkZ;
    record["harvestedResourceIds"] = data.harvestedResourceIds;
    record["progress"] = IdMap(data.progress, WriteFloat);
    record["killedGuardianEnemyIds"] = data.killedGuardianEnemyIds;
    record["spotCooldownStart"] = IdMap(data.spotCooldownStart, WriteInt);
    record["spotCooldownDurationSeconds"] = IdMap(data.spotCooldownDurationSeconds, WriteInt);
    record["spotRegenCounter"] = IdMap(data.spotRegenCounter, WriteInt);
    record["spotHarvestStreak"] = IdMap(data.spotHarvestStreak, WriteInt);
    record["spotLastHarvestUnixSeconds"] = IdMap(data.spotLastHarvestUnixSeconds, WriteInt);
    record["spotLastRespawnUnixSeconds"] = IdMap(data.spotLastRespawnUnixSeconds, WriteInt);
    record["spotPositionX"] = IdMap(data.spotPositionX, WriteFloat);
    record["spotPositionZ"] = IdMap(data.spotPositionZ, WriteFloat);
    record["spotCategory"] = IdMap(data.spotCategory, WriteInt);
    record["openedWallPassageIds"] = data.openedWallPassageIds;
    record["wallPassageProgress"] = IdMap(data.wallPassageProgress, WriteFloat);
    return record;
}

// Every member as far as it can be read: what cannot be is left out and noted, the rest kept; an absent member stays
// empty. `named` is the chunk the file's name says; a spot's times are read against `now`, the clock the chunk's
// cooldowns run on.
ChunkSaveData FromJson(const JsonNode& record, ChunkCoord named, int64_t now, ReadNotes& notes) {
    ChunkSaveData data;
    data.appVersion = JsonUtils::GetString(&record, "appVersion");
    ReadCoordinate(record, "chunkX", named.x, data.chunkX, notes);
    ReadCoordinate(record, "chunkZ", named.z, data.chunkZ, notes);
    data.harvestedResourceIds = ReadIdList(record, "harvestedResourceIds", notes);
    data.progress = ReadFloatMap(record, "progress", notes);
    data.killedGuardianEnemyIds = ReadIdList(record, "killedGuardianEnemyIds", notes);
    // The lengths first: a start that cannot be read beside its length is restored, and noted once, by its own rule.
    data.spotCooldownDurationSeconds =
        ReadIdMap<int64_t>(record, "spotCooldownDurationSeconds", ReadSpotSeconds, notes);
    data.spotCooldownStart = ReadIdMap<int64_t>(record, "spotCooldownStart", SpotTimeBefore(now), notes,
                                                [&](int id) { return data.spotCooldownDurationSeconds.contains(id); });
    data.spotRegenCounter = ReadIdMap<int>(record, "spotRegenCounter", ReadId, notes);
    data.spotHarvestStreak = ReadIdMap<int>(record, "spotHarvestStreak", ReadId, notes);
    data.spotLastHarvestUnixSeconds =
        ReadIdMap<int64_t>(record, "spotLastHarvestUnixSeconds", SpotTimeBefore(now), notes);
    RestoreLostCooldownStarts(record, data, now, notes);
    data.spotLastRespawnUnixSeconds =
        ReadIdMap<int64_t>(record, "spotLastRespawnUnixSeconds", SpotTimeBefore(now), notes);
    data.spotPositionX = ReadFloatMap(record, "spotPositionX", notes);
    data.spotPositionZ = ReadFloatMap(record, "spotPositionZ", notes);
    data.spotCategory = ReadIdMap<int>(record, "spotCategory", ReadId, notes);
    data.openedWallPassageIds = ReadIdList(record, "openedWallPassageIds", notes);
    data.wallPassageProgress = ReadFloatMap(record, "wallPassageProgress", notes);
    return data;
}

// Empties every list or map of the chunk's record past the bound of saved lists, noting each as the profile's
// warning says it; whether any was.
bool RefuseOversizedLists(JsonNode& record, ReadNotes& notes) {
    bool refused = false;
    for (auto& [member, value] : record.items())
        if ((value.is_array() || value.is_object()) && value.size() > SavedListBound::MaxEntries) {
            notes.push_back(SavedListBound::Refused(member, value.size(), SavedListBound::MaxEntries));
            value = value.is_array() ? JsonNode::array() : JsonNode::object();
            refused = true;
        }
    return refused;
}

// Throws with the parser's message, which the warnings pass on.
std::optional<JsonNode> ParseJson(const std::string& text) { return JsonNode::parse(text); }

// The same for a file on disk, which this build writes with each key once: a key written twice is damage, read as
// its first copy, and noted.
std::optional<JsonNode> ParseFile(const std::string& text, ReadNotes& notes) {
    std::vector<std::string> twice;
    JsonNode node = JsonUtils::ParseOrThrow(text, twice);
    for (const std::string& key : twice)
        notes.push_back(fmt::format("\"{}\" is written twice; its first value is read", key));
    return node;
}

// A text this run wrote itself, which reads whole.
ChunkSaveData FromOwnText(const std::string& text, ChunkCoord coord) {
    ReadNotes notes;
    return FromJson(*ParseJson(text), coord, Clock::UtcUnixSeconds(), notes);
}

// A free name beside the file for a copy of it: ".damaged-" and the time, numbered when that tick's name is taken.
std::filesystem::path AsideName(const std::filesystem::path& path) {
    std::string stem = path.string() + ".damaged-" + std::to_string(Clock::UtcTicks());
    std::filesystem::path aside = stem;
    // A second damage within the same tick (a restart on a fixed clock) must not replace the first one kept.
    for (int copy = 2; Storage::Exists(aside); ++copy) aside = stem + "-" + std::to_string(copy);
    return aside;
}

bool IsEmpty(const ChunkMutableState& state) {
    return state.harvestedResourceIds.empty() && state.progress.empty() && state.spotPositions.empty() &&
           state.killedGuardianEnemyIds.empty() && state.wallPassageProgress.empty();
}

}  // namespace

ChunkSaveData ChunkSaveData::FromState(std::string appVersion, ChunkCoord coord, const ChunkMutableState& state) {
    ChunkSaveData data;
    data.appVersion = std::move(appVersion);
    data.chunkX = coord.x;
    data.chunkZ = coord.z;
    data.harvestedResourceIds.assign(state.harvestedResourceIds.begin(), state.harvestedResourceIds.end());
    data.progress = state.progress;
    data.killedGuardianEnemyIds.assign(state.killedGuardianEnemyIds.begin(), state.killedGuardianEnemyIds.end());
    data.spotCooldownStart = state.spotCooldownStart;
    data.spotCooldownDurationSeconds = state.spotCooldownDurationSeconds;
    data.spotRegenCounter = state.spotRegenCounter;
    data.spotHarvestStreak = state.spotHarvestStreak;
    data.spotLastHarvestUnixSeconds = state.spotLastHarvestUnixSeconds;
    data.spotLastRespawnUnixSeconds = state.spotLastRespawnUnixSeconds;
    for (const auto& [id, position] : state.spotPositions) {
        data.spotPositionX[id] = position.x;
        data.spotPositionZ[id] = position.y;
    }
    for (const auto& [id, category] : state.spotCategories) data.spotCategory[id] = static_cast<int>(category);
    data.wallPassageProgress = state.wallPassageProgress;
    return data;
}

ChunkMutableState ChunkSaveData::ToState() const {
    ChunkMutableState state;
    state.harvestedResourceIds.insert(harvestedResourceIds.begin(), harvestedResourceIds.end());
    state.progress = progress;
    state.killedGuardianEnemyIds.insert(killedGuardianEnemyIds.begin(), killedGuardianEnemyIds.end());
    state.spotCooldownStart = spotCooldownStart;
    state.spotCooldownDurationSeconds = spotCooldownDurationSeconds;
    state.spotRegenCounter = spotRegenCounter;
    state.spotHarvestStreak = spotHarvestStreak;
    state.spotLastHarvestUnixSeconds = spotLastHarvestUnixSeconds;
    state.spotLastRespawnUnixSeconds = spotLastRespawnUnixSeconds;
    for (const auto& [id, x] : spotPositionX)
        if (auto z = spotPositionZ.find(id); z != spotPositionZ.end()) state.spotPositions[id] = Vec2{x, z->second};
    for (const auto& [id, category] : spotCategory) state.spotCategories[id] = static_cast<SpotCategory>(category);
    state.wallPassageProgress = wallPassageProgress;
    return state;
}

std::string ChunkSaveData::Text() const { return JsonUtils::Serialize(ToJson(*this)); }

WorldSaveService::WorldSaveService(WorldSaveSettings settingsIn) : settings(std::move(settingsIn)) {
    if (settings.useBinarySave && !settings.cipher)
        throw std::invalid_argument("WorldSaveService: binary saves need a cipher");
    extension = settings.useBinarySave ? ".bin" : ".json";
    worldFolderPath = settings.usersFolder / SanitizeUserId(settings.userId);
    chunksFolderPath = worldFolderPath / "chunks";
    indexPath = worldFolderPath / ("chunks_index" + extension);
    // An unwritable folder must not stop play: the first save will report the failure to its caller.
    if (!settings.leaveAsItIs)
        if (auto status = Storage::CreateFolders(chunksFolderPath); !status)
            Log::Warning("WorldSaveService: cannot create {}: {}", chunksFolderPath.string(), status.error);
    auto loaded = LoadIndex();
    // An index that is missing while chunk files exist, or that misses some, is written whole at the next save.
    indexStale = !loaded && Storage::IsFile(indexPath);
    indexData = std::move(loaded).value_or(ChunkSaveIndex{});
    ListChunkFilesOnDisk();
    disk->keys = indexData.savedChunkKeys;
    disk->stale = indexStale;
}

WorldSaveService::~WorldSaveService() {
    if (settings.writes && !unwritten.empty()) settings.writes->Finish();
}

std::string WorldSaveService::SanitizeUserId(const std::optional<std::string>& userId) {
    return UserIdPath::Sanitize(userId.value_or(std::string()));
}

std::string WorldSaveService::ChunkKey(int x, int z) { return std::to_string(x) + "_" + std::to_string(z); }

std::filesystem::path WorldSaveService::ChunkFilePath(int x, int z) const {
    return chunksFolderPath / (ChunkKey(x, z) + extension);
}

bool WorldSaveService::Lists(const std::string& key) const {
    return std::find(indexData.savedChunkKeys.begin(), indexData.savedChunkKeys.end(), key) !=
           indexData.savedChunkKeys.end();
}

bool WorldSaveService::HasSavedChunk(ChunkCoord coord) const { return Lists(ChunkKey(coord.x, coord.z)); }

IoResult<std::string> WorldSaveService::ReadFile(const std::filesystem::path& path) const {
    auto text = Storage::ReadText(path);
    if (!text) return text;
    return Decipher(std::move(*text));
}

IoResult<std::string> WorldSaveService::Decipher(std::string text) const {
    if (!settings.useBinarySave) return {std::move(text), {}};
    if (auto plain = settings.cipher->Decrypt(text)) return {std::move(plain), {}};
    return {std::nullopt, "not a valid cipher text"};
}

IoStatus WorldSaveService::KeepAside(const std::filesystem::path& path) const {
    if (settings.leaveAsItIs) {
        heldBack.insert(path.filename().string());
        return {};
    }
    std::filesystem::path aside = AsideName(path);
    if (auto status = Storage::Rename(path, aside); !status) {
        Log::Warning("WorldSaveService: cannot keep {} aside ({}); it is left as it is", path.string(), status.error);
        heldBack.insert(path.filename().string());
        return status;
    }
    Log::Warning("Damaged world save kept as {}", aside.string());
    return {};
}

void WorldSaveService::KeepCopy(const std::filesystem::path& path, const std::string& bytes) const {
    if (settings.leaveAsItIs) return;
    std::string prefix = path.filename().string() + ".damaged-";
    if (auto listing = Storage::ListFolder(path.parent_path()))
        for (const FolderEntry& entry : *listing)
            if (!entry.isFolder && entry.name.starts_with(prefix))
                if (auto kept = Storage::ReadText(path.parent_path() / entry.name); kept && *kept == bytes) return;
    std::filesystem::path aside = AsideName(path);
    if (auto status = Storage::WriteText(aside, bytes); !status) {
        Log::Warning("WorldSaveService: cannot copy {} aside ({}); it is left as it is", path.string(), status.error);
        heldBack.insert(path.filename().string());
        return;
    }
    Log::Warning("Mended world save copied as {}", aside.string());
}

bool WorldSaveService::CarriedByEarlierCopy(const std::filesystem::path& path, const JsonNode& members) const {
    std::string prefix = path.filename().string() + ".damaged-";
    auto listing = Storage::ListFolder(path.parent_path());
    if (!listing) return false;
    for (const FolderEntry& entry : *listing) {
        if (entry.isFolder || !entry.name.starts_with(prefix)) continue;
        auto text = ReadFile(path.parent_path() / entry.name);
        if (!text) continue;
        try {
            // Read as the load reads a file: a key written twice is its first copy.
            ReadNotes ignored;
            JsonNode copy = *ParseFile(*text, ignored);
            if (copy.is_object() &&
                std::all_of(members.items().begin(), members.items().end(), [&](const auto& member) {
                    return copy.contains(member.key()) && copy[member.key()] == member.value();
                }))
                return true;
        } catch (const std::exception&) {
            // A copy that cannot be read holds nothing of it.
        }
    }
    return false;
}

void WorldSaveService::ListChunkFilesOnDisk() {
    auto listing = Storage::ListFolder(chunksFolderPath);
    if (!listing) return;
    std::set<std::string> listed(indexData.savedChunkKeys.begin(), indexData.savedChunkKeys.end());
    int added = 0;
    for (const FolderEntry& entry : *listing) {
        if (entry.isFolder || !entry.name.ends_with(extension)) continue;
        std::string key = entry.name.substr(0, entry.name.size() - extension.size());
        auto coord = ParseChunkKey(key);
        // Only the names that this store writes: "03_1" or "1_2_3" are someone else's files.
        if (!coord || ChunkKey(coord->first, coord->second) != key || !listed.insert(key).second) continue;
        indexData.savedChunkKeys.push_back(key);
        indexStale = true;
        ++added;
    }
    if (added > 0) Log::Info("The chunk index did not list {} chunk files on disk; they are listed again", added);
}

std::string WorldSaveService::Encoded(std::string_view text) const {
    return settings.useBinarySave ? settings.cipher->Encrypt(text) : std::string(text);
}

IoStatus WorldSaveService::WriteFile(const std::filesystem::path& path, std::string_view text) const {
    if (auto status = Storage::CreateFolders(chunksFolderPath); !status) return status;
    return Storage::WriteText(path, Encoded(text));
}

std::optional<ChunkSaveIndex> WorldSaveService::LoadIndex() const {
    if (!Storage::IsFile(indexPath)) return std::nullopt;
    auto text = Storage::ReadText(indexPath);
    if (!text) {
        // The bytes may be sound: they stay, and the index is rebuilt from the chunk files.
        Log::Warning("Failed to load chunk index: {}", text.error);
        return std::nullopt;
    }
    auto damaged = [this](const std::string& message) {
        Log::Warning("Failed to load chunk index: {}", message);
        KeepAside(indexPath);
        return std::nullopt;
    };
    auto plain = Decipher(std::move(*text));
    if (!plain) return damaged(plain.error);
    std::optional<JsonNode> node;
    std::vector<std::string> twice;
    try {
        node = JsonUtils::ParseOrThrow(*plain, twice);
    } catch (const std::exception& error) {
        return damaged(error.what());
    }
    if (!node->is_object()) return damaged("the index is not a JSON object");
    // No build writes a key twice: whichever copy was meant, the chunk files list the chunks again.
    if (!twice.empty()) return damaged(fmt::format("\"{}\" is written twice", twice.front()));
    ChunkSaveIndex index;
    index.appVersion = JsonUtils::GetString(&*node, "appVersion");
    if (index.appVersion != settings.appVersion) return std::nullopt;
    if (const JsonNode* keys = JsonUtils::GetNode(&*node, "savedChunkKeys"); keys && !keys->is_null()) {
        // A list past the bound of saved lists is refused before anything expands it: the index is damaged, and the
        // chunk files on disk list it again.
        if (keys->is_array() && keys->size() > SavedListBound::MaxEntries)
            return damaged(SavedListBound::Refused("\"savedChunkKeys\"", keys->size(), SavedListBound::MaxEntries));
        auto list = JsonUtils::GetStringList(keys);
        if (!list) return damaged("\"savedChunkKeys\" is not a list of texts");
        std::set<std::string> seen;
        for (std::string& key : *list)
            if (seen.insert(key).second) index.savedChunkKeys.push_back(std::move(key));
    }
    return index;
}

IoStatus WorldSaveService::SaveIndex() const {
    JsonNode node = JsonNode::object();
    node["appVersion"] = settings.appVersion;
    node["savedChunkKeys"] = disk->keys;
    auto status = WriteFile(indexPath, JsonUtils::Serialize(node));
    if (status) disk->stale = false;
    return status;
}

ChunkMutableState WorldSaveService::LoadChunk(ChunkCoord coord) {
    auto path = ChunkFilePath(coord.x, coord.z);
    if (!HasSavedChunk(coord)) return {};
    if (auto waiting = unwritten.find(path); waiting != unwritten.end())
        return FromOwnText(waiting->second.text, coord).ToState();
    if (auto unsaved = failed.find(path); unsaved != failed.end())
        return FromOwnText(unsaved->second.text, coord).ToState();
    if (!Storage::IsFile(path)) return {};
    auto raw = Storage::ReadText(path);
    if (!raw) {
        // The bytes may be sound, so they go aside before this run writes anything of its own for the chunk.
        if (FirstWarning(path, raw.error))
            Log::Warning(
                "Failed to load chunk save {}: {}; the chunk starts untouched, and the file goes aside before "
                "this run saves anything of its own there",
                coord.ToString(), raw.error);
        heldBack.insert(path.filename().string());
        return {};
    }
    // Read at last: the file no longer needs to go aside before the chunk is written.
    heldBack.erase(path.filename().string());
    try {
        auto text = Decipher(*raw);
        if (!text) throw std::runtime_error(text.error);
        ReadNotes notes;
        auto node = ParseFile(*text, notes);
        if (!node->is_object()) throw std::runtime_error("the file is not a JSON object");
        // A chunk of another version starts again, as every version change asks, and a version that is no version
        // text is damage; either way the bytes go aside first, since the chunk's harvests and kills are in them.
        const JsonNode* version = JsonUtils::GetNode(&*node, "appVersion");
        if (!IsVersionText(version)) throw std::runtime_error("its version is no version text");
        if (version->get<std::string>() != settings.appVersion) {
            if (FirstWarning(path, *raw))
                Log::Warning("Chunk save {} is of version {}; the chunk starts again", coord.ToString(),
                             version->get<std::string>());
            KeepAside(path);
            return {};
        }
        // A list past its bound is refused before anything expands it, and its bytes go aside as a null's do.
        bool mended = RefuseOversizedLists(*node, notes);
        ChunkSaveData read = FromJson(*node, coord, Clock::UtcUnixSeconds(), notes);
        ChunkMutableState state = read.ToState();
        // A member that is null reads as empty, and the chunk's next save writes over it: its bytes go aside first.
        for (const auto& [member, value] : node->items())
            if (value.is_null()) notes.push_back(fmt::format("\"{}\" is null and reads as empty", member));
        // A member no field reads (renamed, or one a newer build added) is carried and written back as it was; its
        // bytes go aside too, once: a copy that holds it already counts.
        const JsonNode written = ToJson({});
        JsonNode unread = JsonNode::object();
        for (const auto& [member, value] : node->items())
            if (!written.contains(member)) {
                notes.push_back(fmt::format("\"{}\" is read by no field and is kept as it was", member));
                unread[member] = value;
            }
        if (unread.empty())
            carried.erase(path.filename().string());
        else
            carried[path.filename().string()] = unread;
        bool onlyCarried = !mended && notes.size() == unread.size();
        // So does every other value that could not be read as written: it alone is gone from play. The chunk is read
        // by more than one reader in a run; its warning, naming every such value, is given once.
        if (!notes.empty() && FirstWarning(path, *raw)) {
            std::string all = notes.front();
            for (size_t i = 1; i < notes.size(); ++i) all += "; " + notes[i];
            Log::Warning("Chunk save {}: {}", coord.ToString(), all);
        }
        if ((mended || !notes.empty()) && !(onlyCarried && CarriedByEarlierCopy(path, unread))) {
            KeepCopy(path, *raw);
            // The mended state is written back at once, as any save of the chunk is: a chunk read only by the map,
            // or one play leaves as it was, would otherwise warn and mend again at every start. Members no field
            // reads are written back as they were and warn at every read, so a file holding any is left to the
            // chunk's next save.
            if (unread.empty()) (void)SaveChunk(coord, state);
        }
        return state;
    } catch (const std::exception& error) {
        // The damaged bytes go aside, so that only this chunk starts again and its next save writes a fresh file.
        if (FirstWarning(path, *raw)) Log::Warning("Failed to load chunk save {}: {}", coord.ToString(), error.what());
        KeepAside(path);
        return {};
    }
}

bool WorldSaveService::FirstWarning(const std::filesystem::path& path, const std::string& bytes) const {
    size_t hash = std::hash<std::string>{}(bytes);
    auto [at, added] = warned.try_emplace(path.filename().string(), hash);
    if (added) return true;
    return std::exchange(at->second, hash) != hash;
}

IoStatus WorldSaveService::SaveChunk(ChunkCoord coord, const ChunkMutableState& state) {
    if (settings.leaveAsItIs) return {};
    std::string key = ChunkKey(coord.x, coord.z);
    if (IsEmpty(state) && !Lists(key)) return {};
    // A file this run could not read, or could not move aside, stays for a later run to read while this run has
    // nothing of its own in the chunk.
    if (IsEmpty(state) && heldBack.contains(ChunkFilePath(coord.x, coord.z).filename().string())) return {};
    JsonNode record = ToJson(ChunkSaveData::FromState(settings.appVersion, coord, state));
    if (auto unread = carried.find(ChunkFilePath(coord.x, coord.z).filename().string()); unread != carried.end())
        for (const auto& [member, value] : unread->second.items())
            if (!record.contains(member)) record[member] = value;
    return Write(coord, JsonUtils::Serialize(record));
}

void WorldSaveService::RetryFailed() {
    std::vector<std::pair<ChunkCoord, std::string>> again;
    for (const auto& [path, unsaved] : failed)
        if (!unwritten.contains(path)) again.emplace_back(unsaved.coord, unsaved.text);
    for (const auto& [coord, text] : again) (void)Write(coord, text);
}

void WorldSaveService::BeginSave() {
    EndSave();
    openSave = ++savesMade;
    saves[openSave];
}

void WorldSaveService::EndSave() {
    if (!openSave) return;
    uint64_t save = std::exchange(openSave, 0);
    saves[save].open = false;
    Settle(save);
}

void WorldSaveService::Counted(uint64_t save, const IoStatus& status) {
    auto it = save ? saves.find(save) : saves.end();
    if (it == saves.end()) {
        // A write of its own is a save of one chunk; while another chunk still waits on a failed write, its
        // success does not end the run of failed saves.
        if (!status || failed.empty()) failures.Note(status);
        return;
    }
    if (!status) it->second.failure = status;
}

void WorldSaveService::Settle(uint64_t save) {
    auto it = saves.find(save);
    if (it == saves.end() || it->second.open || it->second.writing > 0) return;
    IoStatus outcome = it->second.failure;
    saves.erase(it);
    if (!outcome || failed.empty()) failures.Note(outcome);
}

IoStatus WorldSaveService::Write(ChunkCoord coord, const std::string& text) {
    std::string key = ChunkKey(coord.x, coord.z);
    auto path = ChunkFilePath(coord.x, coord.z);
    uint64_t number = ++writesMade;
    uint64_t save = openSave;
    // A file this run could not read holds marks it never had: it goes aside, byte for byte, before anything is
    // written over it. Until it can, the text waits as a failed write's does, and the failure counts.
    if (std::string name = path.filename().string(); heldBack.contains(name)) {
        heldBack.erase(name);
        if (auto status = Storage::IsFile(path) ? KeepAside(path) : IoStatus{}; !status) {
            failed[path] = {coord, text, number};
            Counted(save, status);
            Log::Warning("WorldSaveService: chunk {} waits to be saved: {}", coord.ToString(), status.error);
            return status;
        }
    }
    // Listed at once, so the chunk loads from the text while its write is on the queue.
    if (!Lists(key)) indexData.savedChunkKeys.push_back(key);
    Unwritten& waiting = unwritten[path];
    ++waiting.writes;
    waiting.text = text;
    indexData.appVersion = settings.appVersion;

    PreparedWrite prepared;
    // The chunk's file goes first, so that the index never lists a chunk whose file was not written; the index is
    // written from what is on disk, when the chunk is new to it or it is stale.
    prepared.write = [this, disk = disk, path, text, key]() -> IoStatus {
        if (auto status = WriteFile(path, text); !status) return status;
        bool listedOnDisk = std::find(disk->keys.begin(), disk->keys.end(), key) != disk->keys.end();
        if (listedOnDisk && !disk->stale) return {};
        if (!listedOnDisk) disk->keys.push_back(key);
        auto status = SaveIndex();
        // An index that failed to reach the disk does not claim the chunk either, so the next save retries.
        if (!status && !listedOnDisk) disk->keys.pop_back();
        return status;
    };
    auto outcome = std::make_shared<IoStatus>();
    bool atOnce = !settings.writes;
    if (save) ++saves[save].writing;
    prepared.written = [this, path, coord, text, number, save, atOnce, outcome](const IoStatus& status) {
        auto waiting = unwritten.find(path);
        if (waiting != unwritten.end() && --waiting->second.writes == 0) unwritten.erase(waiting);
        // The state of a failed write is kept, listed, until a later write of the chunk succeeds: the chunk may be
        // gone from play, and its marks then live only here.
        auto unsaved = failed.find(path);
        if (!status && (unsaved == failed.end() || unsaved->second.write < number))
            failed[path] = {coord, text, number};
        else if (status && unsaved != failed.end() && unsaved->second.write <= number)
            failed.erase(unsaved);
        Counted(save, status);
        if (save && saves.contains(save)) {
            --saves[save].writing;
            Settle(save);
        }
        if (atOnce)
            *outcome = status;
        else if (!status)
            Log::Warning("WorldSaveService: failed to save chunk {}: {}", coord.ToString(), status.error);
    };
    RunOrSubmit(settings.writes, std::move(prepared));
    return *outcome;
}

IoStatus WorldSaveService::DeleteAllChunkSaves() {
    // A write still on the queue would bring a file back.
    if (settings.writes) settings.writes->Finish();
    disk->keys.clear();
    failed.clear();
    IoStatus status;
    if (Storage::Exists(worldFolderPath)) status = Storage::DeleteFolder(worldFolderPath);
    indexData.savedChunkKeys.clear();
    return status;
}

void WorldSaveService::MigrateOpenedWallPassages(WallPassageProgressionService* progression) const {
    if (!progression) return;
    for (const std::string& key : indexData.savedChunkKeys) {
        auto coord = ParseChunkKey(key);
        if (!coord) continue;
        auto path = ChunkFilePath(coord->first, coord->second);
        if (!Storage::IsFile(path)) continue;
        try {
            auto text = ReadFile(path);
            if (!text) throw std::runtime_error(text.error);
            // Read as the chunk's own load reads it (a key written twice as its first copy), which warns of what
            // it mends.
            ReadNotes notes;
            auto node = ParseFile(*text, notes);
            if (!node->is_object()) continue;
            if (JsonUtils::GetString(&*node, "appVersion") != settings.appVersion) continue;
            RefuseOversizedLists(*node, notes);
            auto data = FromJson(*node, {coord->first, coord->second}, Clock::UtcUnixSeconds(), notes);
            if (!data.openedWallPassageIds.empty()) progression->ImportOpened(data.openedWallPassageIds);
        } catch (const std::exception& error) {
            Log::Warning("Failed to migrate opened wall passages from chunk {}: {}", key, error.what());
        }
    }
}
