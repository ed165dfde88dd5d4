/*
 * Writes the fields of a save as JSON and reads them back so that a damaged or unknown value costs
 * as little as possible. The writers leave out defaults and absent values. A reader is a light
 * view of one JSON node, and the readers made from it share its log and its store of kept values.
 * Field readers go through Get, which notes each name asked for, so KeepUnread has to run after
 * all fields are read. What cannot be read is put in the store under the JSON pointer of its
 * container, and PutKept merges that store into the record once it has been written.
 */
#include "App/Data/SaveJson.h"

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <iterator>
#include <limits>
#include <string>
#include <utility>
#include <vector>

#include "Engine/Core/Log.h"
#include "Vantle/Json/JsonRecord.h"

namespace SaveJson {

// Zero is left out, so the member comes back as whatever fallback its reader passes; only a
// fallback of 0 restores it.
void PutInt(JsonNode& object, std::string_view name, int64_t value) {
    if (value != 0) object[std::string(name)] = value;
}

// The zero test is made on the double, before it is narrowed to a float.
void PutFloat(JsonNode& object, std::string_view name, double value) {
    if (value != 0) JsonWrite::Float(object[std::string(name)], static_cast<float>(value));
}

void PutBool(JsonNode& object, std::string_view name, bool value) {
    if (value) object[std::string(name)] = true;
}

void PutText(JsonNode& object, std::string_view name, const std::string& value) {
    if (!value.empty()) object[std::string(name)] = value;
}

// No map and an empty map are written differently: the first leaves the member out, the second
// gives {}. Zero values inside the map are written too, unlike a lone zero in PutInt.
void PutIntMap(JsonNode& object, std::string_view name, const std::optional<IntMap>& map) {
    if (!map) return;
    JsonNode out = JsonNode::object();
    for (const auto& [key, value] : *map) out[key] = value;
    object[std::string(name)] = std::move(out);
}

void PutFloatMap(JsonNode& object, std::string_view name, const std::optional<FloatMap>& map) {
    if (!map) return;
    JsonNode out = JsonNode::object();
    for (const auto& [key, value] : *map) JsonWrite::Float(out[key], value);
    object[std::string(name)] = std::move(out);
}

// An empty list is written as [], so it stays distinct from a list that is absent.
void PutTextList(JsonNode& object, std::string_view name, const std::optional<std::vector<std::string>>& list) {
    if (list) object[std::string(name)] = *list;
}

void PutIntList(JsonNode& object, std::string_view name, const std::optional<std::vector<int32_t>>& list) {
    if (list) object[std::string(name)] = *list;
}

void PutLongList(JsonNode& object, std::string_view name, const std::optional<std::vector<int64_t>>& list) {
    if (list) object[std::string(name)] = *list;
}

// Each key of kept is the JSON pointer of a container, and its value holds the entries that belong
// there: an array for a list, an object for a record or map. Call it after the record's own
// members are written, since what is already there takes precedence over kept members of the same
// name.
void PutKept(JsonNode& object, const JsonNode& kept) {
    if (!object.is_object() || !kept.is_object()) return;
    // A container before the containers within it: an entry carried whole is written before the members kept within
    // it are added to it, whichever was kept first.
    std::vector<std::pair<std::string, const JsonNode*>> places;
    for (const auto& [where, entries] : kept.items()) places.emplace_back(where, &entries);
    // The number of slashes is the depth: "/a" has one and "/a/b" has two. A slash inside a name
    // does not upset the count, because PointerStep writes it as "~1".
    std::ranges::stable_sort(places, {}, [](const auto& place) { return std::ranges::count(place.first, '/'); });
    for (const auto& [where, held] : places) {
        const JsonNode& entries = *held;
        // The catch is inside the loop, so a place that no longer fits is passed over and the
        // remaining places are still merged.
        try {
            JsonNode::json_pointer pointer(where);
            if (!object.contains(pointer))
                object[pointer] = entries.is_array() ? JsonNode::array() : JsonNode::object();
            JsonNode& target = object[pointer];
            if (entries.is_array() && target.is_array()) {
                // Kept entries go to the end of the list, so they do not return to the index they
                // had.
                for (const auto& entry : entries) target.push_back(entry);
            } else if (entries.is_object() && target.is_object()) {
                // Only names the record lacks are added; a member just written is newer than the
                // kept one.
                for (const auto& [key, value] : entries.items())
                    if (!target.contains(key)) target[key] = value;
            }
        } catch (const JsonNode::exception&) {
            // The written record has another shape there now; it wins.
        }
    }
}

}  // namespace SaveJson

