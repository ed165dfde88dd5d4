/*
 * Moves one colonist along waypoint paths with a state machine run from OnFrame. The Tick methods
 * share path and pathCursor; StepAlongPath walks the path, and a used-up path lets the state
 * decide what follows. SetThreatened comes from outside and can change the state between frames.
 * Movement is computed from logicalPosition, which must match the scene object's position, so
 * moves go through PlaceAt and an origin shift reads it back. Init has to supply a graph first, as
 * OnFrame runs no state without one.
 */
#include "Game/Bases/ColonistView.h"

#include <algorithm>
#include <cmath>

#include "Engine/Animation/Animator.h"
#include "Engine/Core/Random.h"
#include "Engine/Scene/SceneObject.h"
#include "Engine/Scene/Time.h"
#include "Game/Movement/CollisionShapes.h"
#include "Game/Movement/StaticObstacle.h"
#include "Game/WorldGen/WorldOrigin.h"
#include "Vantle/Core/DebugUtils.h"

REGISTER_COMPONENT(ColonistView);

namespace {

const int AnimSpeed = Animator::StringToHash("Speed");

float Horizontal(Vec3 a, Vec3 b) {
    float dx = a.x - b.x, dz = a.z - b.z;
    return std::sqrt(dx * dx + dz * dz);
}

}  // namespace

void ColonistView::Init(const ColonistConfig& newConfig, ColonistWaypointGraph* newGraph, int startNodeIndex,
                        SceneObject* dravik, const IVehicleBody* controller, IWorldOrigin* newOrigin,
                        bool yieldToVehicle) {
    config = newConfig;
    graph = RefTo(newGraph);
    dravikTransform = RefTo(dravik);
    dravikController = controller;
    yieldToDravik = yieldToVehicle;
    // Init can run again on a view that already exists, so the old subscription is released while
    // origin still points to the service that issued it.
    if (origin && originSubscription) origin->UnsubscribeOriginShifted(originSubscription);
    origin = newOrigin;
    originSubscription = 0;
    if (origin) {
        // The callback holds a Ref instead of this, so a shift that arrives after the view is gone
        // does nothing.
        Ref<ColonistView> self = RefTo(this);
        // The parent's anchor has already re-placed the colonist, so its scene position is the truth.
        originSubscription = origin->SubscribeOriginShifted([self](Vec3) {
            if (self) self->logicalPosition = self->Object().Position();
        });
    }
    Animator* found = Object().GetComponentInChildren<Animator>(true);
    animator = RefTo(found);
    // A visualRoot that is already set is kept; otherwise the animator's object is the part that
    // gets hidden in the shelter.
    if (!visualRoot && found) visualRoot = RefTo(&found->Object());
    hasSpeedParam = found && found->HasParameter(AnimSpeed);
    currentNodeIndex = startNodeIndex;
    if (ColonistWaypoint* node = graph ? graph->Node(startNodeIndex) : nullptr)
        Object().SetPosition(node->Object().Position());
    // Read back from the object, so both positions agree even when the start index has no node and
    // the colonist stays where it was.
    logicalPosition = Object().Position();
    path.clear();
    pathCursor = 0;
    ResetLegProgress();
    state = ColonistState::Wander;
    SetVisualShown(true);
}

void ColonistView::OnDestroy() {
    if (origin && originSubscription) origin->UnsubscribeOriginShifted(originSubscription);
    originSubscription = 0;
}

bool ColonistView::IsFrightened() const {
    // The flag alone is not enough: once the threat ends, a colonist may still be running or
    // hidden, and it counts as frightened until it has come out.
    return isThreatened || state == ColonistState::FleeToShelter || state == ColonistState::Sheltered ||
           state == ColonistState::ReturnFromShelter;
}

