// The per-user store of what the player changed in the world: one file per chunk holding its ChunkMutableState, and
// an index listing the chunks that have a file. The world itself is regenerated from the seed at every start.
// Rule: loading never fails, and never loses a file on disk: a damaged file is kept aside (".damaged-" and the time)
// and only its chunk starts untouched, a file that cannot be read stays as it is until this run has something of its
// own to write for its chunk and then goes aside first (its chunk starts untouched too), and the index lists
// every chunk file in the folder even when its own file is lost or damaged. A foreign-version file reads as
// untouched, kept aside first as a damaged one is; a file read with a member or entry mended (null, of another kind,
// a fraction in an id, a whole number a float cannot hold) costs that value alone, and is copied aside once before
// its chunk is written again. An index whose list is past the bound of saved lists is damaged. Saving reports its
// failure to the caller (or, through a write queue, to the log when the write comes back), counts it in Failures() once
// per save of the world (a save in which any chunk failed is a failed save), and a failed write never damages the file
// that was there. A chunk whose write is still on the queue, or whose last write failed, loads from the text given to
// it, and a failed write is tried again at the next RetryFailed until one succeeds. A store that leaves its folder as
// it is writes, moves and copies nothing.
#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "Engine/Storage/Storage.h"
#include "Engine/Storage/WriteQueue.h"
#include "Game/WorldGen/ChunkCoord.h"
#include "Game/WorldGen/ChunkData.h"
#include "Vantle/Json/JsonUtils.h"

// The save cipher of binary mode, plugged in by the layer that owns the user's profile. Encrypt and Decrypt of one
// instance are inverses on text; Decrypt gives none for text that is not a valid cipher text.
class WallPassageProgressionService;

class ISaveTextCipher {
public:
    virtual ~ISaveTextCipher() = default;
    virtual std::string Encrypt(std::string_view text) const = 0;
    virtual std::optional<std::string> Decrypt(std::string_view cipherText) const = 0;
};

// The index file: which chunk keys have a file, in the order they were first saved.
struct ChunkSaveIndex {
    std::string appVersion;
    std::vector<std::string> savedChunkKeys;
};

// The saved form of one chunk. Every field is written, in this order, under its own name; maps are objects keyed by
// the ids as decimal text. Spot positions are split into their x and z, categories stand as numbers.
struct ChunkSaveData {
    std::string appVersion;
    int chunkX = 0;
    int chunkZ = 0;
    std::vector<int> harvestedResourceIds;
    std::map<int, float> progress;
    std::vector<int> killedGuardianEnemyIds;
    std::map<int, int64_t> spotCooldownStart;
    std::map<int, int64_t> spotCooldownDurationSeconds;
    std::map<int, int> spotRegenCounter;
    std::map<int, int> spotHarvestStreak;
    std::map<int, int64_t> spotLastHarvestUnixSeconds;
    std::map<int, int64_t> spotLastRespawnUnixSeconds;
    std::map<int, float> spotPositionX;
    std::map<int, float> spotPositionZ;
    std::map<int, int> spotCategory;
    std::vector<int> openedWallPassageIds;  // written empty since passages live in the progress record
    std::map<int, float> wallPassageProgress;

    // The record of a chunk's state, stamped with the writing version.
    static ChunkSaveData FromState(std::string appVersion, ChunkCoord coord, const ChunkMutableState& state);
    // The state it holds; a position needs both its x and its z.
    ChunkMutableState ToState() const;
    // The chunk file's text, before its cipher.
    std::string Text() const;
};

struct WorldSaveSettings {
    std::optional<std::string> userId;
    bool useBinarySave = true;
    std::filesystem::path usersFolder;              // the folder holding every user's profile and world folder
    std::string appVersion;                         // saves of another version read as absent
    std::shared_ptr<const ISaveTextCipher> cipher;  // required in binary mode
    WriteQueue* writes = nullptr;                   // where the files are written off the frame; none: at once
    // The folder is left as it is in this run (the profile it belongs to could not be read and stays untouched):
    // nothing is written, moved or copied, and a damaged file only starts its chunk untouched.
    bool leaveAsItIs = false;
};

class WorldSaveService {
public:
    // Creates the chunks folder when it can, reads the index and adds the chunk files it misses; no failure stops
    // play.
    explicit WorldSaveService(WorldSaveSettings settings);
    // Waits for this service's writes still on the queue.
    ~WorldSaveService();
    WorldSaveService(const WorldSaveService&) = delete;
    WorldSaveService& operator=(const WorldSaveService&) = delete;

    // The saved state of a chunk, or an empty one. Never fails; a broken file is warned about, and a file read with
    // a value mended is copied aside and written again with the mended state.
    ChunkMutableState LoadChunk(ChunkCoord coord);
    // Writes the chunk's file when there is anything to keep, then the index when the chunk is new to it.
    IoStatus SaveChunk(ChunkCoord coord, const ChunkMutableState& state);
    // Writes again each chunk whose last write failed (an unloaded chunk's state lives on only here); before the
    // loaded chunks are saved, so that their newer state lands last.
    void RetryFailed();
    // Opens a save of the world: every chunk write until EndSave belongs to it, and it counts once in Failures(),
    // as failed when any of its writes failed. A write outside a save counts alone.
    void BeginSave();
    // Closes the save; it counts once its last write has come back.
    void EndSave();
    // Whether the index lists the chunk.
    bool HasSavedChunk(ChunkCoord coord) const;
    // Removes the user's world folder and empties the index in memory.
    IoStatus DeleteAllChunkSaves();
    // Hands the passages that older chunk files list as opened to the progression; one broken file is skipped.
    void MigrateOpenedWallPassages(WallPassageProgressionService* progression) const;

