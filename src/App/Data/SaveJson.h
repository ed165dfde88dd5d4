// Writing and reading the members of saved records in the save dialect: fields under their own names, a member
// whose value is its type's default (0, false, empty text, none) left out, enumerations as numbers.
// Rule: readers apply their own defaults to absent members, so a zero written out reads back as that default.
// Reading is tolerant per field: a value of the wrong kind or out of range takes its default with one warning that
// names the field, and a list entry or map entry that cannot be read, or a member that no read names, is kept as it
// was, to be written back. Text of a number reads as the number, with a warning that says so, since it is written
// back as a number.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "Vantle/Core/Collections/OrderedMap.h"
#include "Vantle/Json/JsonUtils.h"

using IntMap = OrderedMap<std::string, int32_t>;
using FloatMap = OrderedMap<std::string, float>;

namespace SaveJson {

// Each writer leaves the member out when the value is its type's default.
void PutInt(JsonNode& object, std::string_view name, int64_t value);
void PutFloat(JsonNode& object, std::string_view name, double value);
void PutBool(JsonNode& object, std::string_view name, bool value);
void PutText(JsonNode& object, std::string_view name, const std::string& value);
// Containers are written whenever present, an empty one as {} or [].
void PutIntMap(JsonNode& object, std::string_view name, const std::optional<IntMap>& map);
void PutFloatMap(JsonNode& object, std::string_view name, const std::optional<FloatMap>& map);
void PutTextList(JsonNode& object, std::string_view name, const std::optional<std::vector<std::string>>& list);
void PutIntList(JsonNode& object, std::string_view name, const std::optional<std::vector<int32_t>>& list);
void PutLongList(JsonNode& object, std::string_view name, const std::optional<std::vector<int64_t>>& list);

// Writes back the entries a read kept (SaveReader::Keep) into the containers they came from: list entries after
// the written ones, map entries whose key the written map does not hold. A container of another kind is left alone.
void PutKept(JsonNode& object, const JsonNode& kept);

}  // namespace SaveJson

// What a tolerant read met beyond absent members, each line naming the field by its path ("features.Game.logicalX").
struct SaveReadLog {
    std::vector<std::string> repaired;  // values that could not be read and took their default
    std::vector<std::string> kept;      // sections and entries that could not be read, carried through as they were
    // While a section is read: the members each object's reader asked for, so that the rest can be told apart.
    std::map<const JsonNode*, std::set<std::string, std::less<>>> named;
};

// Reads the members of one saved object. An absent member takes the caller's default silently (the writer leaves
// defaults out); a present one of the wrong kind or out of range takes it with a warning, noted in the log.
class SaveReader {
public:
    // The object at node, named by path in warnings. The log and the store of kept entries may be absent; kept
    // entries are then dropped (with their warning).
    explicit SaveReader(const JsonNode* node, std::string path = {}, SaveReadLog* log = nullptr,
                        JsonNode* kept = nullptr, std::string pointer = {});

    const JsonNode* Node() const { return node; }
    // The member, noted as one this object's reader names.
    const JsonNode* Get(std::string_view name) const;
    bool Has(std::string_view name) const { return Get(name) != nullptr; }
    // The field's path in warnings.
    std::string PathOf(std::string_view name) const;
    // A reader of the member, sharing the log and the store.
    SaveReader Child(std::string_view name) const;
    // A reader of the element of this list.
    SaveReader At(size_t index) const;
    // A reader of the same object whose kept entries go to this store instead, placed within the object, so that
    // they travel with a record that leaves its section (a pending reward).
    SaveReader KeepingIn(JsonNode* store) const;