void ColonistView::OnFrame() {
    if (Time::Scale() <= 0) return;
    movedThisFrame = false;
    if (dravikTransform) {
        // Far from the vehicle the whole state machine stands still, timers included.
        // SetThreatened can still switch the state, but the walk to the shelter starts only when
        // the vehicle is near again.
        if (Horizontal(dravikTransform->Position(), Object().Position()) > aiSuspendDistance) {
            SetAnimatorSuspended(true);
            return;
        }
    }
    SetAnimatorSuspended(false);
    if (!graph) return;
    switch (state) {
        // The overlap is resolved after the tick, so the push applies to this frame's position and
        // the step cannot carry the colonist back into the vehicle before it is drawn.
        case ColonistState::Wander: TickWander(), ResolveDravikOverlap(); break;
        case ColonistState::Activity: TickActivity(), ResolveDravikOverlap(); break;
        case ColonistState::Yield: TickYield(), ResolveDravikOverlap(); break;
        case ColonistState::FleeToShelter: TickFleeToShelter(), ResolveDravikOverlap(); break;
        case ColonistState::Sheltered: break;
        case ColonistState::ReturnFromShelter: TickReturnFromShelter(); break;
    }
    // Half the multiplier goes to the animator: a full walk gives 0.5, and a flight at the default
    // danger multiplier of 2 gives 1.
    if (animator && hasSpeedParam)
        animator->SetFloat(AnimSpeed, movedThisFrame ? currentMoveSpeedMultiplier * 0.5f : 0);
}

void ColonistView::TickWander() {
    if (TryTriggerYield()) return;
    if (PathUsedUp()) {
        int destination = PickWanderDestination();
        int start = graph->NearestNode(logicalPosition);
        if (destination == start || !graph->TryFindPath(start, destination, path)) {
            path.clear();
            return;
        }
        // Starts at the second node, so the colonist does not first walk back to the node nearest
        // to it.
        pathCursor = 1;
        ResetLegProgress();
    }
    StepAlongPath(1);
}

int ColonistView::PickWanderDestination() {
    graph->NodesForWander(wanderCandidates);
    // Without the current node the draw cannot choose to stay put.
    std::erase(wanderCandidates, currentNodeIndex);
    if (wanderCandidates.empty()) return currentNodeIndex;
    Random& random = Random::Shared();
    // At the default weight of 0.6, about six picks in ten look at activity nodes alone. The
    // others, and those that find no activity node, draw from all candidates.
    if (random.Value() < config.activityNodeWeight) {
        activityCandidates.clear();
        for (int i : wanderCandidates)
            if (graph->Node(i)->kind == WaypointKind::Activity) activityCandidates.push_back(i);
        if (!activityCandidates.empty())
            return activityCandidates[random.Range(0, static_cast<int>(activityCandidates.size()))];
    }
    return wanderCandidates[random.Range(0, static_cast<int>(wanderCandidates.size()))];
}

void ColonistView::TickActivity() {
    // Yielding ends the stay for good, because TickYield goes back to Wander and not to the
    // activity.
    if (TryTriggerYield()) return;
    stateTimer -= Time::Delta();
    if (stateTimer <= 0) state = ColonistState::Wander;
}

void ColonistView::StepAlongPath(float speedMultiplier) {
    ColonistWaypoint* target = PathUsedUp() ? nullptr : graph->Node(path[pathCursor]);
    if (!target) {
        path.clear();
        pathCursor = 0;
        return;
    }
    Vec3 goal = target->Object().Position();
    float d = Horizontal(logicalPosition, goal);
    if (d < arriveThreshold) {
        // Steps keep the colonist's height, so this snap is also what brings it to the height of
        // the node.
        PlaceAt(goal);
        currentNodeIndex = path[pathCursor];
        ++pathCursor;
        ResetLegProgress();
        // Only the last node of a path starts an activity; those on the way are walked through. A
        // yield path that ends on such a node starts one as well.
        if (PathUsedUp() && target->kind == WaypointKind::Activity) {
            state = ColonistState::Activity;
            stateTimer = Random::Shared().Range(target->activityDwellMin, target->activityDwellMax);
            if (animator && !target->activityAnimationTrigger.empty())
                animator->SetTrigger(target->activityAnimationTrigger);
        }
        return;
    }
    // Only beating the best distance of this leg by the epsilon counts as progress. Being pushed
    // back and regaining the same ground therefore does not restart the stuck timer.
    if (d < bestLegDistance - stuckProgressEpsilon) {
        bestLegDistance = d;
        stuckTimer = 0;
    } else {
        stuckTimer += Time::Delta();
        if (stuckTimer > stuckTimeoutSeconds) {
            HandleStuck();
            return;
        }
    }
    movedThisFrame = true;
    // Full speed holds down to approachEaseRange before the threshold, then falls in a straight
    // line to minSpeedFraction. With a fraction of 0.2, halfway through that range gives 0.2 + 0.8
    // * 0.5 = 0.6. The floor keeps the colonist from slowing to a halt before it arrives.
    float ease =
        minSpeedFraction + (1 - minSpeedFraction) * std::clamp((d - arriveThreshold) / approachEaseRange, 0.0f, 1.0f);
    currentMoveSpeedMultiplier = ease * speedMultiplier;
    // Capped at d so that a long frame cannot carry the colonist past the node.
    float step = std::min(ease * speedMultiplier * config.walkSpeed * Time::Delta(), d);
    Vec3 direction{(goal.x - logicalPosition.x) / d, 0, (goal.z - logicalPosition.z) / d};
    PlaceAt(logicalPosition + direction * step);
    RotateToward(direction);
}

