// The modules that support the vehicle rather than harvest or fight: the repair unit heals it all the time, the
// engine makes it faster and more agile while installed, and the radar and the generator only carry their tier
// records (how far the world map sees, and the energy the loadout's budget gets).
// Rule: each keeps only a tier record of its own kind (the generator takes any), and works only while installed.
#pragma once

#include <memory>
#include <typeinfo>

#include "Engine/Core/Ref.h"
#include "Game/Dravik/DravikModule.h"
#include "Game/Dravik/ModuleRegistry.h"

class HeroHealth;

// The tier record as the module's own kind; throws std::bad_cast for another kind or none.
template <class T>
std::shared_ptr<const T> ModuleDefinitionAs(const std::shared_ptr<const ModuleDefinition>& definition) {
    auto typed = std::dynamic_pointer_cast<const T>(definition);
    if (!typed) throw std::bad_cast();
    return typed;
}

class RepairModule : public Component, public IDravikModule {
public:
    const ModuleDefinition* Definition() const override { return boundDefinition.get(); }
    void Bind(std::shared_ptr<const ModuleDefinition> definition) override;
    void OnInstalled(const DravikModuleContext& context) override;
    void OnRemoved() override;

    // Hit points healed per second now: tier rate plus the kill bonus, times the tier's multiplier.
    float HealRate() const;

protected:
    void OnFrame() override;

private:
    std::shared_ptr<const RepairModuleDefinition> boundDefinition;
    Ref<HeroHealth> dravikHealth;
    PersistentProgressionService* killProgression = nullptr;
};

class EngineModule : public Component, public IDravikModule {
public:
    const ModuleDefinition* Definition() const override { return boundDefinition.get(); }
    void Bind(std::shared_ptr<const ModuleDefinition> definition) override;
    // Multiplies the controller's move and turn speed by the tier's speed multiplier.
    void OnInstalled(const DravikModuleContext& context) override;
    // Divides the same factor back out.
    void OnRemoved() override;

private:
    std::shared_ptr<const EngineModuleDefinition> boundDefinition;
    IDravikControllerTuning* dravikController = nullptr;
    float appliedMultiplier = 1;
};

class RadarModule : public Component, public IDravikModule {
public:
    const ModuleDefinition* Definition() const override { return boundDefinition.get(); }
    void Bind(std::shared_ptr<const ModuleDefinition> definition) override {
        boundDefinition = ModuleDefinitionAs<RadarModuleDefinition>(definition);
    }
    void OnInstalled(const DravikModuleContext&) override {}
    void OnRemoved() override {}

private:
    std::shared_ptr<const RadarModuleDefinition> boundDefinition;
};

class GeneratorModule : public Component, public IDravikModule {
public:
    const ModuleDefinition* Definition() const override { return boundDefinition.get(); }
    void Bind(std::shared_ptr<const ModuleDefinition> definition) override { boundDefinition = std::move(definition); }
    void OnInstalled(const DravikModuleContext&) override {}
    void OnRemoved() override {}

private:
    std::shared_ptr<const ModuleDefinition> boundDefinition;
};
