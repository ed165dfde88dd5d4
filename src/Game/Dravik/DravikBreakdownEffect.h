// The vehicle coming apart when it dies: the modules and wheels fly off on short arcs and land around it, the
// chassis tilts, an explosion and a sound play and the camera shakes. Respawn puts every piece back.
// Rule: the pieces are captured by Play and held until ResetPieces; a second Play recaptures from the current poses.
#pragma once

#include <string>
#include <vector>

#include "Engine/Core/Math.h"
#include "Engine/Core/Ref.h"
#include "Engine/Scene/Component.h"
#include "Engine/Scene/Routine.h"
#include "Engine/Scene/SceneObject.h"

class DravikLoadout;
class IViewsPool;
class IGameSounds;

class DravikBreakdownEffect : public Component {
public:
    struct Piece {
        Ref<SceneObject> transform;
        Vec3 originalLocalPos{0};
        Quat originalLocalRot{1, 0, 0, 0};
        bool isWheel = false;
    };

    static constexpr const char* DefaultExplosionPrefabId = "Game/Prefabs/FX/DravikExplosionFx.prefab";
    static constexpr const char* DeathSoundId = "DravikDeath";
    static constexpr float scatterDuration = 0.6f;
    static constexpr float moduleScatterRadius = 1;
    static constexpr float wheelScatterRadius = 0.5f;
    static constexpr float scatterHeightDrop = 0.4f;
    static constexpr float moduleArcHeight = 1.2f;
    static constexpr float wheelArcHeight = 0.4f;
    static constexpr float arcPeakFraction = 0.15f;
    static constexpr float pieceRotationRangeDegrees = 20;
    static constexpr float chassisTiltDegreesMin = 8;
    static constexpr float chassisTiltDegreesMax = 18;
    static constexpr float deathShakeStrength = 0.1f;

    // Any argument may be absent; without sounds the death plays silently.
    void Init(DravikLoadout* loadout, IViewsPool* viewsPool, std::string explosionPrefabId,
              IGameSounds* sounds = nullptr);
    // The vehicle has died: scatter the pieces, explode, sound and shake.
    void Play();
    // The vehicle respawns: stop the scatter and put every captured piece back at rest.
    void ResetPieces();

    const std::vector<Piece>& Pieces() const { return pieces; }

    // The eased share of the way to the target at t (0..1) and the arc's height factor.
    static float Eased(float t);
    static float Arc(float t);

private:
    // The tests' view of the breakdown effect: whether it holds the chassis' look.
    friend struct DravikBreakdownEffectProbe;

    struct Flight {
        Vec3 targetPos{0};
        Quat targetRot{1, 0, 0, 0};
        Vec3 arcUp{0, 1, 0};
        float arcHeight = 0;
    };

    void CapturePieces();
    Routine Scatter();

    DravikLoadout* loadout = nullptr;
    IViewsPool* viewsPool = nullptr;
    std::string explosionPrefabId = DefaultExplosionPrefabId;
    std::vector<Piece> pieces;
    Piece chassisPiece;
    bool chassisCaptured = false;
    RoutineHandle routine;
    IGameSounds* sounds = nullptr;
};