namespace {

// A name as one step of a JSON pointer.
std::string PointerStep(std::string_view name) {
    // Each character is escaped once in a single pass, so the "~" put in for a slash is not
    // escaped again: "a/b~c" becomes "a~1b~0c". Without this, a slash in a name would read as one
    // more level.
    std::string step;
    for (char c : name) {
        if (c == '~')
            step += "~0";
        else if (c == '/')
            step += "~1";
        else
            step += c;
    }
    return step;
}

// A value as short text for a warning.
std::string Shown(const JsonNode& value) {
    std::string text = JsonUtils::Serialize(value, false);
    // Cut by bytes: a text of 40 is shown whole, one of 41 as its first 40 and "...".
    return text.size() > 40 ? text.substr(0, 40) + "..." : text;
}

}  // namespace

// The node, log and store are held as plain pointers and must outlive the reader. The log finds an
// object by its address, so the document must not be moved or changed while it is being read.
SaveReader::SaveReader(const JsonNode* node, std::string path, SaveReadLog* log, JsonNode* kept, std::string pointer)
    : node(node), path(std::move(path)), log(log), kept(kept), pointer(std::move(pointer)) {}

std::string SaveReader::PathOf(std::string_view name) const {
    return path.empty() ? std::string(name) : path + "." + std::string(name);
}

// The name is noted even when the object has no such member. An object is first entered in the log
// here, so one that was never asked for anything has no entry, which KeepUnread and Unread treat
// differently.
const JsonNode* SaveReader::Get(std::string_view name) const {
    if (log && node && node->is_object()) log->named[node].emplace(name);
    return JsonUtils::GetNode(node, name);
}

// Walks the whole tree below this node and looks for members no reader asked for. An object
// without an entry in the log is not judged itself, but its children are still walked. Run it
// once, after the last field is read, or members still to be read would be taken for unread.
void SaveReader::KeepUnread() const {
    if (!log) return;
    auto walk = [this](auto& self, const JsonNode& at, const std::string& where, const std::string& place,
                       bool inList) -> void {
        if (at.is_array()) {
            for (size_t i = 0; i < at.size(); ++i)
                self(self, at[i], fmt::format("{}[{}]", where, i), place + "/" + std::to_string(i), true);
            return;
        }
        if (!at.is_object()) return;
        auto asked = log->named.find(&at);
        for (const auto& [name, value] : at.items()) {
            std::string field = where.empty() ? name : where + "." + name;
            if (asked != log->named.end() && !asked->second.contains(name)) {
                // Inside a list the place would contain an index, and that index can mean another
                // item once entries have been set aside and the list is written again. Such a
                // member is therefore reported as left out instead of being stored.
                if (kept && !inList) {
                    Log::Warning("[UserData] {} is read by no field and is kept as it was", field);
                    log->kept.push_back(field + ": read by no field");
                    (*kept)[place][name] = value;
                } else {
                    Log::Warning("[UserData] {} is read by no field and is left out", field);
                    log->repaired.push_back(field + ": read by no field");
                }
                // The member is stored or dropped as a whole, so there is no need to look inside
                // it.
                continue;
            }
            self(self, value, field, place + "/" + PointerStep(name), inList);
        }
        // Erased only after the loop, which still uses the entry for each member. A second walk
        // then finds nothing to report for this object.
        if (asked != log->named.end()) log->named.erase(asked);
    };
    if (node) walk(walk, *node, path, pointer, false);
}

