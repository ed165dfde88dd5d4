// Stages a story conversation as a small scene: behind a full-screen fade the character's colonist body is hidden
// and replaced by a conversation actor, the vehicle's driver stands facing it, the gameplay camera moves to a spot
// from which both are clearly seen with the vehicle out of the way, and the fade clears. Nothing stands in front of
// them: no part of the vehicle may show nearer than the actors, the colonists stand still while the scene is staged,
// and those that would show in front are hidden until it ends. The speaker plays its talk animation. At the end the
// fade covers the screen again and camera, vehicle and character are put back exactly. When no clear spot exists the
// stage undoes its work behind the covered screen, IsActive reads false when `shown` is called, and the caller shows
// the plain conversation window instead. Rules: callbacks may end or destroy the stage (they run last in each step);
// while the stage is active it holds DialogueMode, so the world and the floating origin stand still under the moved
// camera.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Engine/Core/Math.h"
#include "Engine/Core/Ref.h"
#include "Engine/Render/Bounds.h"
#include "Engine/Scene/Component.h"
#include "Engine/Scene/Routine.h"

class Animator;
class CameraView;
class CanvasGroup;
class MeshRenderer;
class TopDownFollowCamera;
struct StageOcclusion;

// The vehicle's controller, the first in the scene, or none; its radius.
namespace StageVehicle {
Component* Find();
float Radius(const Component& controller);
}  // namespace StageVehicle

class StoryDialogueStage : public Component {
public:
    static constexpr const char* TemplatePath = "Game/Story/DialogueStage";
    static constexpr const char* CharacterTemplatePrefix = "Game/Story/Characters/";
    static constexpr const char* DriverId = "Driver";
    static constexpr const char* OcclusionSceneName = "DravikDialogueOcclusion";

    StoryDialogueStage();
    ~StoryDialogueStage() override;

    void Describe(Fields& fields) override;

    // Starts a staged conversation with a story character's resident object. `shown` runs once the staging is done
    // behind the covered screen (also after a fallback: then IsActive is false); `failed` runs when staging throws.
    // Throws when there is no main camera.
    void Begin(SceneObject* character, std::string characterId, std::function<void()> shown,
               std::function<void()> failed);
    // "Driver" makes the driver talk, the partner's id the partner; the other actor idles.
    void Speak(const std::string& speaker);
    // Fades out, restores everything, then calls `closed`; at once when idle; ignored during an exit.
    void End(std::function<void()> closed);
    // Stops at once and restores everything without fading.
    void Cancel();

    bool IsActive() const { return active; }
    bool IsTransitioning() const { return transitioning; }

    // The camera's distance from the focus for a screen aspect (width / height).
    float CameraDistanceFor(float aspect) const;
    // The pitch of pitch step i (0 to 2), degrees.
    float PitchForStep(int step) const;
    // The yaw offset of yaw step j (0 to 11), degrees: 0, -30, 30, -60, 60 ... -180.
    static float YawOffsetForStep(int step);

    // Whether some part of the box shows inside the camera's frame nearer than `depth` along its view.
    static bool ShowsNearerThan(const CameraView& camera, Vec2 screen, const Bounds& box, float depth);
    // What an object draws, over all its shown renderers.
    static Bounds DrawnBounds(const SceneObject& object);
    // How far along the staged camera's view the farther actor stands; 0 while nothing is staged.
    float ActorsDepth() const;

    Ref<CanvasGroup> fade;
    std::string conversationController;  // address of the animator controller with the states "Talk" and "Idle"
    float fadeSeconds = 0.25f;
    float separation = 2;
    float cameraDistance = 7;
    float cameraPitch = 35;
    float viewportHeight = 0.72f;

protected:
    void OnDisable() override;
    void OnDestroy() override;

private:
    // The tests' view of the dialogue stage: the two actors standing on it.
    friend struct StoryDialogueStageProbe;

    Routine EnterRoutine();
    Routine ExitRoutine();
    Routine FadeTo(float target);
    void Stage();
    SceneObject* CreateActor(const std::string& id, Vec3 position, Vec3 facing);
    bool ActorSpotFree(Vec3 point) const;
    bool FrameActors();
    bool PlaceActors(Vec3 spot, Vec3 offset);
    bool TryCameraPoses(Vec3 focus);
    bool VehicleInShot(const Component* vehicle, Vec3 eye) const;
    void HoldColonists();
    void HideColonistsInFront();
    void ReleaseColonists();
    bool ClearlyVisible(Vec3 eye, const SceneObject& actor);
    bool SampleClear(Vec3 eye, Vec3 point);
    void MoveVehicleAside(Vec3 focus);
    void Restore();
    void ReleaseMode();
    void StopRoutines();

    bool active = false;
    bool transitioning = false;
    bool exiting = false;
    Ref<SceneObject> original;
    bool originalActive = false;
    Ref<SceneObject> driver;
    Ref<SceneObject> partner;
    Ref<Animator> driverAnimator;
    Ref<Animator> partnerAnimator;
    std::string partnerId;
    Ref<CameraView> sceneCamera;
    Ref<TopDownFollowCamera> follow;
    bool followEnabled = false;
    Vec3 cameraPosition{0};
    Quat cameraRotation{1, 0, 0, 0};
    float cameraSize = 5;
    std::function<void()> shownCallback;
    std::function<void()> failedCallback;
    std::function<void()> closedCallback;
    Ref<Component> movedDravik;  // the vehicle's controller while it stands aside
    Vec3 dravikPosition{0};
    bool dravikEnabled = false;
    bool holdsMode = false;
    Ref<SceneObject> actors;  // the scene root that holds both actors
    std::unique_ptr<StageOcclusion> occlusion;
    std::vector<MeshRenderer*> nearRenderers;  // of the focus being tried
    // The colonists stand still while staged, and those that would show in front of the actors are hidden.
    std::vector<Ref<Component>> heldColonists;
    std::vector<Ref<Animator>> heldAnimators;
    std::vector<Ref<SceneObject>> hiddenColonists;
    int generation = 0;  // moves on at every Begin, End and Cancel, so a routine overtaken by one of them stops
    RoutineHandle enter;
    RoutineHandle exit;
};