void ColonistView::PlaceAt(Vec3 position) {
    logicalPosition = position;
    Object().SetPosition(position);
}

void ColonistView::ResetLegProgress() {
    // The largest float makes the first measured distance of a leg count as progress.
    bestLegDistance = std::numeric_limits<float>::max();
    stuckTimer = 0;
}

void ColonistView::RotateToward(Vec3 direction) {
    direction.y = 0;
    if (glm::length(direction) < 0.01f) return;
    Object().LookAt(Object().Position() + direction);
}

bool ColonistView::TryTriggerYield() {
    // Residents are set up with yieldToDravik false and so never yield.
    if (!yieldToDravik || !dravikTransform || !dravikController) return false;
    if (Horizontal(logicalPosition, dravikTransform->Position()) > config.yieldRadius) return false;
    return BeginYield();
}

int ColonistView::FindSafeWanderNode() {
    if (!dravikTransform) return -1;
    Vec3 vehicle = dravikTransform->Position();
    graph->NodesForWander(wanderCandidates);
    int best = -1;
    float bestDistance = std::numeric_limits<float>::infinity();
    for (int i : wanderCandidates) {
        Vec3 node = graph->Node(i)->Object().Position();
        float fromVehicle = Horizontal(node, vehicle);
        // With the defaults a node must be at least 5 + 2 = 7 from the vehicle, or the colonist
        // would arrive only to yield again.
        if (fromVehicle < config.yieldRadius + config.yieldClearMargin) continue;
        float fromColonist = glm::length(node - logicalPosition);
        // The node must be no farther from the colonist than from the vehicle, which avoids a race
        // towards the vehicle's side. A node 8 from the vehicle qualifies at 6 from the colonist
        // but not at 9. The nearest such node wins.
        if (fromVehicle >= fromColonist && fromColonist < bestDistance) best = i, bestDistance = fromColonist;
    }
    return best;
}

bool ColonistView::BeginYield() {
    int target = FindSafeWanderNode();
    if (target < 0) return false;
    // The state changes only once a path is found, so on failure the caller carries on in the
    // state it was in.
    if (!graph->TryFindPath(graph->NearestNode(logicalPosition), target, path)) return false;
    pathCursor = 1;
    state = ColonistState::Yield;
    ResetLegProgress();
    return true;
}

void ColonistView::TickYield() {
    if (PathUsedUp())
        state = ColonistState::Wander;
    else
        StepAlongPath(config.dangerSpeedMultiplier);
}

void ColonistView::SetThreatened(bool threatened) {
    isThreatened = threatened;
    // A colonist waiting in ReturnFromShelter is sent back by a new alarm. When the alarm ends
    // during the flight nothing happens here: it runs on, and ArriveAtShelter starts the return.
    if (threatened && state != ColonistState::FleeToShelter && state != ColonistState::Sheltered)
        BeginFlee();
    else if (!threatened && state == ColonistState::Sheltered)
        BeginReturnDelay();
}

void ColonistView::BeginFlee() {
    if (!graph) return;
    int shelter = graph->NearestNodeOfKind(logicalPosition, WaypointKind::Shelter);
    // Without a shelter node the colonist keeps its state and goes on walking, but isThreatened
    // still makes it count as frightened.
    if (shelter < 0) return;
    int start = graph->NearestNode(logicalPosition);
    if (graph->TryFindPath(start, shelter, path)) {
        pathCursor = 1;
        state = ColonistState::FleeToShelter;
        ResetLegProgress();
        return;
    }
    DebugUtils::LogWarning(Object().Name() + ": threatened but found no path to Shelter node " +
                           std::to_string(shelter) + " ('" + graph->Node(shelter)->Object().Name() +
                           "') - it's likely isolated in the baked graph. Check ColonistWaypointGraphBaker's console "
                           "output from the last bake.");
}