// Asking for a child counts as reading the member. The path is for warnings ("a.b"), while the
// pointer is the place in the store ("/a/b").
SaveReader SaveReader::Child(std::string_view name) const {
    return SaveReader(Get(name), PathOf(name), log, kept, pointer + "/" + PointerStep(name));
}

// An index past the end, or a node that is no list, gives a reader without a node. A second reader
// for the same index points at the same element, so it sees the names the first one asked for.
SaveReader SaveReader::At(size_t index) const {
    const JsonNode* element = node && node->is_array() && index < node->size() ? &(*node)[index] : nullptr;
    return SaveReader(element, fmt::format("{}[{}]", path, index), log, kept, pointer + "/" + std::to_string(index));
}

// The path is passed on for warnings but the pointer is not, so places in the new store do not
// begin with this reader's own place.
SaveReader SaveReader::KeepingIn(JsonNode* store) const { return SaveReader(node, path, log, store); }

// What was done instead appears only in the warning; the log gets just the field and the reason.
void SaveReader::Repaired(std::string_view name, std::string_view why, std::string_view done) const {
    std::string line = PathOf(name) + ": " + std::string(why);
    Log::Warning("[UserData] {}, {}", line, done);
    if (log) log->repaired.push_back(std::move(line));
}

// Looks at this object's own members, not at deeper ones. Call it after the object has been read
// and before Keep or KeepUnread, which erase its entry: with no entry, every member counts as
// unread. Without a log the answer is empty, as nothing is known of what was asked.
std::vector<std::string> SaveReader::Unread() const {
    std::vector<std::string> unread;
    if (!log || !node || !node->is_object()) return unread;
    auto asked = log->named.find(node);
    for (const auto& [name, value] : node->items())
        if (asked == log->named.end() || !asked->second.contains(name)) unread.push_back(name);
    return unread;
}

// Stores one entry of the map or list called name: under its key when key is given, otherwise at
// the end of an array. The entry must be a reference into the document and not a copy, because
// both the log and the search for its index compare addresses.
void SaveReader::Keep(std::string_view name, const JsonNode& entry, const std::string* key, std::string_view why,
                      bool warn) const {
    // What a kept entry holds is carried with it.
    auto forget = [this](auto& self, const JsonNode& at) -> void {
        log->named.erase(&at);
        if (at.is_structured())
            for (const JsonNode& inner : at) self(self, inner);
    };
    // The names asked for within the entry are forgotten at every level, so KeepUnread does not
    // report parts of something already kept whole.
    if (log) forget(forget, entry);
    // Nor is what was kept within it while it was read kept again beside it.
    std::optional<std::string> place;
    if (kept && entry.is_structured()) {
        const std::string container = pointer + "/" + PointerStep(name) + "/";
        if (key) {
            place = container + PointerStep(*key);
        } else if (const JsonNode* list = JsonUtils::GetNode(node, name); list && list->is_array()) {
            for (size_t i = 0; i < list->size(); ++i)
                if (&(*list)[i] == &entry) place = container + std::to_string(i);
        }
    }
    if (place) {
        // The places are collected first because erasing would upset the loop over the store. The
        // added slash keeps neighbours apart: for "/items/2" it drops "/items/2/items" but not
        // "/items/20".
        std::vector<std::string> within;
        for (const auto& [where, entries] : kept->items())
            if (where == *place || where.starts_with(*place + "/")) within.push_back(where);
        for (const std::string& where : within) kept->erase(where);
    }
    std::string line = PathOf(name) + (key ? "." + *key : std::string("[]")) + ": " + Shown(entry);
    // With no store the entry is lost, so the warning is given even if warn is false.
    if (!kept) {
        Log::Warning("[UserData] {} {} and is left out", line, why);
        return;
    }
    if (warn) Log::Warning("[UserData] {} {} and is kept as it was", line, why);
    if (log) log->kept.push_back(std::move(line));
    // The shape chosen here tells PutKept how to merge: an object by name, an array by appending.
    JsonNode& store = (*kept)[pointer + "/" + PointerStep(name)];
    if (key) {
        if (!store.is_object()) store = JsonNode::object();
        store[*key] = entry;
    } else {
        if (!store.is_array()) store = JsonNode::array();
        store.push_back(entry);
    }
}

