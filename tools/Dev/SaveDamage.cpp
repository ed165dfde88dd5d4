#include "Dev/SaveDamage.h"

#include <fmt/format.h>

#include <algorithm>
#include <cctype>
#include <cfloat>
#include <charconv>
#include <cmath>
#include <map>
#include <utility>

namespace SaveDamage {

namespace {

// Whether two saved values are the same, a fraction written again through float arithmetic included: a health
// fraction read as current over a maximum that the damage changed may come back a few float steps away.
bool SameValue(const Json& a, const Json& b) {
    if (a.is_number_float() && b.is_number_float()) {
        double x = a.get<double>(), y = b.get<double>();
        return std::abs(x - y) <= 4 * FLT_EPSILON * std::max(std::abs(x), std::abs(y));
    }
    return a == b;
}

// How long a huge text or list is: far past anything a player makes, small enough for a case to stay quick.
constexpr size_t HugeLength = 20000;

// A spot's regeneration counter: the ids of its points and guards carry the counter times IdsPerGeneration, so past
// about INT_MAX / IdsPerGeneration its next generation's ids are no ids.
bool IsRegenerationCounter(const Path& path) {
    return !path.empty() && !path.parent_pointer().empty() && path.parent_pointer().back() == "spotRegenCounter";
}

// A number far beyond any sane value, of the kinds that break readers differently. A whole number takes, half of the
// time, the largest 32-bit one, which every reader takes as a number and any addition overflows, and otherwise one
// of the others within that range (one below it, and 2^30, which a doubling or a sum of two overflows) as often as
// each number past it. A regeneration counter takes, half of the time instead, one of the five about its own bound,
// as often each: from three below INT_MAX / IdsPerGeneration to one above it, the first counter whose own ids are
// none; the largest counter a chunk keeps (two below) and the first it drops (one below) lie between.
Json HugeNumber(const Path& path, const Json& value, Random& random) {
    static const Json numbers[] = {1e300, 3.5e38, 9.3e18, 2147483648LL, 18446744073709551615ULL};
    static const Json wholeNumbers[] = {1e300,        3.5e38,      9.3e18, 2147483648LL, 18446744073709551615ULL,
                                        2147483646LL, 1073741824LL};
    if (!value.is_number_integer()) return numbers[random.Range(0, static_cast<int>(std::size(numbers)))];
    if (IsRegenerationCounter(path) && random.Range(0, 2) == 0) return RegenerationBound + random.Range(-3, 2);
    if (random.Range(0, 2) == 0) return LargestWholeNumber;
    return wholeNumbers[random.Range(0, static_cast<int>(std::size(wholeNumbers)))];
}

// The value another kind of reader expects.
// A number becomes its text, or, one time in four each, a list or an object holding it.
Json OtherType(const Json& value, Random& random) {
    if (value.is_number()) {
        switch (random.Range(0, 4)) {
            case 0: return Json::array({value});
            case 1: return Json{{"zz", value}};
            default: return value.dump();
        }
    }
    if (value.is_string()) return 7;
    if (value.is_boolean()) return "yes";
    if (value.is_object()) return Json::array({1, 2});
    if (value.is_array()) return Json{{"zz", 1}};
    return 0;
}

Json Negated(const Json& value) {
    if (value.is_number_unsigned()) return value.get<uint64_t>() == 0 ? Json(-1) : Json(-value.get<int64_t>());
    if (value.is_number_integer()) return value.get<int64_t>() == 0 ? Json(-1) : Json(-value.get<int64_t>());
    return value.get<double>() == 0 ? Json(-1.0) : Json(-value.get<double>());
}

// Every list entry of the document outside the list at `list`.
void ForeignEntries(const Json& node, const Path& at, const Path& list, std::vector<Json>& found) {
    if (node.is_object()) {
        for (const auto& [key, value] : node.items()) ForeignEntries(value, at / key, list, found);
    } else if (node.is_array()) {
        for (size_t i = 0; i < node.size(); ++i) {
            if (at != list) found.push_back(node[i]);
            ForeignEntries(node[i], at / i, list, found);
        }
    }
}

// An entry of another list whose shape differs from the list's own entries; a fixed odd one when there is none.
Json ForeignEntry(const Json& document, const Path& list, Random& random) {
    const Json& entries = document.at(list);
    auto fits = [&](const Json& entry) { return entries.empty() || entry.type() != entries.front().type(); };
    std::vector<Json> found;
    ForeignEntries(document, Path(), list, found);
    std::erase_if(found, [&](const Json& entry) { return !fits(entry); });
    if (!found.empty()) return found[random.Range(0, static_cast<int>(found.size()))];
    return !entries.empty() && entries.front().is_string() ? Json(12345) : Json("ZzForeign");
}

std::string Short(const Json& value) {
    std::string text = value.dump();
    return text.size() > 60 ? text.substr(0, 57) + "..." : text;
}

// The leaf values of a document by path: objects are walked, lists and everything else are leaves.
void Leaves(const Json& node, const Path& at, std::map<std::string, const Json*>& out) {
    if (node.is_object() && !node.empty()) {
        for (const auto& [key, value] : node.items()) Leaves(value, at / key, out);
        return;
    }
    out[at.to_string()] = &node;
}

// The list that holds the path, or that the path is: the outermost one, since leaves stop at lists.
std::optional<Path> EnclosingList(const Json& document, const Path& path) {
    Path at;
    std::vector<std::string> parts;
    for (Path rest = path; !rest.empty(); rest = rest.parent_pointer()) parts.push_back(rest.back());
    std::reverse(parts.begin(), parts.end());
    const Json* node = &document;
    for (const std::string& part : parts) {
        if (node->is_array()) return at;
        if (!node->is_object() || !node->contains(part)) return std::nullopt;
        node = &(*node)[part];
        at /= part;
    }
    if (node->is_array()) return at;
    return std::nullopt;
}

// A whole number within 64 bits, as a count, a level, a tier, an id or a time is written.
bool WholeNumber(const Json& value) {
    return value.is_number_integer() && !(value.is_number_unsigned() && value.get<uint64_t>() > uint64_t(INT64_MAX));
}

}  // namespace

bool Unreadable(const Json& undamaged, const Json& given) {
    if (!undamaged.is_number() || !given.is_number()) return false;
    if (undamaged.is_number_float()) {
        auto read = static_cast<float>(given.get<double>());
        if (!std::isfinite(read)) return true;
        if (!given.is_number_integer()) return false;
        // A whole number is read as the nearest float and written back as that float's shortest text: one whose
        // text then differs is a number the float does not hold as written.
        char text[32];
        auto end = std::to_chars(text, text + sizeof text, read).ptr;
        double written = 0;
        std::from_chars(text, end, written);
        return Json(written) != given;
    }
    if (given.is_number_unsigned()) return given.get<uint64_t>() > uint64_t(INT64_MAX);
    if (!given.is_number_float()) return false;
    // 2^63 is exact in a double; anything from there up does not fit.
    double number = given.get<double>();
    return std::trunc(number) != number || number >= 0x1p63 || number < -0x1p63;
}

std::optional<std::string> OutOfKind(const Json* was, const Json* given, const Json* written) {
    if (!written || !was || (given && *written == *given)) return std::nullopt;
    auto shown = [&](const char* what) { return fmt::format("{} ({}), {}", Short(*written), what, Short(*was)); };
    if (was->is_number_float())
        return written->is_number() && std::isfinite(static_cast<float>(written->get<double>()))
                   ? std::nullopt
                   : std::optional(shown("no float, where the undamaged start wrote"));
    if (was->is_number())
        return written->is_number_integer() && !(written->is_number_unsigned() && written->get<uint64_t>() > INT64_MAX)
                   ? std::nullopt
                   : std::optional(shown("no 64-bit whole number, where the undamaged start wrote"));
    if (written->type() != was->type()) return shown("of another kind than");
    // A list's entries are of its kind, but for the ones given and carried through as they were.
    if (was->is_array() && !was->empty())
        for (const Json& entry : *written) {
            bool carried = given && given->is_array() && std::find(given->begin(), given->end(), entry) != given->end();
            bool sameKind = entry.is_number() == was->front().is_number() &&
                            (entry.is_number() || entry.type() == was->front().type());
            if (!carried && !sameKind) return shown("an entry of another kind than");
        }
    return std::nullopt;
}

bool Renewed(const Json& original, const Json& was, const Json& given, const Json& written) {
    if (original.is_number() && was.is_number() && given.is_number() && written.is_number()) {
        // Long double holds every 64-bit integer exactly, so ticks keep their last digit here.
        auto number = [](const Json& value) -> long double {
            if (value.is_number_unsigned()) return static_cast<long double>(value.get<uint64_t>());
            if (value.is_number_integer()) return static_cast<long double>(value.get<int64_t>());
            return value.get<double>();
        };
        long double moved = number(was) - number(original), movedNow = number(written) - number(given);
        // Play moves it by a varying amount (the play time by the start's own length, the save counter by its
        // saves), so by about as much.
        long double slack = was.is_number_integer() ? 2 * std::abs(moved) + 1 : 3 * std::abs(moved) + 2;
        return std::abs(movedNow - moved) > slack;
    }
    if (given.is_array() && written.is_array() && original.is_array() && was.is_array()) {
        auto count = [](const Json& list, const Json& entry) { return std::count(list.begin(), list.end(), entry); };
        return std::any_of(given.begin(), given.end(), [&](const Json& entry) {
            return count(given, entry) - count(written, entry) >
                   std::max<std::ptrdiff_t>(0, count(original, entry) - count(was, entry));
        });
    }
    return written != given && written != was;
}

bool Within(const std::string& path, const std::string& prefix) {
    return path == prefix || (path.starts_with(prefix) && path[prefix.size()] == '/');
}

bool HoldsTime(const Path& path) {
    for (Path at = path; !at.empty(); at = at.parent_pointer()) {
        std::string key = at.back();
        std::transform(key.begin(), key.end(), key.begin(), [](unsigned char c) { return std::tolower(c); });
        if (key.find("unix") != std::string::npos || key.find("time") != std::string::npos ||
            key.find("start") != std::string::npos || key.find("ticks") != std::string::npos)
            return true;
    }
    return false;
}

std::optional<int64_t> TimeUnit(const Path& path, const Json& value) {
    if (!value.is_number_integer() || (value.is_number_unsigned() && value.get<uint64_t>() > uint64_t(INT64_MAX)) ||
        !HoldsTime(path))
        return std::nullopt;
    int64_t time = value.get<int64_t>();
    if (time >= UnixTimeFrom && time <= UnixTimeTo) return 1;
    if (time >= TickTimeFrom && time <= TickTimeTo) return TicksPerSecond;
    return std::nullopt;
}

std::optional<bool> WaitingTimeReadable(const Path& path, const Json& given, int64_t nowTicks) {
    if (path.empty() || path.parent_pointer().empty()) return std::nullopt;
    std::string field = path.parent_pointer().back();
    auto rule = std::find_if(std::begin(WaitingTimes), std::end(WaitingTimes),
                             [&](const WaitingTime& time) { return time.field == field; });
    if (rule == std::end(WaitingTimes) || !given.is_number_integer() ||
        (given.is_number_unsigned() && given.get<uint64_t>() > uint64_t(INT64_MAX)))
        return std::nullopt;
    return given.get<int64_t>() <= nowTicks + (rule->waitSeconds + SpotTimeAheadSeconds) * TicksPerSecond;
}

bool IsSpotTime(std::string_view member) {
    return member == "spotCooldownStart" || member == "spotLastHarvestUnixSeconds" ||
           member == "spotLastRespawnUnixSeconds";
}

bool IsSpotLength(std::string_view member) { return member == "spotCooldownDurationSeconds"; }

std::optional<bool> SpotValueReadable(std::string_view member, const Json& given, int64_t now) {
    if (!IsSpotTime(member) && !IsSpotLength(member)) return std::nullopt;
    if (!given.is_number_integer() || (given.is_number_unsigned() && given.get<uint64_t>() > uint64_t(INT64_MAX)))
        return std::nullopt;
    int64_t value = given.get<int64_t>();
    if (IsSpotLength(member)) return value > 0 && value <= SpotCooldownLongestSeconds;
    return value > 0 && value <= now + SpotTimeAheadSeconds;
}

std::string_view Name(Kind kind) {
    static constexpr std::string_view names[KindCount] = {
        "delete",       "null",         "wrong type",       "huge",          "negative",     "NaN text",
        "empty string", "unknown name", "duplicated entry", "foreign entry", "version text", "fraction",
        "zero",         "far future",   "a little ahead",   "one lower",     "one higher"};
    return names[static_cast<int>(kind)];
}

std::vector<Target> Targets(const Json& document) {
    std::vector<Target> targets;
    auto walk = [&](auto& self, const Json& node, const Path& at) -> void {
        auto visit = [&](const Json& value, const Path& path, bool member) {
            Target target{path, {Kind::Delete, Kind::Null, Kind::WrongType}};
            if (!(value.is_string() && value.get<std::string>().empty())) target.kinds.push_back(Kind::EmptyString);
            if (value.is_number()) target.kinds.insert(target.kinds.end(), {Kind::Huge, Kind::Negative, Kind::NanText});
            if (value.is_number_integer()) target.kinds.push_back(Kind::Fraction);
            if (value.is_number() && value != 0) target.kinds.push_back(Kind::Zero);
            if (WholeNumber(value)) {
                if (value.get<int64_t>() > 0) target.kinds.push_back(Kind::OneLower);
                if (value.get<int64_t>() < INT64_MAX) target.kinds.push_back(Kind::OneHigher);
            }
            if (TimeUnit(path, value)) target.kinds.insert(target.kinds.end(), {Kind::FarFuture, Kind::LittleAhead});
            if (value.is_string()) target.kinds.insert(target.kinds.end(), {Kind::Huge, Kind::UnknownName});
            if (!value.is_string() && member) target.kinds.push_back(Kind::UnknownName);
            if (path == Path("/version")) target.kinds.push_back(Kind::VersionText);
            if (value.is_array()) {
                target.kinds.insert(target.kinds.end(), {Kind::Huge, Kind::ForeignEntry});
                if (!value.empty()) target.kinds.push_back(Kind::DuplicateEntry);
            }
            targets.push_back(std::move(target));
            self(self, value, path);
        };
        if (node.is_object())
            for (const auto& [key, value] : node.items()) visit(value, at / key, true);
        else if (node.is_array())
            for (size_t i = 0; i < node.size(); ++i) visit(node[i], at / i, false);
    };
    walk(walk, document, Path());
    return targets;
}

Damage Apply(const Json& document, const Target& target, Kind kind, Random& random) {
    Damage damage{document, target.path, std::nullopt, kind, {}};
    Json& value = damage.document.at(target.path);
    Json& parent = damage.document.at(target.path.parent_pointer());
    std::string detail;
    switch (kind) {
        case Kind::Delete:
            if (parent.is_array())
                parent.erase(std::stoul(target.path.back()));
            else
                parent.erase(target.path.back());
            break;
        case Kind::Null: value = nullptr; break;
        case Kind::WrongType: value = OtherType(value, random); break;
        case Kind::Huge:
            if (value.is_number()) value = HugeNumber(target.path, value, random);
            if (value.is_string()) value = std::string(HugeLength, 'x');
            if (value.is_array()) value = Json(std::vector<Json>(HugeLength, value.empty() ? Json(0) : value.front()));
            break;
        case Kind::Negative: value = Negated(value); break;
        case Kind::NanText: {
            static const char* texts[] = {"NaN", "Infinity", "-Infinity"};
            value = texts[random.Range(0, 3)];
            break;
        }
        case Kind::EmptyString: value = ""; break;
        case Kind::Fraction: {
            // A quarter, which rounds back to the number itself; past a double's fractions, a small one instead.
            double whole = value.get<double>();
            value = std::abs(whole) < 0x1p50 ? whole + 0.25 : 1.25;
            break;
        }
        case Kind::Zero: value = 0; break;
        case Kind::FarFuture: {
            int64_t unit = TimeUnit(target.path, value).value_or(1);
            value = random.Range(0, 2) == 0 ? Json(value.get<int64_t>() + TenYearsSeconds * unit) : Json(FarFutureTime);
            break;
        }
        case Kind::OneLower: value = value.get<int64_t>() - 1; break;
        case Kind::OneHigher: value = value.get<int64_t>() + 1; break;
        case Kind::LittleAhead:
            value = value.get<int64_t>() + HourSeconds * TimeUnit(target.path, value).value_or(1);
            break;
        case Kind::VersionText:
            value = VersionDamages[random.Range(0, static_cast<int>(std::size(VersionDamages)))].text;
            break;
        case Kind::UnknownName:
            if (value.is_string()) {
                value = "ZzUnknownName";
            } else {
                std::string key = "ZzUnknown" + target.path.back();
                Json moved = std::move(value);
                parent.erase(target.path.back());
                parent[key] = std::move(moved);
                damage.renamedTo = target.path.parent_pointer() / key;
                detail = key;
            }
            break;
        case Kind::DuplicateEntry: {
            size_t from = random.Range(0, static_cast<int>(value.size()));
            Json copy = value[from];
            value.insert(value.begin() + random.Range(0, static_cast<int>(value.size()) + 1), std::move(copy));
            break;
        }
        case Kind::ForeignEntry: {
            Json entry = ForeignEntry(document, target.path, random);
            detail = Short(entry);
            value.insert(value.begin() + random.Range(0, static_cast<int>(value.size()) + 1), std::move(entry));
            break;
        }
    }
    if (detail.empty() && kind != Kind::Delete && kind != Kind::DuplicateEntry)
        detail = Short(damage.document.at(target.path));
    damage.description = fmt::format("{}: {}{}", target.path.to_string(), Name(kind),
                                     detail.empty() ? "" : fmt::format(" ({})", detail));
    return damage;
}

std::optional<VersionRule> RuleOf(const std::string& text) {
    for (const VersionDamage& damage : VersionDamages)
        if (text == damage.text) return damage.rule;
    return std::nullopt;
}

Json WithoutEmptyMaps(const Json& document) {
    if (document.is_array()) {
        Json out = Json::array();
        for (const Json& item : document) out.push_back(WithoutEmptyMaps(item));
        return out;
    }
    if (!document.is_object()) return document;
    Json out = Json::object();
    for (const auto& [key, value] : document.items())
        if (Json kept = WithoutEmptyMaps(value); !(kept.is_object() && kept.empty())) out[key] = std::move(kept);
    return out;
}

Json Without(const Json& document, const std::set<std::string>& paths) {
    Json stripped = document;
    for (const std::string& path : paths) {
        Path at(path);
        if (at.empty() || !stripped.contains(at)) continue;
        Json& parent = stripped.at(at.parent_pointer());
        if (parent.is_object()) parent.erase(at.back());
    }
    return stripped;
}

std::set<std::string> Differences(const Json& a, const Json& b) {
    std::map<std::string, const Json*> left, right;
    Leaves(a, Path(), left);
    Leaves(b, Path(), right);
    std::set<std::string> paths;
    for (const auto& [path, value] : left)
        if (auto other = right.find(path); other == right.end() || !SameValue(*other->second, *value))
            paths.insert(path);
    for (const auto& [path, value] : right)
        if (!left.contains(path)) paths.insert(path);
    return paths;
}

std::vector<std::string> Losses(const Json& undamaged, const Json& damaged, const Damage& damage,
                                const std::set<std::string>& changing) {
    std::map<std::string, const Json*> before, after;
    Leaves(undamaged, Path(), before);
    Leaves(damaged, Path(), after);
    // A damaged list entry, or an entry added: the list must still hold every entry it had but the damaged one.
    std::optional<Path> list = EnclosingList(damage.document, damage.path);
    if (!list && damage.kind == Kind::Delete) list = EnclosingList(undamaged, damage.path);
    bool wholeListDamaged =
        list && *list == damage.path && damage.kind != Kind::DuplicateEntry && damage.kind != Kind::ForeignEntry;
    std::vector<std::string> excluded{damage.path.to_string()};
    if (damage.renamedTo) excluded.push_back(damage.renamedTo->to_string());
    if (list) excluded.push_back(list->to_string());
    excluded.insert(excluded.end(), changing.begin(), changing.end());
    auto skipped = [&](const std::string& path) {
        return std::any_of(excluded.begin(), excluded.end(),
                           [&](const std::string& prefix) { return Within(path, prefix); });
    };

    std::vector<std::string> losses;
    if (list && !wholeListDamaged) {
        std::string at = list->to_string();
        const Json* had = before.contains(at) ? before[at] : nullptr;
        const Json* has = after.contains(at) ? after[at] : nullptr;
        bool changes = std::any_of(changing.begin(), changing.end(),
                                   [&](const std::string& prefix) { return Within(at, prefix); });
        if (had && had->is_array() && !changes) {
            int missing = 0;
            std::string first;
            for (const Json& entry : *had)
                if (!has || !has->is_array() || std::find(has->begin(), has->end(), entry) == has->end())
                    if (++missing == 1) first = Short(entry);
            // The damaged entry itself may go; any other one is a loss.
            bool entryDamaged = damage.path != *list;
            if (missing > (entryDamaged ? 1 : 0))
                losses.push_back(fmt::format("{}: {} of its {} entries gone (first {}); now {}", at, missing,
                                             had->size(), first, has ? Short(*has) : "absent"));
        }
    }
    for (const auto& [path, value] : before) {
        if (skipped(path)) continue;
        auto now = after.find(path);
        if (now == after.end()) {
            losses.push_back(fmt::format("{}: was {}, now absent", path, Short(*value)));
        } else if (value->is_array() && now->second->is_array()) {
            // A list that gained entries lost nothing: a quest whose completion was the damaged value is active
            // again, which that value costs.
            for (const Json& entry : *value)
                if (std::find(now->second->begin(), now->second->end(), entry) == now->second->end()) {
                    losses.push_back(fmt::format("{}: was {}, now {}", path, Short(*value), Short(*now->second)));
                    break;
                }
        } else if (!SameValue(*now->second, *value)) {
            losses.push_back(fmt::format("{}: was {}, now {}", path, Short(*value), Short(*now->second)));
        }
    }
    return losses;
}

bool Repaired(const Json& written, const Damage& damage) {
    // An absent value reads as its default like any value a save leaves out: there is nothing to keep. A renamed
    // one is judged apart, by its new name, which must be carried through.
    if (damage.kind == Kind::Delete || damage.renamedTo) return false;
    // A section's own number of 0 is what its save writes as none (it leaves the member out), so it reads as the
    // member's absence, as a delete does: a tier of 0 is the first tier, written back as 1.
    if (damage.kind == Kind::Zero && damage.path.parent_pointer().parent_pointer() == Path("/features")) return false;
    Path judged = EnclosingList(damage.document, damage.path).value_or(damage.path);
    bool had = damage.document.contains(judged), has = written.contains(judged);
    // A save leaves a number of 0 out, and a time of 0 is "never", which the start may stamp with its own clock.
    if (damage.kind == Kind::Zero && judged == damage.path &&
        (!has || (HoldsTime(judged) && written.at(judged).is_number() && written.at(judged) > 0)))
        return false;
    // A 0 inside a list's entry, left out of it: the entry is as given, but for its members' order.
    if (Json stripped = Without(damage.document, {damage.path.to_string()});
        damage.kind == Kind::Zero && has && stripped.contains(judged) &&
        nlohmann::json::parse(written.at(judged).dump()) == nlohmann::json::parse(stripped.at(judged).dump()))
        return false;
    if (had != has) return true;
    if (!had) return false;
    const Json& given = damage.document.at(judged);
    const Json& kept = written.at(judged);
    // A list that still holds every entry it was given, as often as it was given, was not mended: what the game
    // adds to it by its own rules (an unlock whose requirement holds, a quest whose completion was the damaged
    // value) is play, and an id that no table names stays as it was saved.
    if (given.is_array() && kept.is_array())
        return std::any_of(given.begin(), given.end(), [&](const Json& entry) {
            return std::count(given.begin(), given.end(), entry) > std::count(kept.begin(), kept.end(), entry);
        });
    return kept != given;
}

std::optional<std::string> LineKeptAtATier(const Damage& damage) {
    if (damage.kind == Kind::Delete || damage.renamedTo || damage.path.empty() ||
        damage.path.parent_pointer() != Path("/features/Game/moduleTiers") || !damage.document.contains(damage.path))
        return std::nullopt;
    return damage.path.back();
}

std::optional<Path> BuildingKeptAtATier(const Damage& damage) {
    if (damage.kind == Kind::Delete || damage.renamedTo || damage.path.empty() ||
        !damage.document.contains(damage.path))
        return std::nullopt;
    const Path tiers = damage.path.parent_pointer();
    if (tiers.empty() || tiers.back() != "tiers") return std::nullopt;
    const Path base = tiers.parent_pointer();
    if (base.empty() || base.parent_pointer() != Path("/features/Game/baseLoadouts")) return std::nullopt;
    return damage.path;
}

bool OfAnotherKind(const Json& undamaged, const Damage& damage) {
    if (damage.kind == Kind::Delete) return false;
    if (!undamaged.contains(damage.path) || !damage.document.contains(damage.path)) return false;
    const Json& was = undamaged.at(damage.path);
    const Json& is = damage.document.at(damage.path);
    auto kind = [](const Json& value) { return value.is_number() ? Json::value_t::number_float : value.type(); };
    if (damage.kind == Kind::DuplicateEntry || damage.kind == Kind::ForeignEntry)
        return !was.empty() &&
               std::any_of(is.begin(), is.end(), [&](const Json& entry) { return kind(entry) != kind(was.front()); });
    return kind(is) != kind(was);
}

}  // namespace SaveDamage
