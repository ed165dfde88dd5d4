// The two defending buildings of a base: a laser turret that hits at once and shows a short beam, and a missile
// turret that launches a missile on an arc that explodes with splash damage. They target the nearest hostile enemy
// strictly within range and fire only while their line is functional and their base has no electricity deficit.
// Rule: they sleep during dialogue, at a time scale of 0 and far from the vehicle; asleep, their timers stand.
#pragma once

#include <functional>
#include <string>

#include "Engine/Core/Math.h"
#include "Game/Bases/BaseLoadout.h"

class LineRenderer;

// The nearest living, hostile enemy strictly within range of the position; the first listed wins ties.
IEnemy* FindTurretTarget(IWorldEntityQuery& query, Vec3 position, float range);

class BaseLaserTurretBuilding : public Component, public IBaseBuilding {
public:
    static constexpr float flashDuration = 0.15f;
    static constexpr float flashStartWidth = 0.3f;
    static constexpr float flashEndWidth = 0.2f;
    static constexpr float muzzleHeight = 1.0f;
    static constexpr float targetAimHeight = 1.7f;
    static constexpr Color flashColor{0.2f, 0.5f, 1.0f, 1.0f};

    void Describe(Fields& fields) override { fields("lineId", lineId); }
    std::string LineId() const override { return lineId; }
    const BuildingDefinition* Definition() const override { return definition; }
    void Bind(const BuildingDefinition* value) override;
    void OnInstalled(const BaseBuildingContext& context) override;
    void OnRemoved() override;
    void SetFunctional(bool value) override { functional = value; }

    std::string lineId;

protected:
    void OnFrame() override;
    void OnDisable() override { ClearBeam(); }

private:
    void ClearBeam();

    const TurretDefinition* definition = nullptr;
    IWorldEntityQuery* query = nullptr;
    BaseLoadout* loadout = nullptr;
    Ref<LineRenderer> beam;
    bool functional = true;
    float cooldownTimer = 0;
    float beamTimer = 0;
};

// What a launched missile needs to fly and explode.
struct MissileLaunch {
    Vec3 start{0};
    Vec3 target{0};
    float arcHeight = 0;
    float flightSeconds = 0;
    float splashRadius = 0;
    float damage = 0;
    IWorldEntityQuery* query = nullptr;
    IViewsPool* viewsPool = nullptr;
    IWorldOrigin* origin = nullptr;
};

class BaseMissileTurretBuilding : public Component, public IBaseBuilding {
public:
    // Starts the projectile on a freshly instantiated missile; the projectile layer plugs in at start-up.
    static std::function<void(SceneObject& missile, const MissileLaunch& launch)>& ProjectileStarter();

    void Describe(Fields& fields) override { fields("lineId", lineId); }
    std::string LineId() const override { return lineId; }
    const BuildingDefinition* Definition() const override { return definition; }
    void Bind(const BuildingDefinition* value) override;
    void OnInstalled(const BaseBuildingContext& context) override;
    void OnRemoved() override;
    void SetFunctional(bool value) override { functional = value; }

    std::string lineId;

protected:
    void OnFrame() override;

private:
    void Launch(Vec3 target);

    const TurretMissileDefinition* definition = nullptr;
    IWorldEntityQuery* query = nullptr;
    BaseLoadout* loadout = nullptr;
    IViewsPool* viewsPool = nullptr;
    IWorldOrigin* origin = nullptr;
    bool functional = true;
    float cooldownTimer = 0;
};