// For a caller that keeps a whole value after reading parts of it: repairs is the size of the
// repaired log before that reading, and later lines move to the kept log. With repairs 3 and five
// lines, the lines at 3 and 4 move.
void SaveReader::Carried(size_t repairs) const {
    if (!log || log->repaired.size() <= repairs) return;
    auto first = log->repaired.begin() + static_cast<std::ptrdiff_t>(repairs);
    log->kept.insert(log->kept.end(), std::make_move_iterator(first), std::make_move_iterator(log->repaired.end()));
    log->repaired.erase(first, log->repaired.end());
}

// Only reports: nothing is put in the store, so holding on to the value is up to the caller. Get
// marks the member as asked for, so KeepUnread does not list it again.
void SaveReader::KeepWhole(std::string_view name, bool warn) const {
    const JsonNode* value = Get(name);
    std::string line = PathOf(name) + ": " + (value ? Shown(*value) : std::string("none"));
    if (warn) Log::Warning("[UserData] {} cannot be read and is kept as it was", line);
    if (log) log->kept.push_back(std::move(line));
}

// Reads 64 bits first so that too large a number is noted with its real value: 3000000000 does not
// wrap but gives the fallback.
int32_t SaveReader::Int(std::string_view name, int32_t fallback) const {
    int64_t value = Long(name, fallback);
    if (std::in_range<int32_t>(value)) return static_cast<int32_t>(value);
    Repaired(name, fmt::format("{} is out of range", value));
    return fallback;
}

// An absent member takes the fallback silently; only one that is present and unreadable is noted.
int64_t SaveReader::Long(std::string_view name, int64_t fallback) const {
    const JsonNode* value = Get(name);
    if (!value) return fallback;
    if (auto read = JsonRead::Whole(*value)) {
        // Text of a number is read, and noted, since it is written back as a number.
        if (!value->is_number()) Repaired(name, Shown(*value) + " is text", "read as a number");
        return *read;
    }
    Repaired(name, Shown(*value) + " is not a whole number");
    return fallback;
}

float SaveReader::Float(std::string_view name, float fallback) const {
    const JsonNode* value = Get(name);
    if (!value) return fallback;
    // NaN as the default tells a refused value from every real number, and the one finite test
    // below rejects it along with infinities.
    auto read = static_cast<float>(JsonUtils::ToDouble(value, std::numeric_limits<double>::quiet_NaN()));
    if (std::isfinite(read)) {
        // Text of a number is read, and noted, since it is written back as a number.
        if (!value->is_number()) Repaired(name, Shown(*value) + " is text", "read as a number");
        // So is a whole number (the writer never leaves one here) that the float cannot hold as it was written.
        JsonNode written;
        JsonWrite::Float(written, read);
        // For example, 16777217 has no float of its own and reads as 16777216, so writing it back
        // would change it.
        if (value->is_number_integer() && written != *value)
            Repaired(name, Shown(*value) + " is past a float's precision", fmt::format("read as {}", read));
        return read;
    }
    Repaired(name, Shown(*value) + " is not a finite number");
    return fallback;
}

bool SaveReader::Bool(std::string_view name, bool fallback) const {
    const JsonNode* value = Get(name);
    if (!value) return fallback;
    // Two different defaults tell a read value from a refused one.
    bool asFalse = JsonUtils::ToBool(value, false), asTrue = JsonUtils::ToBool(value, true);
    if (asFalse == asTrue) return asFalse;
    Repaired(name, Shown(*value) + " is not true or false");
    return fallback;
}

// Strict, unlike the number readers: a number is not turned into text. An empty text is accepted
// as it is.
std::string SaveReader::Text(std::string_view name, std::string_view fallback) const {
    const JsonNode* value = Get(name);
    if (!value) return std::string(fallback);
    if (value->is_string()) return value->get<std::string>();
    Repaired(name, Shown(*value) + " is not text");
    return std::string(fallback);
}

