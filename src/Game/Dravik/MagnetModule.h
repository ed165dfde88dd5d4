// The magnet: it draws the loose resource pieces within its radius towards the vehicle so that the pickup collector
// can take them, slowly at first and at full speed after a little over a second of steady pull. Pieces that
// storage could not take stay where they are.
// Rule: the room in storage is shared among the pieces of one frame in list order, so that no more is pulled than
// fits.
#pragma once

#include <map>
#include <memory>

#include "Game/Dravik/DravikModule.h"
#include "Game/Dravik/ModuleRegistry.h"

class MagnetModule : public Component, public IDravikModule {
public:
    static constexpr float AccelerationDuration = 1.2f;
    static constexpr float AccelerationExponent = 3;
    static constexpr float MinDist = 0.05f;

    const ModuleDefinition* Definition() const override { return boundDefinition.get(); }
    void Bind(std::shared_ptr<const ModuleDefinition> definition) override;
    void OnInstalled(const DravikModuleContext& context) override;
    void OnRemoved() override;

    float Radius() const { return boundDefinition ? boundDefinition->radius : 0.0f; }
    float MinPullSpeed() const { return boundDefinition ? boundDefinition->minPullSpeed : 0.0f; }
    float MaxPullSpeed() const { return boundDefinition ? boundDefinition->maxPullSpeed : 0.0f; }

protected:
    void OnFrame() override;

private:
    std::shared_ptr<const MagnetModuleDefinition> boundDefinition;
    IWorldEntityQuery* chunkStreaming = nullptr;
    IGameInventory* inventory = nullptr;
    StorageCapacityService* storageCapacity = nullptr;
    std::map<GameResourceType, float> reservedThisFrame;
};
