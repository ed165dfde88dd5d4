// The kill-bonus stats' names, icons, required module lines, roll weights and attack flags, read from the
// "KillBonusStatCatalog" document, and the weighted pick of a stat among those the vehicle can use.
// Rule: process-wide; Configure at each session start forgets the definitions, which load again on first use, and
// the session's end lets go of its resources (ReleaseResources), so that no read reaches them afterwards.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Game/Progression/KillBonusStat.h"
#include "GameCore/BalanceResources.h"
#include "GameCore/ResourceCatalog.h"

struct KillBonusStatDefinition {
    std::string id;
    std::string displayName;
    std::string iconTemplatePath;
    std::string requiredModuleLine;
    int weight = 2;
    bool isAttackStat = false;
};

namespace KillBonusStatCatalog {

inline constexpr int Count = KillBonusStatCount;

// Stores where the document is read from, the theme, and the root ("Balance" when empty); forgets the definitions.
void Configure(IBalanceResources* resources, std::shared_ptr<const ThemeCatalog> theme,
               const std::string& balanceResourcesRoot);
// The session that configured the catalog with these resources ends and frees them: the definitions are read now
// when they have not been yet, and the resources are forgotten. Resources that the catalog does not use change nothing.
void ReleaseResources(const IBalanceResources* resources);

// The theme's name, else the definition's, else the member name; each through the translation of keys.
std::string DisplayName(KillBonusStat stat, const std::function<std::string(const std::string&)>& translate);
bool IsAttackStat(KillBonusStat stat);
std::optional<std::string> IconTemplatePath(KillBonusStat stat);
std::optional<std::string> RequiredLineId(KillBonusStat stat);
int Weight(KillBonusStat stat);
// The icon of a module line; an absent line id is the chassis.
std::optional<std::string> IconTemplatePathForLine(const std::optional<std::string>& lineId);
// A weighted pick among the stats whose required line passes the test (or that require none); MaxHp for none.
KillBonusStat PickEligible(const std::function<bool(const std::string& lineId)>& hasLine);

}  // namespace KillBonusStatCatalog