// Shared by the map readers, which differ in how one entry is read. An entry that cannot be read
// takes the unreadable value if one is given and is otherwise kept. From {"a": 5, "b": "7", "c":
// "x"} the whole-number reader takes a as 5 and b as 7 with a note, and keeps c.
template <class Map, class Read>
std::optional<Map> SaveReader::NumberMap(std::string_view name, Read read,
                                         std::optional<typename Map::Entry::second_type> unreadable,
                                         const Keys& passOver) const {
    const JsonNode* value = Get(name);
    if (!value) return std::nullopt;
    if (!value->is_object()) {
        Repaired(name, Shown(*value) + " is not a map");
        return std::nullopt;
    }
    Map map;
    for (const auto& [key, entry] : value->items()) {
        // Skipped keys are neither read, kept nor noted here; they are left to the caller.
        if (passOver.contains(key)) continue;
        auto number = read(entry);
        if (number)
            map.Set(key, *number);
        else if (unreadable) {
            map.Set(key, *unreadable);
            Repaired(fmt::format("{}.{}", name, key), Shown(entry) + " is not a whole number of 32 bits",
                     fmt::format("read as {}", *unreadable));
        } else
            Keep(name, entry, &key);
        // Text of a number is read, and noted, since it is written back as a number.
        if (number && !entry.is_number())
            Repaired(fmt::format("{}.{}", name, key), Shown(entry) + " is text", "read as a number");
    }
    // A map with nothing readable in it counts as absent, and so does an empty one.
    if (map.Empty()) return std::nullopt;
    return map;
}

namespace {
std::optional<int32_t> WholeOf32Bits(const JsonNode& entry) {
    auto read = JsonRead::Whole(entry);
    if (!read || !std::in_range<int32_t>(*read)) return std::nullopt;
    return static_cast<int32_t>(*read);
}
}  // namespace

std::optional<IntMap> SaveReader::IntMapOf(std::string_view name) const {
    return NumberMap<IntMap>(name, WholeOf32Bits);
}

std::optional<IntMap> SaveReader::IntMapOr(std::string_view name, int32_t unreadable, const Keys& passOver) const {
    return NumberMap<IntMap>(name, WholeOf32Bits, unreadable, passOver);
}

// Entries below the least value are dropped with a note, not kept. With least 1, {"a": 0, "b": 3}
// gives only b, and a map left with nothing counts as absent.
std::optional<IntMap> SaveReader::IntMapFrom(std::string_view name, int32_t least) const {
    auto map = IntMapOf(name);
    if (!map) return map;
    IntMap within;
    for (const auto& [key, value] : *map) {
        if (value >= least)
            within.Set(key, value);
        else
            Repaired(fmt::format("{}.{}", name, key), fmt::format("{} is below {}", value, least), "left out");
    }
    if (within.Empty()) return std::nullopt;
    return within;
}

// A second pass over the same member checks precision. A map was returned, so the member is known
// to be an object, and Find gives nothing for keys that were passed over or kept.
std::optional<FloatMap> SaveReader::FloatMapOf(std::string_view name, const Keys& passOver) const {
    auto map = NumberMap<FloatMap>(
        name,
        [](const JsonNode& entry) -> std::optional<float> {
            auto read = static_cast<float>(JsonUtils::ToDouble(&entry, std::numeric_limits<double>::quiet_NaN()));
            if (!std::isfinite(read)) return std::nullopt;
            return read;
        },
        std::nullopt, passOver);
    // As for one float: a whole number (the writer never leaves one here) that the float cannot hold as it was
    // written is read, and noted, since it is written back otherwise.
    if (map)
        for (const auto& [key, entry] : Get(name)->items())
            if (const float* read = entry.is_number_integer() ? map->Find(key) : nullptr) {
                JsonNode written;
                JsonWrite::Float(written, *read);
                if (written != entry)
                    Repaired(fmt::format("{}.{}", name, key), Shown(entry) + " is past a float's precision",
                             fmt::format("read as {}", *read));
            }
    return map;
}

// Null both for an absent member and for one that is no list, but only the second is noted.
const JsonNode* SaveReader::List(std::string_view name) const {
    const JsonNode* value = Get(name);
    if (value && !value->is_array()) {
        Repaired(name, Shown(*value) + " is not a list");
        return nullptr;
    }
    return value;
}

