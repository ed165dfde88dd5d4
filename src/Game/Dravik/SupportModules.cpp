/*
 * Implements the repair and engine modules, whose effect lasts from OnInstalled to OnRemoved. Bind
 * has to come before installation, because the engine reads its factor at that moment, whereas the
 * repair unit works out its rate anew in each frame.
 */
#include "Game/Dravik/SupportModules.h"

#include "Engine/Scene/Time.h"
#include "Game/Common/HeroHealth.h"
#include "Game/Progression/ProgressionServices.h"

REGISTER_COMPONENT(RepairModule);
REGISTER_COMPONENT(EngineModule);
REGISTER_COMPONENT(RadarModule);
REGISTER_COMPONENT(GeneratorModule);

void RepairModule::Bind(std::shared_ptr<const ModuleDefinition> definition) {
    boundDefinition = ModuleDefinitionAs<RepairModuleDefinition>(definition);
}

void RepairModule::OnInstalled(const DravikModuleContext& context) {
    dravikHealth = dynamic_cast<HeroHealth*>(context.dravikHealth);
    killProgression = context.killProgression;
}

void RepairModule::OnRemoved() {
    dravikHealth.Reset();
    killProgression = nullptr;
}

// A rate of 1 with a kill bonus of 0.5 and a multiplier of 2 heals 3 per second. Without a tier
// record it is 0.
float RepairModule::HealRate() const {
    if (!boundDefinition) return 0;
    float bonus = killProgression ? killProgression->HpRegenKillBonus() : 0.0f;
    return (boundDefinition->healPerSecond + bonus) * boundDefinition->statMultiplier * 1.0f;
}

void RepairModule::OnFrame() {
    if (dravikHealth) dravikHealth->Heal(HealRate() * Time::Delta());
}

void EngineModule::Bind(std::shared_ptr<const ModuleDefinition> definition) {
    boundDefinition = ModuleDefinitionAs<EngineModuleDefinition>(definition);
}

void EngineModule::OnInstalled(const DravikModuleContext& context) {
    dravikController = context.dravikController;
    // The factor is remembered, so removal divides by exactly what was applied even if another
    // tier was bound meanwhile.
    appliedMultiplier = boundDefinition ? boundDefinition->speedMultiplier : 1.0f;
    if (dravikController) dravikController->MultiplySpeedMultipliers(appliedMultiplier);
}

void EngineModule::OnRemoved() {
    if (dravikController) dravikController->DivideSpeedMultipliers(appliedMultiplier);
    dravikController = nullptr;
}
