// One colonist of a base, spawned or an adopted story character: it walks its base's waypoint graph, dwells at
// activity nodes, steps aside when the vehicle drives close, flees to the nearest shelter while its colony is under
// threat, hides there, and comes out a little after the threat has passed. Beyond 100 m of the vehicle it sleeps.
// Rule: every distance test of its own position uses its scene position as last placed; after a shift of the
// floating origin that is read again from the scene.
#pragma once

#include <limits>
#include <vector>

#include "Engine/Core/Ref.h"
#include "Engine/Scene/Component.h"
#include "Game/Bases/ColonistConfig.h"
#include "Game/Bases/ColonistWaypointGraph.h"
#include "Game/Common/PlayContracts.h"

class Animator;
class IWorldOrigin;

enum class ColonistState { Wander = 0, Activity, Yield, FleeToShelter, Sheltered, ReturnFromShelter };

class ColonistView : public Component {
public:
    static constexpr float aiSuspendDistance = 100;
    static constexpr float arriveThreshold = 0.15f;
    static constexpr float stuckTimeoutSeconds = 2.5f;
    static constexpr float stuckProgressEpsilon = 0.05f;
    static constexpr float approachEaseRange = 8;
    static constexpr float minSpeedFraction = 0.3f;

    void Describe(Fields& fields) override { fields("visualRoot", visualRoot); }

    void Init(const ColonistConfig& config, ColonistWaypointGraph* graph, int startNodeIndex, SceneObject* dravik,
              const IVehicleBody* dravikController, IWorldOrigin* origin, bool yieldToDravik);
    // The colony's threat state changed (also told right after spawning or adoption).
    void SetThreatened(bool threatened);
    bool IsFrightened() const;
    // Whether a story character may start a conversation here: calm, away from a shelter, with a free heading for
    // the camera.
    bool CanConverse() const;

    Ref<SceneObject> visualRoot;

protected:
    void OnFrame() override;
    void OnDisable() override { SetAnimatorSuspended(false); }
    void OnDestroy() override;

private:
    // The tests' view of a colonist: its state, its place and the path node it walks to.
    friend struct ColonistViewProbe;

    void TickWander();
    void TickActivity();
    void TickYield();
    void TickFleeToShelter();
    void TickReturnFromShelter();
    bool TryTriggerYield();
    bool BeginYield();
    int FindSafeWanderNode();
    int PickWanderDestination();
    void BeginFlee();
    void ArriveAtShelter();
    void BeginReturnDelay();
    void StepAlongPath(float speedMultiplier);
    void ResetLegProgress();
    void HandleStuck();
    void RotateToward(Vec3 direction);
    void ResolveDravikOverlap();
    void SetAnimatorSuspended(bool suspended);
    bool HasOpenCameraHeading(Vec3 position) const;
    static bool HeadingClear(Vec3 from, Vec3 to);
    void SetVisualShown(bool shown);
    void PlaceAt(Vec3 position);
    bool PathUsedUp() const { return pathCursor >= static_cast<int>(path.size()); }

    ColonistConfig config;
    Ref<ColonistWaypointGraph> graph;
    Ref<SceneObject> dravikTransform;
    const IVehicleBody* dravikController = nullptr;
    Ref<IWorldOrigin> origin;  // gone with the session that owns it
    int originSubscription = 0;
    Ref<Animator> animator;
    bool hasSpeedParam = false;
    bool animatorSuspended = false;
    bool animatorWasEnabled = true;
    ColonistState state = ColonistState::Wander;
    bool isThreatened = false;
    bool yieldToDravik = true;
    int currentNodeIndex = -1;
    std::vector<int> path;
    int pathCursor = 0;
    float stateTimer = 0;
    bool movedThisFrame = false;
    float currentMoveSpeedMultiplier = 0;
    Vec3 logicalPosition{0, 0, 0};
    float bestLegDistance = std::numeric_limits<float>::max();
    float stuckTimer = 0;
    std::vector<int> wanderCandidates;
    std::vector<int> activityCandidates;
};
