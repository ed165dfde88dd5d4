// The modules that gather resources: the thresher, the drill and the saw. Each works a rectangle of ground just
// ahead of the vehicle; every resource point of a kind it can work that overlaps the rectangle gains progress each
// frame in proportion to the module's power and inversely to the point's health, and completes at 1. The same
// rectangle grinds the ground enemies standing in it. The drill also breaks the closed wall passages its tier
// allows, and the saw repairs the crashed UFO once its tier is high enough.
// Rule: whatever a module marks (a point, an enemy, a passage, the UFO) it unmarks when it stops working it, when it
// is disabled (the vehicle died) and when it is removed, so nothing is left highlighted.
#pragma once

#include <array>
#include <memory>
#include <vector>

#include "Engine/Core/Math.h"
#include "Engine/Core/Ref.h"
#include "Game/Dravik/DravikModule.h"
#include "Game/Dravik/ModuleRegistry.h"
#include "GameCore/ResourceCatalog.h"

class DravikController;
class WallPassageObstacleView;
class IResourcePoint;
class IEnemy;
class IGameSounds;

namespace HarvestFormula {
// The health factor of a point by its size (Size1 to Size10).
inline constexpr std::array<float, 10> SizeMultiplier{1, 3, 5.19f, 9.61f, 19, 40, 89.22f, 210.32f, 522.22f, 1362.33f};
inline float SizeFactor(ResourceSize size) { return SizeMultiplier[static_cast<size_t>(size)]; }
}  // namespace HarvestFormula

// The rectangle a harvest module works this frame, in scene space.
struct HarvestZone {
    Vec3 center{0};
    Vec2 halfExtents{0, 0};  // across and along the heading
    float yaw = 0;           // degrees
};

class ZoneHarvestModule : public Component, public IDravikModule {
public:
    static constexpr float MaxHeightDifference = 2;
    static constexpr const char* CrushingSoundId = "Crushing";

    const ModuleDefinition* Definition() const override { return boundDefinition.get(); }
    const HarvestModuleDefinition* HarvestDefinition() const { return boundDefinition.get(); }
    // Takes the tier record; throws std::bad_cast for a record of another kind.
    void Bind(std::shared_ptr<const ModuleDefinition> definition) override;
    void OnInstalled(const DravikModuleContext& context) override;
    void OnRemoved() override;

    float HarvestZoneWidth() const { return boundDefinition ? boundDefinition->zoneWidth : 0.0f; }
    float HarvestZoneDepth() const { return boundDefinition ? boundDefinition->zoneDepth : 0.0f; }
    // How far ahead of the module the zone's centre lies: the vehicle's radius less half the depth, plus the extra.
    float HarvestForwardOffset() const;
    // (tier power + kill bonus) x tier multiplier x VIP multiplier.
    float EffectivePower() const;
    float EffectiveDamage() const { return EffectivePower(); }
    // Progress per second on the point; 0 for a point it cannot work or without health.
    float HarvestProgressPerSecond(const IResourcePoint& point) const;
    // The zone where the module stands now.
    HarvestZone CurrentZone() const;

    virtual float ExtraForwardOffset() const { return 0; }
    virtual bool CanHarvest(GameResourceType type) const = 0;
    virtual float MaxHealthFor(const IResourcePoint& point) const = 0;
    virtual float PowerKillBonus() const = 0;
    // How much faster a point of the fixed world layout (with its own health) fills under this module.
    virtual float FixedHealthSpeedFactor() const { return 1; }

    // How many harvest modules want the crushing sound now.

protected:
    void OnLateFrame() override;
    void OnDisable() override { StopActiveHarvestVisuals(); }
    // Removed from the vehicle or switched off, possibly by what its own work set off.
    bool Retired() const { return !chunkStreaming || !IsActiveAndEnabled(); }

    // Ends every highlight, hit and repair this module started.
    virtual void StopActiveHarvestVisuals();
    // Works the closed wall passages in the zone; whether it is breaking one.
    virtual bool TryBreakWallPassages(const HarvestZone&) { return false; }
    // Works the crashed UFO in the zone; whether it is repairing it.
    virtual bool TryInteractWithCrashedUfo(const HarvestZone&) { return false; }