// Empty texts are kept aside like entries of another type: ["a", "", 3] reads as just "a".
std::optional<std::vector<std::string>> SaveReader::TextList(std::string_view name, bool nullIfEmpty) const {
    const JsonNode* value = List(name);
    if (!value) return std::nullopt;
    std::vector<std::string> list;
    for (const auto& entry : *value) {
        if (entry.is_string() && !entry.get_ref<const std::string&>().empty())
            list.push_back(entry.get<std::string>());
        else
            Keep(name, entry);
    }
    if (nullIfEmpty && list.empty()) return std::nullopt;
    return list;
}

// The first of equal ids stays, so order is preserved: a, b, a gives a, b. An empty list stays an
// empty list.
std::optional<std::vector<std::string>> SaveReader::IdSet(std::string_view name) const {
    auto list = TextList(name, false);
    if (!list) return list;
    std::vector<std::string> unique;
    for (std::string& id : *list) {
        if (std::find(unique.begin(), unique.end(), id) == unique.end())
            unique.push_back(std::move(id));
        else
            Repaired(name, "\"" + id + "\" is listed twice", "read once");
    }
    return unique;
}

// Entries that cannot be read are set aside and later ones move up, so the index in a note is that
// of the list read: in [5, "x", "7"] the 7 is noted at index 1.
std::optional<std::vector<int32_t>> SaveReader::IntList(std::string_view name) const {
    const JsonNode* value = List(name);
    if (!value) return std::nullopt;
    std::vector<int32_t> list;
    for (const auto& entry : *value) {
        auto read = JsonRead::Whole(entry);
        if (read && std::in_range<int32_t>(*read))
            list.push_back(static_cast<int32_t>(*read));
        else
            Keep(name, entry);
        // Text of a number is read, and noted, since it is written back as a number.
        if (read && std::in_range<int32_t>(*read) && !entry.is_number())
            Repaired(fmt::format("{}[{}]", name, list.size() - 1), Shown(entry) + " is text", "read as a number");
    }
    return list;
}

// For lists whose positions matter: an unreadable entry becomes an empty value instead of being
// removed, so index i here is index i in the save. As numbers, [4, "x", 6] gives 4, 0, 6.
template <class T, class Read>
std::vector<T> SaveReader::Slots(std::string_view name, Read read) const {
    std::vector<T> list;
    const JsonNode* value = List(name);
    if (!value) return list;
    for (size_t i = 0; i < value->size(); ++i) {
        std::optional<T> slot = read((*value)[i]);
        if (!slot) Repaired(fmt::format("{}[{}]", name, i), Shown((*value)[i]) + " cannot be read");
        // Text of a number is read, and noted, since it is written back as a number.
        if constexpr (std::is_arithmetic_v<T>)
            if (slot && !(*value)[i].is_number())
                Repaired(fmt::format("{}[{}]", name, i), Shown((*value)[i]) + " is text", "read as a number");
        list.push_back(slot.value_or(T{}));
    }
    return list;
}

// Unlike TextList, an empty text is a valid slot and is not noted.
std::vector<std::string> SaveReader::TextSlots(std::string_view name) const {
    return Slots<std::string>(name, [](const JsonNode& entry) -> std::optional<std::string> {
        if (!entry.is_string()) return std::nullopt;
        return entry.get<std::string>();
    });
}

// A number outside 32 bits counts as unreadable, so its slot becomes 0.
std::vector<int32_t> SaveReader::IntSlots(std::string_view name) const {
    return Slots<int32_t>(name, [](const JsonNode& entry) -> std::optional<int32_t> {
        auto read = JsonRead::Whole(entry);
        if (!read || !std::in_range<int32_t>(*read)) return std::nullopt;
        return static_cast<int32_t>(*read);
    });
}

std::vector<int64_t> SaveReader::LongSlots(std::string_view name) const {
    return Slots<int64_t>(name, [](const JsonNode& entry) { return JsonRead::Whole(entry); });
}
