/*
 * Builds resource template paths from resource names, picks a spark effect by size or enemy, and
 * gathers the paths to preload. It only assembles strings and loads nothing itself.
 */
#include "Game/Common/GameAssetPaths.h"

#include "Game/Common/EnemyRegistry.h"
#include "GameCore/UiTemplateConfig.h"

namespace {
// A type without a name adds nothing, so a deposit's path then ends in "Deposit.prefab".
std::string ResourceEntity(const char* kind, GameResourceType type) {
    return std::string("Game/Prefabs/ResourceEntities/") + kind + std::string(ResourceTypeName(type).value_or("")) +
           ".prefab";
}
}  // namespace

std::string GameAssetPaths::Deposit(GameResourceType type) { return ResourceEntity("Deposit", type); }

std::string GameAssetPaths::Pickable(GameResourceType type) { return ResourceEntity("Pickable", type); }

const char* GameAssetPaths::SparksFxForResourceSize(ResourceSize size) {
    if (size <= ResourceSize::Size3) return SparksFxSmall;
    if (size <= ResourceSize::Size6) return SparksFxMedium;
    return SparksFxBig;
}

const char* GameAssetPaths::SparksFxForEnemy(const EnemyDefinition* definition) {
    if (!definition) return SparksFxSmall;
    // Tested before isBig, so a boss gets the big sparks whatever that flag says.
    if (!definition->bossId.empty()) return SparksFxBig;
    return definition->isBig ? SparksFxMedium : SparksFxSmall;
}

std::vector<std::string> GameAssetPaths::BuildCriticalPreload(const UiTemplateConfig* registry) {
    std::vector<std::string> paths{Dravik, Colonist};
    for (GameResourceType type : PlacedResources) paths.push_back(Deposit(type));
    for (GameResourceType type : PlacedResources) paths.push_back(Pickable(type));
    // Without a registry the list stays at its 2 + 8 + 8 = 18 fixed paths.
    if (registry) {
        for (const char* key : {GameUiKeys::GameUI, GameUiKeys::UpgradeFxPopup})
            if (auto address = registry->Resolve(key)) paths.push_back(*address);
    }
    return paths;
}
