// The shipped balance lets a player who plays long enough own every top tier, which the journal asks for.
#include <gtest/gtest.h>

#include "../Game/Progression/ShippedContent.h"
#include "Game/Dravik/ModuleRegistry.h"

TEST(ShippedBalance, TheTopGeneratorPowersEveryLineAndTheChassisAtTheirTopTiers) {
    FolderBalanceResources resources(ShippedAssetsFolder());
    auto modules = ModuleRegistryJsonLoader().LoadOrDefault(resources, ShippedPath("ModuleRegistry"), std::nullopt);
    auto chassis = ChassisConfigJsonLoader().LoadOrDefault(resources, ShippedPath("ChassisConfig"), std::nullopt);
    ASSERT_TRUE(modules && modules->lines && chassis && chassis->MaxTier() > 0);
    // Costs and outputs only grow with the tier, so the generator goes first and the top of every line is last.
    float output = 0, cost = chassis->TierData(chassis->MaxTier())->energyCost;
    for (const ModuleLine& line : *modules->lines) {
        const ModuleDefinition* top = line.TierDefinition(line.MaxTier());
        ASSERT_TRUE(top) << line.lineId;
        output += top->energyOutput;
        cost += top->energyCost;
    }
    EXPECT_GE(output, cost);
}
