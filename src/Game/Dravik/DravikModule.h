// What a module mounted on the vehicle is and what it is given: the IDravikModule component interface, the record
// of services handed to every installed module, the slot anchors of a chassis visual, and the controller's surface
// that the loadout tunes (the hit points' IDravikMaxHp and the pickup's IDravikPickupRadius are play contracts, as
// the folders below implement them).
// Rule: a module is bound to its tier record before installation, works only between OnInstalled and OnRemoved,
// and releases in OnRemoved whatever it subscribed or reserved.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "Engine/Core/Ref.h"
#include "Engine/Scene/Component.h"
#include "Engine/Scene/SceneObject.h"
#include "Game/Common/PlayContracts.h"

struct ModuleDefinition;
class IWorldEntityQuery;
class IGameInventory;
class WorldProgressionService;
class PersistentProgressionService;
class VipBonusService;
class IViewsPool;
class IWorldOrigin;
class DravikLoadout;
class StorageCapacityService;
class CrashedUfoService;
class IGameSounds;

// What the loadout changes on the vehicle controller.
class IDravikControllerTuning {
public:
    virtual ~IDravikControllerTuning() = default;
    // The collision radius of the vehicle's circle.
    virtual void SetRadius(float radius) = 0;
    // Multiplies the move and turn speed multipliers (a mounted module's weight).
    virtual void MultiplySpeedMultipliers(float factor) = 0;
    // Divides them again (the weight of a removed module).
    virtual void DivideSpeedMultipliers(float factor) = 0;
};

// The services of the session given to each installed module. Any of them may be absent.
struct DravikModuleContext {
    IWorldEntityQuery* chunkStreaming = nullptr;
    IGameInventory* inventory = nullptr;
    IDravikControllerTuning* dravikController = nullptr;
    IDravikMaxHp* dravikHealth = nullptr;
    WorldProgressionService* worldProgression = nullptr;
    PersistentProgressionService* killProgression = nullptr;
    VipBonusService* vipBonus = nullptr;
    IViewsPool* viewsPool = nullptr;
    IWorldOrigin* origin = nullptr;
    DravikLoadout* loadout = nullptr;
    StorageCapacityService* storageCapacity = nullptr;
    CrashedUfoService* crashedUfoService = nullptr;
    IGameSounds* sounds = nullptr;  // the world sounds of the audio layer; none plays nothing
};

// Implemented by every module component.
class IDravikModule {
public:
    virtual ~IDravikModule() = default;
    virtual const ModuleDefinition* Definition() const = 0;
    // Takes the tier record; throws when it is of another kind than the module's own.
    virtual void Bind(std::shared_ptr<const ModuleDefinition> definition) = 0;
    virtual void OnInstalled(const DravikModuleContext& context) = 0;
    virtual void OnRemoved() = 0;
};

// Where the modules sit on a chassis visual: one anchor per slot id, set on the template.
class ChassisSlotAnchors : public Component {
public:
    struct Entry {
        std::string slotId;
        Ref<SceneObject> anchor;
        void Describe(Fields& fields) { fields("slotId", slotId)("anchor", anchor); }
    };

    void Describe(Fields& fields) override { fields("slots", slots); }

    // The anchor of the first entry with the slot id whose anchor still exists, or null.
    SceneObject* Find(const std::string& slotId) const;

    std::vector<Entry> slots;
};
