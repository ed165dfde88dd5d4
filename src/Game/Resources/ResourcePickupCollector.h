// The vehicle's pickup: every frame it drives the drops of the loaded world's loose pieces, takes the landed pieces
// that touch its circle and fit the storage into the inventory, and flies them into the vehicle.
// Rule: the inventory and the progress sink are credited when a piece's flight starts, not when it ends; a piece
// the storage cannot take stays on the ground and is tried again every frame.
#pragma once

#include <vector>

#include "Engine/Scene/Component.h"
#include "Game/Common/PlayContracts.h"

class IWorldEntityQuery;
class IGameInventory;
class IGameProgressSink;
class LooseResourceView;
class StorageCapacityService;

class ResourcePickupCollector : public Component, public IDravikPickupRadius {
public:
    static constexpr float DefaultPickupRadius = 2.5f;
    static constexpr float PickupSoundCooldown = 0.1f;

    // Without storage the room is unlimited; without a sink nothing is reported.
    void Init(IWorldEntityQuery* entityQuery, IGameInventory* gameInventory, const StorageCapacityService* storage,
              IGameProgressSink* sink);
    // The loadout sets the chassis tier's reach.
    void SetPickupRadius(float radius) override { pickupRadius = radius; }
    float PickupRadius() const { return pickupRadius; }

protected:
    void OnFrame() override;

private:
    // The tests' view of the pickup collector: the pieces in flight to the vehicle.
    friend struct ResourcePickupCollectorProbe;

    bool CanStore(const LooseResourceView& piece) const;

    float pickupRadius = DefaultPickupRadius;
    IWorldEntityQuery* chunkStreaming = nullptr;
    IGameInventory* inventory = nullptr;
    const StorageCapacityService* storageCapacity = nullptr;
    IGameProgressSink* progressSink = nullptr;
    std::vector<LooseResourceView*> collectedBuffer;
    std::vector<LooseResourceView*> collectingResources;
    double nextPickupSoundTime = 0;
};