    IWorldEntityQuery* chunkStreaming = nullptr;
    DravikController* dravikController = nullptr;
    PersistentProgressionService* killProgression = nullptr;
    VipBonusService* vipBonus = nullptr;
    DravikLoadout* loadout = nullptr;

private:
    // The tests' view of a zone harvester: how many share the crushing sound.
    friend struct ZoneHarvestModuleProbe;

    bool DamageEnemiesInZone(const HarvestZone& zone);
    void SetCrushingSound(bool wanted);

    // A point or enemy this module marked, with its object, so that one destroyed since is not called.
    template <class T>
    struct Marked {
        T* item = nullptr;
        Ref<SceneObject> object;
        bool Alive() const { return static_cast<bool>(object); }
    };

    // The sets of the frame, kept in order of entering; reused every frame.
    std::vector<Marked<IResourcePoint>> currentlyHarvesting;
    std::vector<IResourcePoint*> nextHarvesting;
    std::vector<Marked<IResourcePoint>> toStopBuffer;
    std::vector<IResourcePoint*> completedBuffer;
    std::vector<Marked<IEnemy>> currentlyDamaging;
    std::vector<IEnemy*> nextDamaging;
    std::vector<Marked<IEnemy>> enemiesToStopBuffer;
    IGameSounds* sounds = nullptr;
    bool contributingCrushingSound = false;
    std::shared_ptr<const HarvestModuleDefinition> boundDefinition;

    static inline int crushingSoundUsers = 0;
};

// Takes every kind of resource; crystals are tougher than ore.
class ThresherModule : public ZoneHarvestModule {
public:
    static constexpr float CrystalBaseHealth = 75;
    static constexpr float OreBaseHealth = 60;

    static bool IsCrystalFamily(GameResourceType type);
    bool CanHarvest(GameResourceType) const override { return true; }
    float MaxHealthFor(const IResourcePoint& point) const override;
    float PowerKillBonus() const override;
};

// Takes ore, water and volcanite, and opens the wall passages its tier allows.
class DrillModule : public ZoneHarvestModule {
public:
    static constexpr float Size1BaseHealth = 15;

    bool CanHarvest(GameResourceType type) const override;
    float MaxHealthFor(const IResourcePoint& point) const override;
    float PowerKillBonus() const override;
    float ExtraForwardOffset() const override;
    float FixedHealthSpeedFactor() const override { return 2; }

protected:
    void StopActiveHarvestVisuals() override;
    // Breaks the passages whose required tier the drill has reached; a passage needing more is left alone.
    bool TryBreakWallPassages(const HarvestZone& zone) override;

private:
    struct Breaking {
        WallPassageObstacleView* passage = nullptr;
        Ref<Component> alive;
    };
    std::vector<Breaking> currentlyBreaking;
    std::vector<Breaking> wallPassageToStopBuffer;
};

// Takes crystals and water, and repairs the crashed UFO once its tier is high enough. The repair progress stays
// with this instance while the saw is away, and starts again with a new instance after an upgrade.
class SawModule : public ZoneHarvestModule {
public:
    static constexpr float Size1BaseHealth = 7;

    bool CanHarvest(GameResourceType type) const override;
    float MaxHealthFor(const IResourcePoint& point) const override;
    float PowerKillBonus() const override;
    float ExtraForwardOffset() const override;
    float FixedHealthSpeedFactor() const override { return 2; }
    void OnInstalled(const DravikModuleContext& context) override;
    void OnRemoved() override;

protected:
    void StopActiveHarvestVisuals() override;
    bool TryInteractWithCrashedUfo(const HarvestZone& zone) override;

private:
    // The tests' view of a saw: the wreck repair it holds.
    friend struct SawModuleProbe;

    void StopRepairing();

    CrashedUfoService* crashedUfoService = nullptr;
    Ref<Component> crashedUfoAlive;
    Ref<Component> repairedUfo;  // the UFO this saw marked
    bool repairingUfo = false;
    float ufoProgress = 0;
};
