/*
 * Registers the passive base buildings and the tier toggle as scene components.
 */
#include "Game/Bases/BaseBuildings.h"

REGISTER_COMPONENT(FarmBuilding);
REGISTER_COMPONENT(GeneratorBuilding);
REGISTER_COMPONENT(HabBuilding);
REGISTER_COMPONENT(RadarBuilding);
REGISTER_COMPONENT(StorageBuilding);
REGISTER_COMPONENT(BuildingVisualToggle);