    int32_t Int(std::string_view name, int32_t fallback) const;
    int64_t Long(std::string_view name, int64_t fallback) const;
    // A finite float; text of a number is read (and noted, being written back as a number), infinity and NaN are not.
    float Float(std::string_view name, float fallback) const;
    bool Bool(std::string_view name, bool fallback) const;
    std::string Text(std::string_view name, std::string_view fallback = {}) const;
    // Keys a map's read passes over: their entries are neither read nor kept, and so are not written back.
    using Keys = std::set<std::string, std::less<>>;
    // A map of numbers: none when absent or empty; an entry that is not a number is kept.
    std::optional<IntMap> IntMapOf(std::string_view name) const;
    std::optional<FloatMap> FloatMapOf(std::string_view name, const Keys& passOver = {}) const;
    // A map of counts or tiers none of which may be below `least`: an entry below it is noted and left out.
    std::optional<IntMap> IntMapFrom(std::string_view name, int32_t least) const;
    // A map whose every key stands but those passed over, as a map of tiers: an entry that is no whole number of 32
    // bits (text, null, an object, a list) is noted and read as `unreadable`; the others as IntMapOf reads them.
    std::optional<IntMap> IntMapOr(std::string_view name, int32_t unreadable, const Keys& passOver = {}) const;
    // The member when it is a list; none when absent, and none with a warning when it is something else.
    const JsonNode* List(std::string_view name) const;
    // A list of ids: none when absent (and when empty, with nullIfEmpty); an entry that is not non-empty text is kept.
    std::optional<std::vector<std::string>> TextList(std::string_view name, bool nullIfEmpty) const;
    // The same for a set of ids: each id is read once, at its first place, and one listed again is noted.
    std::optional<std::vector<std::string>> IdSet(std::string_view name) const;
    // A list of integers; an entry that is not one is kept.
    std::optional<std::vector<int32_t>> IntList(std::string_view name) const;
    // Lists parallel to others (empty when absent): an entry that cannot be read takes the default (empty text, 0)
    // with a warning and keeps its place.
    std::vector<std::string> TextSlots(std::string_view name) const;
    std::vector<int32_t> IntSlots(std::string_view name) const;
    std::vector<int64_t> LongSlots(std::string_view name) const;

    // Notes a value that could not be read as it was written: why, and what was read instead.
    void Repaired(std::string_view name, std::string_view why, std::string_view done = "read as its default") const;
    // Keeps the entry of the list (or, with a key, of the map) named so, to be written back as it was; the warning
    // says why. Without `warn`, where the read of the entry has already warned of what it could not read, it is only
    // noted: one warning a damaged value.
    void Keep(std::string_view name, const JsonNode& entry, const std::string* key = nullptr,
              std::string_view why = "cannot be read", bool warn = true) const;
    // How many values the reads sharing this log have noted so far, repaired or kept.
    size_t Noted() const { return log ? log->repaired.size() + log->kept.size() : 0; }
    // How many of them were repaired.
    size_t Repairs() const { return log ? log->repaired.size() : 0; }
    // The repairs noted since there were `repairs` of them were made reading a value that is then carried through as
    // it was, not read: they count as kept.
    void Carried(size_t repairs) const;
    // The members of this object that no read has asked for yet; none without a log.
    std::vector<std::string> Unread() const;
    // Once the object is read: every member of it, and of the objects read within it, that no read asked for (one
    // renamed, or one a newer build added) is kept where it stood with one warning naming it. Within a list entry,
    // whose place a later save may give another, it is noted as lost instead; its bytes are kept aside.
    void KeepUnread() const;
    // Notes the member that cannot be read as carried through whole: the caller writes it back as it was. Without
    // `warn` as for Keep.
    void KeepWhole(std::string_view name, bool warn = true) const;

private:
    // Without `unreadable`, an entry that is no number of the map's kind is kept; with it, read as that.
    template <class Map, class Read>
    std::optional<Map> NumberMap(std::string_view name, Read read,
                                 std::optional<typename Map::Entry::second_type> unreadable = std::nullopt,
                                 const Keys& passOver = {}) const;
    template <class T, class Read>
    std::vector<T> Slots(std::string_view name, Read read) const;

    const JsonNode* node;
    std::string path;
    SaveReadLog* log;
    JsonNode* kept;
    std::string pointer;  // of this object within the store's record, for kept entries
};
