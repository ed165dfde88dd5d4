// The passive building components of a base visual: farm, generator, hab, radar and storage. Each names its line
// and holds the tier the loadout bound to it; what the line does (food, electricity, housing, vision, storage) is
// computed by the loadout and the base services from the bound definitions, not here.
// Rule: a farm accepts only a farm tier; binding another kind is a registry error and throws.
#pragma once

#include <stdexcept>
#include <string>

#include "Game/Bases/BaseLoadout.h"

// The shared part of the passive buildings: the editor-set line id and the bound tier.
template <class Kind>
class PassiveBaseBuilding : public Component, public IBaseBuilding {
public:
    void Describe(Fields& fields) override { fields("lineId", lineId); }
    std::string LineId() const override { return lineId; }
    const BuildingDefinition* Definition() const override { return definition; }
    void Bind(const BuildingDefinition* value) override {
        if (!value) {
            definition = nullptr;
            return;
        }
        definition = dynamic_cast<const Kind*>(value);
        if (!definition)
            throw std::invalid_argument(Path() + ": line '" + lineId + "' tier " + std::to_string(value->tier) +
                                        " is not of this building's kind");
    }
    void OnInstalled(const BaseBuildingContext&) override {}
    void OnRemoved() override {}
    void SetFunctional(bool) override {}

    std::string lineId;

protected:
    const Kind* definition = nullptr;
};

class FarmBuilding : public PassiveBaseBuilding<FarmDefinition> {};
class GeneratorBuilding : public PassiveBaseBuilding<BuildingDefinition> {};
class HabBuilding : public PassiveBaseBuilding<BuildingDefinition> {};
class RadarBuilding : public PassiveBaseBuilding<BuildingDefinition> {};
class StorageBuilding : public PassiveBaseBuilding<BuildingDefinition> {};
