#include "Game/Chunks/WorldSaveService.h"

#include <nlohmann/json.hpp>

#include <charconv>
#include <stdexcept>

#include "Engine/Core/Log.h"
#include "Game/Progression/ProgressionServices.h"
#include "GameCore/UserIdPath.h"
#include "Vantle/Json/JsonRecord.h"
#include "Vantle/Json/JsonUtils.h"

namespace {

std::optional<int> ParseInt(std::string_view text) {
    int value = 0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size() || text.empty()) return std::nullopt;
    return value;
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

template <class V, class ReadValue>
std::optional<std::map<int, V>> ReadIdMap(const JsonNode& record, std::string_view key, ReadValue read) {
    const JsonNode* node = JsonUtils::GetNode(&record, key);
    if (!node || node->is_null()) return std::nullopt;
    if (!node->is_object()) throw std::runtime_error("\"" + std::string(key) + "\" is not an object");
    std::map<int, V> map;
    for (const auto& [text, value] : node->items()) {
        auto id = ParseInt(text);
        if (!id) throw std::runtime_error("\"" + std::string(key) + "\" has the key \"" + text + "\"");
        map[*id] = read(value);
    }
    return map;
}

int64_t ReadInteger(const JsonNode& node) {
    if (auto value = JsonRead::Integer(node)) return *value;
    throw std::runtime_error("expected an integer, got " + JsonUtils::Serialize(node, false));
}

float ReadFloat(const JsonNode& node) {
    if (!node.is_number()) throw std::runtime_error("expected a number, got " + JsonUtils::Serialize(node, false));
    return node.get<float>();
}

int ReadId(const JsonNode& node) {
    int64_t value = ReadInteger(node);
    if (!std::in_range<int>(value)) throw std::runtime_error("id out of range: " + std::to_string(value));
    return static_cast<int>(value);
}

std::vector<int> ReadIdList(const JsonNode& record, std::string_view key) {
    const JsonNode* node = JsonUtils::GetNode(&record, key);
    if (!node || node->is_null()) return {};
    if (!node->is_array()) throw std::runtime_error("\"" + std::string(key) + "\" is not a list");
    std::vector<int> ids;
    for (const auto& element : *node) ids.push_back(ReadId(element));
    return ids;
}

template <class V>
std::map<int, V> OrEmpty(std::optional<std::map<int, V>> map) {
    return map ? std::move(*map) : std::map<int, V>{};
}

// The record of one chunk in its saved form: every field is written, in this order.
JsonNode ChunkRecord(const std::string& appVersion, ChunkCoord coord, const ChunkMutableState& state) {
    JsonNode record = JsonNode::object();
    record["appVersion"] = appVersion;
    record["chunkX"] = coord.x;
    record["chunkZ"] = coord.z;
    record["harvestedResourceIds"] =
        std::vector<int>(state.harvestedResourceIds.begin(), state.harvestedResourceIds.end());
    record["progress"] = IdMap(state.progress, WriteFloat);
    record["killedGuardianEnemyIds"] =
        std::vector<int>(state.killedGuardianEnemyIds.begin(), state.killedGuardianEnemyIds.end());
    record["spotCooldownStart"] = IdMap(state.spotCooldownStart, WriteInt);
    record["spotCooldownDurationSeconds"] = IdMap(state.spotCooldownDurationSeconds, WriteInt);
    record["spotRegenCounter"] = IdMap(state.spotRegenCounter, WriteInt);
    record["spotHarvestStreak"] = IdMap(state.spotHarvestStreak, WriteInt);
    record["spotLastHarvestUnixSeconds"] = IdMap(state.spotLastHarvestUnixSeconds, WriteInt);
    record["spotLastRespawnUnixSeconds"] = IdMap(state.spotLastRespawnUnixSeconds, WriteInt);
    JsonNode xs = JsonNode::object(), zs = JsonNode::object();
    for (const auto& [id, position] : state.spotPositions) {
        JsonWrite::Float(xs[std::to_string(id)], position.x);
        JsonWrite::Float(zs[std::to_string(id)], position.y);
    }
    record["spotPositionX"] = std::move(xs);
    record["spotPositionZ"] = std::move(zs);
    record["spotCategory"] =
        IdMap(state.spotCategories, [](JsonNode& out, SpotCategory category) { out = static_cast<int>(category); });
    record["openedWallPassageIds"] = JsonNode::array();
    record["wallPassageProgress"] = IdMap(state.wallPassageProgress, WriteFloat);
    return record;
}

ChunkMutableState StateFromRecord(const JsonNode& record) {
    ChunkMutableState state;
    for (int id : ReadIdList(record, "harvestedResourceIds")) state.harvestedResourceIds.insert(id);
    state.progress = OrEmpty(ReadIdMap<float>(record, "progress", ReadFloat));
    for (int id : ReadIdList(record, "killedGuardianEnemyIds")) state.killedGuardianEnemyIds.insert(id);
    state.spotCooldownStart = OrEmpty(ReadIdMap<int64_t>(record, "spotCooldownStart", ReadInteger));
    state.spotCooldownDurationSeconds = OrEmpty(ReadIdMap<int64_t>(record, "spotCooldownDurationSeconds", ReadInteger));
    state.spotRegenCounter = OrEmpty(ReadIdMap<int>(record, "spotRegenCounter", ReadId));
    state.spotHarvestStreak = OrEmpty(ReadIdMap<int>(record, "spotHarvestStreak", ReadId));
    state.spotLastHarvestUnixSeconds = OrEmpty(ReadIdMap<int64_t>(record, "spotLastHarvestUnixSeconds", ReadInteger));
    state.spotLastRespawnUnixSeconds = OrEmpty(ReadIdMap<int64_t>(record, "spotLastRespawnUnixSeconds", ReadInteger));
    auto xs = ReadIdMap<float>(record, "spotPositionX", ReadFloat);
    auto zs = ReadIdMap<float>(record, "spotPositionZ", ReadFloat);
    if (xs && zs)
        for (const auto& [id, x] : *xs)
            if (auto z = zs->find(id); z != zs->end()) state.spotPositions[id] = Vec2{x, z->second};
    for (const auto& [id, category] : OrEmpty(ReadIdMap<int>(record, "spotCategory", ReadId)))
        state.spotCategories[id] = static_cast<SpotCategory>(category);
    state.wallPassageProgress = OrEmpty(ReadIdMap<float>(record, "wallPassageProgress", ReadFloat));
    return state;
}

// Throws with the parser's message, which the warnings pass on.
std::optional<JsonNode> ParseJson(const std::string& text) { return JsonNode::parse(text); }

bool IsEmpty(const ChunkMutableState& state) {
    return state.harvestedResourceIds.empty() && state.progress.empty() && state.spotPositions.empty() &&
           state.killedGuardianEnemyIds.empty() && state.wallPassageProgress.empty();
}

}  // namespace