void ColonistView::TickFleeToShelter() {
    if (PathUsedUp())
        ArriveAtShelter();
    else
        StepAlongPath(config.dangerSpeedMultiplier);
}

void ColonistView::ArriveAtShelter() {
    state = ColonistState::Sheltered;
    SetVisualShown(false);
    if (!isThreatened) BeginReturnDelay();
}

void ColonistView::BeginReturnDelay() {
    // The random delay, 1 to 4 seconds by default, keeps a colony from coming out all at once. The
    // colonist stays hidden until it has run out.
    stateTimer = Random::Shared().Range(config.reEmergeDelayMin, config.reEmergeDelayMax);
    state = ColonistState::ReturnFromShelter;
}

void ColonistView::TickReturnFromShelter() {
    stateTimer -= Time::Delta();
    if (stateTimer > 0) return;
    SetVisualShown(true);
    state = ColonistState::Wander;
    // The old path led to the shelter; dropping it makes Wander choose a new destination.
    path.clear();
    pathCursor = 0;
}

void ColonistView::HandleStuck() {
    // Reset before the new attempt, because BeginYield and BeginFlee can fail without resetting.
    // The colonist then gets a full timeout again instead of being stuck on each following frame.
    ResetLegProgress();
    if (state == ColonistState::Yield)
        BeginYield();
    else if (state == ColonistState::FleeToShelter)
        BeginFlee();
    else {
        path.clear();
        pathCursor = 0;
    }
}

void ColonistView::ResolveDravikOverlap() {
    if (!dravikTransform || !dravikController) return;
    Vec3 here = Object().Position();
    Vec3 vehicle = dravikTransform->Position();
    // The push works on the ground plane, with z carried in the y of the Vec2; the height is put
    // back unchanged below.
    Vec2 pushed = CollisionShapes::ResolveCircleCircle(Vec2(here.x, here.z), config.collisionRadius,
                                                       Vec2(vehicle.x, vehicle.z), dravikController->Radius());
    PlaceAt({pushed.x, here.y, pushed.y});
}

void ColonistView::SetAnimatorSuspended(bool suspended) {
    // Acting only on a change protects animatorWasEnabled: a second suspension would save the
    // disabled state, and the animator would stay off afterwards.
    if (!animator || suspended == animatorSuspended) return;
    animatorSuspended = suspended;
    if (suspended) {
        animatorWasEnabled = animator->Enabled();
        animator->SetEnabled(false);
    } else {
        animator->SetEnabled(animatorWasEnabled);
    }
}

void ColonistView::SetVisualShown(bool shown) {
    // The colonist's own object is never switched off, since it carries this view, whose OnFrame
    // must run the return timer.
    if (visualRoot && visualRoot.Get() != &Object()) visualRoot->SetActive(shown);
}

bool ColonistView::CanConverse() const {
    if (IsFrightened()) return false;
    Vec3 here = Object().Position();
    if (graph)
        for (int i = 0; i < graph->NodeCount(); ++i)
            if (ColonistWaypoint* node = graph->Node(i);
                node && node->kind == WaypointKind::Shelter && Horizontal(node->Object().Position(), here) < 2)
                return false;
    // Even a calm colonist can only talk where at least one direction leaves room for the camera.
    return HasOpenCameraHeading(here);
}

bool ColonistView::HasOpenCameraHeading(Vec3 position) const {
    for (int i = 0; i < 8; ++i) {
        // Eight headings 45 degrees apart, starting at +z; i = 2 is 90 degrees and points along
        // +x. Each is tested from 1.2 to 5 units out.
        float angle = glm::radians(45.0f * i);
        Vec3 direction{std::sin(angle), 0, std::cos(angle)};
        if (HeadingClear(position + direction * 1.2f, position + direction * 5.0f)) return true;
    }
    return false;
}

bool ColonistView::HeadingClear(Vec3 from, Vec3 to) {
    // Sample points lie at most 0.6 apart: a heading of 3.8 units gives 6.33, rounded up to 7
    // intervals and 8 points. The minimum of 1 prevents a division by zero when both ends
    // coincide.
    int n = std::max(1, static_cast<int>(std::ceil(glm::length(to - from) / 0.6f)));
    for (int i = 0; i <= n; ++i) {
        Vec3 point = from + (to - from) * (static_cast<float>(i) / n);
        for (const StaticObstacle* obstacle : StaticObstacle::All())
            if (obstacle->Overlaps(Vec2(point.x, point.z), 0.25f)) return false;
    }
    return true;
}
