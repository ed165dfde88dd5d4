/*
 * Holds one process-wide set of stat definitions, filled from the balance document on first need
 * and kept until the next Configure. Names and icons ask the theme first and then the definitions,
 * while flags, weights and required lines come from the definitions alone. The weighted pick
 * builds on those last two. Lookups therefore have to follow Configure, and the resources must
 * stay alive until they are released.
 */
#include "Game/Progression/KillBonusStatCatalog.h"

#include <nlohmann/json.hpp>

#include "GameCore/JsonConfigLoader.h"
#include "Vantle/Core/RandomUtils.h"

namespace {

struct Definitions {
    std::vector<KillBonusStatDefinition> entries;
};

class KillBonusStatCatalogJsonLoader : public JsonConfigLoader<Definitions> {
public:
    std::optional<Definitions> Parse(const JsonNode& root) override {
        Definitions result;
        const JsonNode* stats = JsonUtils::GetNode(&root, "stats");
        // A document without the list parses to an empty set instead of a failure, so the stats
        // then run on their fallbacks.
        if (!JsonUtils::IsList(stats)) return result;
        for (const JsonNode& e : *stats) {
            KillBonusStatDefinition d;
            d.id = JsonUtils::GetString(&e, "id");
            d.displayName = JsonUtils::GetString(&e, "displayName");
            // The document's key differs from the field's name; renaming either side alone would
            // lose the icons.
            d.iconTemplatePath = JsonUtils::GetString(&e, "iconPrefabPath");
            d.requiredModuleLine = JsonUtils::GetString(&e, "requiredModuleLine");
            d.weight = JsonUtils::GetInt(&e, "weight", 2);
            d.isAttackStat = JsonUtils::GetBool(&e, "isAttackStat", false);
            result.entries.push_back(std::move(d));
        }
        return result;
    }
    std::string_view Name() const override { return "KillBonusStatCatalogJsonLoader"; }
};

// The resources are borrowed through a plain pointer, while the theme is kept alive by shared
// ownership. Definitions that are unset mean "not read yet"; an empty map means "read, nothing
// found".
struct State {
    IBalanceResources* resources = nullptr;
    std::shared_ptr<const ThemeCatalog> theme;
    std::string root = "Balance";
    std::optional<std::map<KillBonusStat, KillBonusStatDefinition>> definitions;
};

State& Catalog() {
    static State state;
    return state;
}

const std::map<KillBonusStat, KillBonusStatDefinition>& Loaded() {
    State& s = Catalog();
    if (!s.definitions) {
        // The map is set before reading, so missing resources or an empty document also count as
        // loaded, and the read is not repeated on every lookup.
        s.definitions.emplace();
        if (s.resources) {
            auto doc = KillBonusStatCatalogJsonLoader().LoadOrDefault(*s.resources, s.root + "/KillBonusStatCatalog",
                                                                      Definitions{});
            for (auto& entry : doc ? doc->entries : std::vector<KillBonusStatDefinition>{}) {
                KillBonusStat stat;
                // Entries whose id names no stat are skipped. When two entries carry the same id,
                // the later one wins.
                if (EnumUtils::TryParseValue(entry.id, stat)) (*s.definitions)[stat] = entry;
            }
        }
    }
    return *s.definitions;
}

// The pointer leads into the shared map and is valid only until Configure resets it, so callers
// use it at once and do not keep it.
const KillBonusStatDefinition* Find(KillBonusStat stat) {
    const auto& all = Loaded();
    auto it = all.find(stat);
    return it == all.end() ? nullptr : &it->second;
}

// The theme's entry of the stat; an empty one without a theme or entry.
KillBonusThemeEntry ThemeEntry(KillBonusStat stat) {
    KillBonusThemeEntry entry;
    if (const auto& theme = Catalog().theme) theme->TryGetKillBonusStat(stat, entry);
    return entry;
}

std::optional<std::string> NonEmpty(const std::string& text) {
    return text.empty() ? std::nullopt : std::optional<std::string>(text);
}

}  // namespace

namespace KillBonusStatCatalog {

void Configure(IBalanceResources* resources, std::shared_ptr<const ThemeCatalog> theme,
               const std::string& balanceResourcesRoot) {
    State& s = Catalog();
    s.resources = resources;
    s.theme = std::move(theme);
    s.root = balanceResourcesRoot.empty() ? "Balance" : balanceResourcesRoot;
    // Nothing is read here; the next lookup loads from the new root.
    s.definitions.reset();
}

void ReleaseResources(const IBalanceResources* resources) {
    State& s = Catalog();
    // A late release from an earlier session must not cut off resources that a newer Configure has
    // stored since.
    if (!resources || s.resources != resources) return;
    // Has to run before the pointer is cleared: a first load after that would find no resources
    // and fix an empty set until the next Configure.
    Loaded();
    s.resources = nullptr;
}

std::string DisplayName(KillBonusStat stat, const std::function<std::string(const std::string&)>& translate) {
    // Without a translate function the key itself is shown.
    auto t = [&](const std::string& key) { return translate ? translate(key) : key; };
    if (auto e = ThemeEntry(stat); !e.displayName.empty()) return t(e.displayName);
    if (const auto* d = Find(stat); d && !d->displayName.empty()) return t(d->displayName);
    return t(std::string(EnumUtils::NameOf(stat).value_or("")));
}

bool IsAttackStat(KillBonusStat stat) {
    const auto* d = Find(stat);
    return d && d->isAttackStat;
}

std::optional<std::string> IconTemplatePath(KillBonusStat stat) {
    // The theme's override applies even to a stat that has no definition.
    if (auto e = ThemeEntry(stat); !e.iconTemplatePathOverride.empty()) return e.iconTemplatePathOverride;
    const auto* d = Find(stat);
    return d ? NonEmpty(d->iconTemplatePath) : std::nullopt;
}

std::optional<std::string> RequiredLineId(KillBonusStat stat) {
    const auto* d = Find(stat);
    return d ? NonEmpty(d->requiredModuleLine) : std::nullopt;
}

int Weight(KillBonusStat stat) {
    const auto* d = Find(stat);
    return d ? d->weight : 2;
}

std::optional<std::string> IconTemplatePathForLine(const std::optional<std::string>& lineId) {
    if (!lineId) return "Game/ParamIcons/Chassis.prefab";
    for (KillBonusStat stat : EnumUtils::GetAllValues<KillBonusStat>())
        if (RequiredLineId(stat) == *lineId) return IconTemplatePath(stat);
    if (*lineId == "magnet") return "Game/ParamIcons/Magnet.prefab";
    if (*lineId == "engine") return "Game/ParamIcons/Engine.prefab";
    if (*lineId == "generator") return "Game/ParamIcons/Energy.prefab";
    if (*lineId == "radar") return "Game/ParamIcons/Radar.prefab";
    return std::nullopt;
}

// Without definitions no stat requires a line and each weighs 2, so all are eligible with equal
// weight.
KillBonusStat PickEligible(const std::function<bool(const std::string& lineId)>& hasLine) {
    std::vector<std::pair<KillBonusStat, int32_t>> eligible;
    for (KillBonusStat stat : EnumUtils::GetAllValues<KillBonusStat>()) {
        auto line = RequiredLineId(stat);
        // With no test function, a stat that requires a line is left out.
        if (line && !(hasLine && hasLine(*line))) continue;
        eligible.emplace_back(stat, Weight(stat));
    }
    if (eligible.empty()) return KillBonusStat::MaxHp;
    return RandomUtils::ChanceRoulette(eligible);
}

}  // namespace KillBonusStatCatalog