WorldSaveService::WorldSaveService(WorldSaveSettings settingsIn) : settings(std::move(settingsIn)) {
    if (settings.useBinarySave && !settings.cipher)
        throw std::invalid_argument("WorldSaveService: binary saves need a cipher");
    extension = settings.useBinarySave ? ".bin" : ".json";
    worldFolderPath = settings.usersFolder / SanitizeUserId(settings.userId);
    chunksFolderPath = worldFolderPath / "chunks";
    indexPath = worldFolderPath / ("chunks_index" + extension);
    // An unwritable folder must not stop play: the first save will report the failure to its caller.
    if (auto status = Storage::CreateFolders(chunksFolderPath); !status)
        Log::Warning("WorldSaveService: cannot create {}: {}", chunksFolderPath.string(), status.error);
    indexData = LoadIndex().value_or(ChunkSaveIndex{});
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
    if (!text || !settings.useBinarySave) return text;
    if (auto plain = settings.cipher->Decrypt(*text)) return {std::move(plain), {}};
    return {std::nullopt, "not a valid cipher text"};
}

IoStatus WorldSaveService::WriteFile(const std::filesystem::path& path, std::string_view text) const {
    if (auto status = Storage::CreateFolders(chunksFolderPath); !status) return status;
    if (settings.useBinarySave) return Storage::WriteText(path, settings.cipher->Encrypt(text));
    return Storage::WriteText(path, text);
}

