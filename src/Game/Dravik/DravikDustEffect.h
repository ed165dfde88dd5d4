// The dust trail behind the vehicle: the ground dust emitters play on earth, the sand dust emitters on desert, and
// neither on snow or lava. The biome is checked twice a second. The trail stays put in the world when the origin
// shifts, and a teleport does not draw a line of dust along the jump.
// Rule: Init once; the emitters are found by name ("Dust_Ground", "Dust_Sand") anywhere below the vehicle.
#pragma once

#include <vector>

#include "Engine/Core/Math.h"
#include "Engine/Core/Ref.h"
#include "Engine/Scene/Component.h"

class ParticleEmitter;
class WorldPositionAnchor;
class BiomeField;
class MountainField;
class IWorldOrigin;

class DravikDustEffect : public Component {
public:
    static constexpr float CheckInterval = 0.5f;
    static constexpr const char* GroundDustName = "Dust_Ground";
    static constexpr const char* SandDustName = "Dust_Sand";

    // Keeps the collaborators and follows the origin's shifts; the mountain field and origin may be absent.
    void Init(WorldPositionAnchor* anchor, const BiomeField* biomeField, const MountainField* mountainField,
              IWorldOrigin* origin);
    // Restarts the dust emitters after a teleport without moving their particles.
    void SuppressTeleportBurst();

protected:
    void OnFrame() override;
    void OnDestroy() override;

private:
    // The dust emitters below the vehicle, inactive ones included.
    const std::vector<ParticleEmitter*>& DustSystems();
    void OnOriginShifted(Vec3 delta);
    void Restart(Vec3 delta);

    std::vector<ParticleEmitter*> particleSystemsBuffer;
    Ref<WorldPositionAnchor> anchor;
    const BiomeField* biomeField = nullptr;
    const MountainField* mountainField = nullptr;
    Ref<IWorldOrigin> origin;  // gone with the session that owns it
    int originSubscription = -1;
    float timer = 0;
};
