// The template paths of the play session's objects: the data contract between the code and the game's assets, and
// the list of templates loaded before play starts.
// Rule: these paths name files under the asset folder; a renamed template is renamed here in the same change.
#pragma once

#include <string>
#include <vector>

#include "GameCore/ResourceCatalog.h"

struct EnemyDefinition;
class UiTemplateConfig;

namespace GameAssetPaths {

inline constexpr const char* Dravik = "Game/Prefabs/Dravik.prefab";
inline constexpr const char* Colonist = "Game/Prefabs/Colonists/Colonist.prefab";
inline constexpr const char* AlienShip = "Game/Prefabs/Units/AlienShip.prefab";
inline constexpr const char* AlienShipHarvestFx = "Game/Prefabs/FX/AlienShipHarvestFx.prefab";
inline constexpr const char* DravikExplosionFx = "Game/Prefabs/FX/DravikExplosionFx.prefab";
inline constexpr const char* MissileExplosionFx = "Game/Prefabs/FX/MissileExplosionFx.prefab";
inline constexpr const char* SparksFxSmall = "Game/Prefabs/FX/SparksFxSmall.prefab";
inline constexpr const char* SparksFxMedium = "Game/Prefabs/FX/SparksFxMedium.prefab";
inline constexpr const char* SparksFxBig = "Game/Prefabs/FX/SparksFxBig.prefab";
inline constexpr const char* HarvestProgressBar = "Game/Prefabs/HarvestProgressBar.prefab";
inline constexpr const char* BaseTabButton = "Game/Prefabs/UI/BaseTabButton.prefab";
inline constexpr const char* BuildingButton = "Game/Prefabs/UI/BuildingButton.prefab";
inline constexpr const char* ConstructionCostItemPanel = "Game/Prefabs/UI/ConstructionCostItemPanel.prefab";
inline constexpr const char* ConstructionStageCompleted = "Game/Prefabs/UI/ConstructionStageCompleted.prefab";
inline constexpr const char* ConstructionStageCurrent = "Game/Prefabs/UI/ConstructionStageCurrent.prefab";
inline constexpr const char* ConstructionStageNext = "Game/Prefabs/UI/ConstructionStageNext.prefab";
inline constexpr const char* ResourceSpotHud = "Game/Prefabs/UI/ResourceSpotHud.prefab";
inline constexpr const char* UnitHud = "Game/Prefabs/UI/UnitHud.prefab";
inline constexpr const char* ResourceHud = "Game/Prefabs/UI/ResourceHud.prefab";
inline constexpr const char* ResourceItemPanel = "Game/Prefabs/UI/ResourceItemPanel.prefab";
inline constexpr const char* PriceItemPanel = "Game/Prefabs/UI/PriceItemPanel.prefab";
inline constexpr const char* DoubleLootFx = "Game/Prefabs/UI/DoubleLootFx.prefab";
inline constexpr const char* EnergyIcon = "Game/ResourceIcons/Energy.prefab";
inline constexpr const char* PopulationIcon = "Game/ResourceIcons/Population.prefab";
inline constexpr const char* BitsIcon = "Game/ResourceIcons/Bits";  // has no extension

// The eight placed resources in the order of the preload list.
inline constexpr GameResourceType PlacedResources[] = {
    GameResourceType::Iron, GameResourceType::Copper,  GameResourceType::Gold,  GameResourceType::Sapphire,
    GameResourceType::Ruby, GameResourceType::Emerald, GameResourceType::Water, GameResourceType::Volcanite};

// "Game/Prefabs/ResourceEntities/Deposit" + the resource's name + ".prefab".
std::string Deposit(GameResourceType type);
// "Game/Prefabs/ResourceEntities/Pickable" + the resource's name + ".prefab".
std::string Pickable(GameResourceType type);

// Small sparks up to Size3, medium up to Size6, big above.
const char* SparksFxForResourceSize(ResourceSize size);
// Big for a boss, medium for a big enemy, small otherwise and without a definition.
const char* SparksFxForEnemy(const EnemyDefinition* definition);

// The vehicle, the colonist, the deposits, the pickable pieces, then the interface's "GameUI" and "UpgradeFxPopup"
// templates where the registry resolves them.
std::vector<std::string> BuildCriticalPreload(const UiTemplateConfig* registry);

}  // namespace GameAssetPaths