std::optional<ChunkSaveIndex> WorldSaveService::LoadIndex() const {
    if (!Storage::IsFile(indexPath)) return std::nullopt;
    auto fail = [](const std::string& message) {
        Log::Warning("Failed to load chunk index: {}", message);
        return std::nullopt;
    };
    auto text = ReadFile(indexPath);
    if (!text) return fail(text.error);
    std::optional<JsonNode> node;
    try {
        node = ParseJson(*text);
    } catch (const std::exception& error) {
        return fail(error.what());
    }
    if (!node->is_object()) return fail("the index is not a JSON object");
    ChunkSaveIndex index;
    index.appVersion = JsonUtils::GetString(&*node, "appVersion");
    if (index.appVersion != settings.appVersion) return std::nullopt;
    if (const JsonNode* keys = JsonUtils::GetNode(&*node, "savedChunkKeys"); keys && !keys->is_null()) {
        auto list = JsonUtils::GetStringList(keys);
        if (!list) return fail("\"savedChunkKeys\" is not a list of texts");
        index.savedChunkKeys = std::move(*list);
    }
    return index;
}

IoStatus WorldSaveService::SaveIndex() {
    indexData.appVersion = settings.appVersion;
    JsonNode node = JsonNode::object();
    node["appVersion"] = indexData.appVersion;
    node["savedChunkKeys"] = indexData.savedChunkKeys;
    return WriteFile(indexPath, JsonUtils::Serialize(node));
}

ChunkMutableState WorldSaveService::LoadChunk(ChunkCoord coord) const {
    auto path = ChunkFilePath(coord.x, coord.z);
    if (!HasSavedChunk(coord) || !Storage::IsFile(path)) return {};
    try {
        auto text = ReadFile(path);
        if (!text) throw std::runtime_error(text.error);
        auto node = ParseJson(*text);
        if (node->is_null()) return {};
        if (!node->is_object()) throw std::runtime_error("the file is not a JSON object");
        if (JsonUtils::GetString(&*node, "appVersion") != settings.appVersion) return {};
        return StateFromRecord(*node);
    } catch (const std::exception& error) {
        Log::Warning("Failed to load chunk save {}: {}", coord.ToString(), error.what());
        return {};
    }
}

IoStatus WorldSaveService::SaveChunk(ChunkCoord coord, const ChunkMutableState& state) {
    std::string key = ChunkKey(coord.x, coord.z);
    bool listed = Lists(key);
    if (IsEmpty(state) && !listed) return {};
    // The chunk's file goes first, so that the index never lists a chunk whose file was not written.
    std::string text = JsonUtils::Serialize(ChunkRecord(settings.appVersion, coord, state));
    if (auto status = WriteFile(ChunkFilePath(coord.x, coord.z), text); !status) return status;
    if (listed) return {};
    indexData.savedChunkKeys.push_back(key);
    auto status = SaveIndex();
    // An index that failed to reach the disk must not claim the chunk in memory either, so the next save retries.
    if (!status) indexData.savedChunkKeys.pop_back();
    return status;
}

IoStatus WorldSaveService::DeleteAllChunkSaves() {
    IoStatus status;
    if (Storage::Exists(worldFolderPath)) status = Storage::DeleteFolder(worldFolderPath);
    indexData.savedChunkKeys.clear();
    return status;
}

void WorldSaveService::MigrateOpenedWallPassages(WallPassageProgressionService* progression) const {
    if (!progression) return;
    for (const std::string& key : indexData.savedChunkKeys) {
        auto separator = key.find('_');
        if (separator == std::string::npos || key.find('_', separator + 1) != std::string::npos) continue;
        auto x = ParseInt(std::string_view(key).substr(0, separator));
        auto z = ParseInt(std::string_view(key).substr(separator + 1));
        if (!x || !z) continue;
        auto path = ChunkFilePath(*x, *z);
        if (!Storage::IsFile(path)) continue;
        try {
            auto text = ReadFile(path);
            if (!text) throw std::runtime_error(text.error);
            auto node = ParseJson(*text);
            if (!node->is_object()) continue;
            if (JsonUtils::GetString(&*node, "appVersion") != settings.appVersion) continue;
            auto ids = ReadIdList(*node, "openedWallPassageIds");
            if (!ids.empty()) progression->ImportOpened(ids);
        } catch (const std::exception& error) {
            Log::Warning("Failed to migrate opened wall passages from chunk {}: {}", key, error.what());
        }
    }
}
