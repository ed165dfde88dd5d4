// What the bases use of the play session: the player's item inventory, the VIP perks and the record of defeated
// bosses. The session owns the real services and hands them in; these are the operations the bases rely on.
// Rule: an inventory never goes negative; every spend is checked or capped by the inventory itself.
#pragma once

#include <functional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "Engine/Core/Event.h"
#include "Engine/Core/Math.h"
#include "GameCore/ResourceCatalog.h"

// The player's items by id: resources under their type names ("Iron" ... "Food"), build kits under their line ids.
class IGameInventory {
public:
    virtual ~IGameInventory() = default;
    // The amount held; 0 for an item not held or an empty id.
    virtual int GetAmount(std::string_view itemId) const = 0;
    // Adds an amount above 0 and raises onChanged.
    virtual void Add(std::string_view itemId, int amount) = 0;
    // Whether every positive entry of the cost is held.
    virtual bool CanAfford(const ResourceCosts& costs) const = 0;
    // Spends the whole cost, or nothing when it cannot be afforded.
    virtual bool TrySpend(const ResourceCosts& costs) = 0;
    // Removes min(amount, held) and returns what it removed.
    virtual int SpendUpTo(std::string_view itemId, int amount) = 0;

    Event<> onChanged;
};

// The perk values of a VIP subscription that the bases read, in percent; zero without VIP.
struct VipGamePerks {
    float foodProductionBonusPercent = 0;
    float populationGrowthBonusPercent = 0;
    float storageCapacityBonusPercent = 0;
};

// The perks in force now; the session replaces them when the subscription changes.
class VipBonusService {
public:
    virtual ~VipBonusService() = default;
    virtual VipGamePerks Current() const { return perks; }
    void SetPerks(VipGamePerks value) { perks = value; }

private:
    VipGamePerks perks;
};

// Which guard bosses have fallen. A construction site guarded by a boss stays locked until then.
class BossProgressionService : public Tracked {
public:
    virtual ~BossProgressionService() = default;
    // False for an empty id.
    virtual bool IsDefeated(std::string_view bossId) const {
        return !bossId.empty() && defeated.contains(std::string(bossId));
    }
    // Records a defeat once and raises onBossDefeated with the id.
    void MarkDefeated(const std::string& bossId) {
        if (bossId.empty() || !defeated.insert(bossId).second) return;
        onBossDefeated.Raise(bossId);
    }

    Event<std::string> onBossDefeated;

private:
    std::set<std::string> defeated;
};

// The vehicle's hit points as a heal zone sees them.
class IVehicleHealth {
public:
    virtual ~IVehicleHealth() = default;
    virtual float MaxHp() const = 0;
    virtual float CurrentHp() const = 0;
    // Raises the hit points of a living vehicle, never above MaxHp.
    virtual void Heal(float amount) = 0;
};

// Whether a story dialogue runs. The story layer plugs its answer in at start-up; without it there is none.
namespace DialogueMode {
bool Active();
void SetActiveQuery(std::function<bool()> query);
}  // namespace DialogueMode

// Circle tests on the (x, z) plane that the bases share with the vehicle's movement.
namespace PlaneCircles {
// True when the heights differ by at most maxHeightDelta and the horizontal distance is below the sum of the radii.
bool CircleVsCircle(Vec3 a, float radiusA, Vec3 b, float radiusB, float maxHeightDelta);
// Pushes a moving circle out of an obstacle circle; along the plane's second axis when the centres coincide.
Vec3 ResolveCircleCircle(Vec3 moving, float movingRadius, Vec3 obstacle, float obstacleRadius);
}  // namespace PlaneCircles

// The vehicle's collision circle, as colonists step out of its way; the vehicle controller provides it.
class IVehicleBody {
public:
    virtual ~IVehicleBody() = default;
    virtual float Radius() const = 0;
};

// The level's registered static obstacles, asked whether a circle touches any. The movement layer plugs its
// registry in at start-up; without it nothing is in the way.
namespace StaticObstacles {
bool AnyOverlaps(Vec3 centre, float radius);
void SetOverlapQuery(std::function<bool(Vec3 centre, float radius)> query);
}  // namespace StaticObstacles

class SceneObject;

// An enemy of the live world as bases and colonists see it.
class IEnemy {
public:
    virtual ~IEnemy() = default;
    virtual SceneObject* Transform() const = 0;
    virtual bool IsDead() const = 0;
    virtual bool IsPeacefulWithPlayer() const = 0;
    virtual void TakeDamage(float amount) = 0;
    // Height of the point that shots aim at, above the enemy's position.
    virtual float AimHeight() const = 0;
};

// The live world's entities near the vehicle: the enemies active in the loaded chunks, in list order.
class IWorldEntityQuery {
public:
    virtual ~IWorldEntityQuery() = default;
    virtual std::vector<IEnemy*> ActiveEnemies() const = 0;
};

// Whether a scene position lies more than 100 units from the vehicle, or there is no vehicle: the session plugs in
// its answer; without it everything counts as distant, so nothing far from play does work.
namespace WorldActivity {
bool IsDistant(Vec3 scenePosition);
void SetDistanceQuery(std::function<bool(Vec3 scenePosition)> query);
}  // namespace WorldActivity

// Sounds played at a place in the world; the audio layer plugs in at start-up, and without it play is silent.
namespace WorldSounds {
void Play(std::string_view soundId, Vec3 scenePosition);
void SetPlayer(std::function<void(std::string_view soundId, Vec3 scenePosition)> player);
}  // namespace WorldSounds