    // The folder name of a user: characters that cannot stand in a portable file name become "_", and so do the
    // names "." and ".." (which would name the users folder or its parent); no id or an empty one gives "local".
    // Every path built from a user id goes through this one function.
    static std::string SanitizeUserId(const std::optional<std::string>& userId);
    // "3_12".
    static std::string ChunkKey(int x, int z);

    const std::filesystem::path& chunksFolder() const { return chunksFolderPath; }
    const std::filesystem::path& indexFilePath() const { return indexPath; }
    const std::string& fileExtension() const { return extension; }
    const ChunkSaveIndex& index() const { return indexData; }
    // The saves of the world that failed in a row, as their writes came back: a save in which any chunk write (with
    // its index write) failed is a failed save, and only a save with no chunk still waiting on a failed write ends
    // the run.
    const SaveStreak& Failures() const { return failures; }

private:
    // The tests find the world folder through their probe.
    friend struct WorldSaveServiceProbe;

    std::optional<ChunkSaveIndex> LoadIndex() const;
    // Writes the index file listing what is on disk, under the running version. It runs on the write queue, after
    // the chunk's file, so it reads only what the writes own.
    IoStatus SaveIndex() const;
    std::filesystem::path ChunkFilePath(int x, int z) const;
    // The file's text, deciphered in binary mode; the error text when that fails.
    IoResult<std::string> ReadFile(const std::filesystem::path& path) const;
    // The text deciphered in binary mode; the error text when it is not a cipher text.
    IoResult<std::string> Decipher(std::string text) const;
    // Renames a damaged file aside; when that fails, the file is held back from this run's saves instead, and the
    // error is given.
    IoStatus KeepAside(const std::filesystem::path& path) const;
    // Copies a file read with a value mended aside before its chunk is written again, unless a copy of the same
    // bytes is there already; when that fails, the file is held back from this run's saves.
    void KeepCopy(const std::filesystem::path& path, const std::string& bytes) const;
    // Whether a copy of the file kept aside earlier holds every member the chunk carries unread, as it was.
    bool CarriedByEarlierCopy(const std::filesystem::path& path, const JsonNode& members) const;
    // Whether the file's warning is yet to be given in this run for these bytes (or this read error); notes it given.
    bool FirstWarning(const std::filesystem::path& path, const std::string& bytes) const;
    // Lists every chunk file of the folder that the index misses, as when the index was lost or damaged.
    void ListChunkFilesOnDisk();
    // Replaces the file's whole content with the text, enciphered in binary mode, making the chunks folder when it is
    // missing. It runs on the write queue.
    IoStatus WriteFile(const std::filesystem::path& path, std::string_view text) const;
    // The file's bytes for the text: enciphered in binary mode.
    std::string Encoded(std::string_view text) const;
    bool Lists(const std::string& key) const;
    // Queues the chunk's text for its file, and the index after it when the chunk is new to it.
    IoStatus Write(ChunkCoord coord, const std::string& text);
    // Counts the outcome of a write in its save (none: a write of its own).
    void Counted(uint64_t save, const IoStatus& status);
    // Counts the save in Failures() once it is closed and its last write has come back.
    void Settle(uint64_t save);

    // What the index file on disk lists; only the writes touch it, and they run one at a time, in order.
    struct DiskIndex {
        std::vector<std::string> keys;
        bool stale = false;
    };
    // A chunk file's write on the queue: how many are there, and the text of the latest.
    struct Unwritten {
        int writes = 0;
        std::string text;
    };
    // A chunk whose latest write failed: its text, and the number of that write among the chunk writes.
    struct Failed {
        ChunkCoord coord;
        std::string text;
        uint64_t write = 0;
    };

    WorldSaveSettings settings;
    std::filesystem::path worldFolderPath;
    std::filesystem::path chunksFolderPath;
    std::filesystem::path indexPath;
    std::string extension;
    ChunkSaveIndex indexData;
    bool indexStale = false;  // at the start: the file on disk lists less than indexData, or is damaged or foreign
    // The names of chunk files this run must not write over before they are kept aside: their read failed on
    // input/output, or they could not be kept aside. Loading is const to its callers.
    mutable std::set<std::string> heldBack;
    // The members of each chunk file that no field reads (one renamed, or one a newer build added), as read: written
    // back beside the chunk's own members, so that a later save does not lose them.
    mutable std::map<std::string, JsonNode> carried;
    // The damaged chunk files this run has warned of, each with a hash of the bytes (or read error) it warned of.
    mutable std::map<std::string, size_t> warned;
    std::shared_ptr<DiskIndex> disk = std::make_shared<DiskIndex>();
    std::map<std::filesystem::path, Unwritten> unwritten;
    std::map<std::filesystem::path, Failed> failed;
    // A save of the world: its writes still on the queue, whether it is closed, and the error of its latest failure.
    struct Save {
        int writing = 0;
        bool open = true;
        IoStatus failure;
    };

    uint64_t writesMade = 0;
    std::map<uint64_t, Save> saves;
    uint64_t openSave = 0;  // the save that takes the writes now, none outside a save
    uint64_t savesMade = 0;
    SaveStreak failures;
};
