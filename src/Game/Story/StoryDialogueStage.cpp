#include "Game/Story/StoryDialogueStage.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <optional>
#include <stdexcept>
#include <vector>

#include "Engine/Animation/Animator.h"
#include "Engine/Core/Log.h"
#include "Engine/Physics/Geometry.h"
#include "Engine/Render/Mesh.h"
#include "Engine/Render/SceneRendering.h"
#include "Engine/Scene/Scene.h"
#include "Engine/Scene/SceneObject.h"
#include "Engine/Scene/Time.h"
#include "Engine/Ui/Canvas.h"
#include "Game/Bases/ColonistView.h"
#include "Game/Dravik/TopDownFollowCamera.h"
#include "Game/Movement/StaticObstacle.h"
#include "Game/Story/StoryCharacterMarker.h"
#include "GameCore/AddressedTemplateLoader.h"
#include "GameCore/DialogueMode.h"

REGISTER_COMPONENT(StoryDialogueStage);

namespace {

constexpr float ActorClearance = 0.45f;
constexpr float SampleMinLength = 0.75f;
constexpr float SampleBackOff = 0.12f;
constexpr float BackHitMinDistance = 0.05f;
constexpr std::array<float, 3> SampleHeights{1.15f, 1.4f, 1.65f};
constexpr Vec3 WorldLeft{-1, 0, 0};

Vec3 Horizontal(Vec3 v) { return {v.x, 0, v.z}; }

Vec3 Yawed(Vec3 direction, float degrees) { return Math::Euler(0, degrees, 0) * direction; }

// The screen's width over its height; a portrait phone screen when the interface has no size yet.
float ScreenAspect() {
    Vec2 size = Ui::ScreenSize();
    if (size.x <= 0 || size.y <= 0) return Canvas::DesignSize.x / Canvas::DesignSize.y;
    return size.x / size.y;
}

Vec2 ScreenSizeOrDesign() {
    Vec2 size = Ui::ScreenSize();
    return size.x > 0 && size.y > 0 ? size : Canvas::DesignSize;
}

// A mesh's triangles in a bounding-volume tree of its own space, so that a ray visits only the few triangles near
// its path: the camera search casts thousands of rays past the terrain's big meshes in one frame. A node is split
// the first time a ray enters its box, so the tree grows only where rays go; the nodes are those a whole tree would
// have, and a cast finds the nearest hit whatever the tree holds.
struct TriangleTree {
    struct Node {
        Vec3 min{0}, max{0};
        int first = 0;  // the first of its triangles in `order`
        int count = 0;  // how many; more than LeafSize makes an inner node
        int left = -1;  // an inner node's left child once split; the right one follows
    };

    explicit TriangleTree(const Mesh& mesh) : mesh(mesh) {
        int triangles = mesh.TriangleCount();
        order.resize(triangles);
        centres.resize(triangles);
        for (int i = 0; i < triangles; ++i) {
            order[i] = i;
            centres[i] = (Vertex(i, 0) + Vertex(i, 1) + Vertex(i, 2)) / 3.0f;
        }
        if (triangles > 0) {
            nodes.reserve(2 * triangles / LeafSize + 2);
            nodes.push_back(Measured(0, triangles));
        }
    }

    Vec3 Vertex(int triangle, int corner) const {
        return mesh.positions[mesh.indices[static_cast<size_t>(triangle) * 3 + corner]];
    }

    // The nearest front-facing hit within maxT along the (unnormalised) direction.
    std::optional<float> Cast(Vec3 origin, Vec3 direction, float maxT) {
        if (nodes.empty()) return std::nullopt;
        std::optional<float> best;
        int stack[64];
        int top = 0;
        stack[top++] = 0;
        while (top > 0) {
            int index = stack[--top];
            std::optional<float> entry =
                Geometry::RayBoxDistance(nodes[index].min, nodes[index].max, origin, direction);
            float limit = best ? *best : maxT;
            if (!entry || *entry > limit) continue;
            if (nodes[index].count <= LeafSize) {
                const Node& node = nodes[index];
                for (int i = node.first; i < node.first + node.count; ++i) {
                    int t = order[i];
                    if (auto hit = Geometry::RayTriangle(Vertex(t, 0), Vertex(t, 1), Vertex(t, 2), origin, direction,
                                                         best ? *best : maxT, false))
                        best = hit;
                }
            } else if (top + 2 <= 64) {
                if (nodes[index].left < 0) Split(index);
                stack[top++] = nodes[index].left;
                stack[top++] = nodes[index].left + 1;
            }
        }
        return best;
    }

private:
    static constexpr int LeafSize = 8;

    // A node over a run of `order`, with the box of its triangles.
    Node Measured(int first, int count) const {
        Node node;
        node.first = first;
        node.count = count;
        node.min = Vec3{std::numeric_limits<float>::infinity()};
        node.max = Vec3{-std::numeric_limits<float>::infinity()};
        for (int i = first; i < first + count; ++i)
            for (int corner = 0; corner < 3; ++corner) {
                Vec3 v = Vertex(order[i], corner);
                node.min = glm::min(node.min, v), node.max = glm::max(node.max, v);
            }
        return node;
    }

    // Halves an inner node's triangles along the longest extent of their centres.
    void Split(int index) {
        int first = nodes[index].first, count = nodes[index].count;
        Vec3 clo{std::numeric_limits<float>::infinity()}, chi{-std::numeric_limits<float>::infinity()};
        for (int i = first; i < first + count; ++i)
            clo = glm::min(clo, centres[order[i]]), chi = glm::max(chi, centres[order[i]]);
        Vec3 extent = chi - clo;
        int axis = extent.x >= extent.y && extent.x >= extent.z ? 0 : (extent.y >= extent.z ? 1 : 2);
        int middle = first + count / 2;
        std::nth_element(order.begin() + first, order.begin() + middle, order.begin() + first + count,
                         [&](int a, int b) { return centres[a][axis] < centres[b][axis]; });
        int left = static_cast<int>(nodes.size());
        nodes.push_back(Measured(first, middle - first));
        nodes.push_back(Measured(middle, first + count - middle));
        nodes[index].left = left;
    }

    const Mesh& mesh;
    std::vector<int> order;
    std::vector<Vec3> centres;
    std::vector<Node> nodes;
};

}  // namespace

// A grid of points over the box, so that a body that only pokes in at an edge counts too.
bool StoryDialogueStage::ShowsNearerThan(const CameraView& camera, Vec2 screen, const Bounds& box, float depth) {
    if (box.Empty()) return false;
    Vec3 eye = camera.Object().Position(), forward = camera.Object().Rotation() * Math::Forward;
    for (int i = 0; i < 27; ++i) {
        Vec3 at{static_cast<float>(i % 3), static_cast<float>(i / 3 % 3), static_cast<float>(i / 9)};
        Vec3 point = box.min + (box.max - box.min) * (at * 0.5f);
        float along = glm::dot(point - eye, forward);
        if (along <= 0 || along >= depth) continue;
        Vec3 mark = camera.WorldToScreen(point, screen);
        if (mark.x >= 0 && mark.x <= screen.x && mark.y >= 0 && mark.y <= screen.y) return true;
    }
    return false;
}

Bounds StoryDialogueStage::DrawnBounds(const SceneObject& object) {
    Bounds bounds;
    for (MeshRenderer* renderer : object.GetComponentsInChildren<MeshRenderer>())
        if (renderer->Enabled()) bounds.Encapsulate(renderer->WorldBounds());
    return bounds;
}

// The stand-ins for the scene's renderers in the camera search: one triangle tree per renderer met on a sample
// ray, built on first use and kept for this stage only. They are plain data, so they never take part in the game
// world's own ray queries.
struct StageOcclusion {
    struct Entry {
        Ref<MeshRenderer> renderer;
        std::shared_ptr<const Mesh> keepMesh;
        std::unique_ptr<TriangleTree> tree;
    };
    // A renderer's world box as last measured, with the mesh and placement it was measured for.
    struct Placed {
        const Mesh* mesh = nullptr;
        Mat4 transform{0};
        Bounds bounds;
    };
    std::vector<MeshRenderer*> renderers;
    std::vector<Placed> placed;  // one for each renderer
    bool collected = false;
    std::map<const MeshRenderer*, Entry> entries;

    // The renderer's world box; measured again only when its mesh or placement changed since the last time, as
    // every focus tried culls the whole scene and hardly anything in it moves between two.
    const Bounds& WorldBounds(size_t index) {
        const MeshRenderer& renderer = *renderers[index];
        Placed& known = placed[index];
        const Mat4& transform = renderer.Object().LocalToWorld();
        if (known.mesh != renderer.GetMesh() || known.transform != transform)
            known = {renderer.GetMesh(), transform, renderer.WorldBounds()};
        return known.bounds;
    }

    TriangleTree* TreeOf(MeshRenderer& renderer) {
        auto found = entries.find(&renderer);
        if (found != entries.end() && found->second.renderer) return found->second.tree.get();
        Entry entry;
        entry.renderer = RefTo(&renderer);
        if (const Mesh* mesh = renderer.GetMesh(); mesh && mesh->TriangleCount() > 0)
            entry.tree = std::make_unique<TriangleTree>(*mesh);
        TriangleTree* tree = entry.tree.get();
        entries[&renderer] = std::move(entry);
        return tree;
    }
};

StoryDialogueStage::StoryDialogueStage() = default;
StoryDialogueStage::~StoryDialogueStage() = default;

void StoryDialogueStage::Describe(Fields& fields) {
    fields("fade", fade)("conversationController", conversationController)("fadeSeconds", fadeSeconds)(
        "separation", separation)("cameraDistance", cameraDistance)("cameraPitch", cameraPitch)("viewportHeight",
                                                                                                viewportHeight);
}

float StoryDialogueStage::CameraDistanceFor(float aspect) const {
    return std::max(cameraDistance, 3.0f / std::max(aspect, 0.3f));
}

float StoryDialogueStage::PitchForStep(int step) const { return std::min(70.0f, cameraPitch + 15.0f * step); }

float StoryDialogueStage::YawOffsetForStep(int step) {
    // 0, -1, 1, -2, 2 ... -6 steps of 30 degrees.
    int e = (step + 1) / 2 * (step % 2 == 1 ? -1 : 1);
    return 30.0f * static_cast<float>(e);
}

// --- Entry points ---

void StoryDialogueStage::Begin(SceneObject* character, std::string characterId, std::function<void()> shown,
                               std::function<void()> failed) {
    Cancel();
    if (!character) throw std::invalid_argument("Dialogue needs the story character's object");
    failedCallback = std::move(failed);
    shownCallback = std::move(shown);
    original = RefTo(character);
    partnerId = std::move(characterId);
    originalActive = character->ActiveSelf();

    CameraView* camera = CameraView::Main();
    if (!camera) throw std::logic_error("Dialogue needs the gameplay camera");
    sceneCamera = RefTo(camera);
    cameraPosition = camera->Object().Position();
    cameraRotation = camera->Object().Rotation();
    cameraSize = camera->orthographicSize;
    follow = RefTo(camera->Object().GetComponent<TopDownFollowCamera>());
    followEnabled = follow && follow->Enabled();

    active = true;
    transitioning = true;
    // The stage holds the dialogue mode too, so that the floating origin cannot move the world from under the
    // moved camera and vehicle even when the stage is opened on its own.
    DialogueMode::Acquire(this);
    holdsMode = true;
    ++generation;
    enter = Start(EnterRoutine());
}

void StoryDialogueStage::Speak(const std::string& speaker) {
    if (!active || !driverAnimator || !partnerAnimator) return;
    driverAnimator->Play(speaker == DriverId ? "Talk" : "Idle", 0);
    partnerAnimator->Play(speaker == partnerId ? "Talk" : "Idle", 0);
}

void StoryDialogueStage::End(std::function<void()> closed) {
    if (exiting) return;
    if (!active) {
        if (closed) closed();
        return;
    }
    StopRoutines();
    ++generation;
    exiting = true;
    transitioning = true;
    closedCallback = std::move(closed);
    exit = Start(ExitRoutine());
}

void StoryDialogueStage::Cancel() {
    StopRoutines();
    ++generation;
    Restore();
    active = false;
    transitioning = false;
    exiting = false;
    if (CanvasGroup* group = fade.Get()) {
        group->alpha = 0;
        group->blocksRaycasts = false;
    }
    ReleaseMode();
}

void StoryDialogueStage::OnDisable() {
    // Routines end with the object, so a stage switched off or destroyed mid-way would leave the camera moved.
    if (active || transitioning || original) Cancel();
}

void StoryDialogueStage::OnDestroy() {
    if (active || transitioning || original) Cancel();
}

void StoryDialogueStage::StopRoutines() {
    enter.Stop();
    exit.Stop();
}

void StoryDialogueStage::ReleaseMode() {
    if (!holdsMode) return;
    holdsMode = false;
    DialogueMode::Release(this);
}

// --- Routines ---

Routine StoryDialogueStage::EnterRoutine() {
    int run = generation;
    co_await FadeTo(1);
    if (run != generation) co_return;
    try {
        Stage();
    } catch (const std::exception& error) {
        Cancel();
        std::function<void()> failed = std::move(failedCallback);
        Log::Error("Dialogue stage: {}", error.what());
        if (failed) failed();
        co_return;
    }
    // The caller may end, cancel or destroy the stage from here on.
    if (std::function<void()> shown = std::move(shownCallback)) shown();
    if (run != generation || !Object().ActiveInHierarchy()) co_return;
    co_await FadeTo(0);
    if (run != generation) co_return;
    transitioning = false;
}

Routine StoryDialogueStage::ExitRoutine() {
    int run = generation;
    co_await FadeTo(1);
    if (run != generation) co_return;
    Restore();
    co_await FadeTo(0);
    if (run != generation) co_return;
    active = false;
    transitioning = false;
    exiting = false;
    ReleaseMode();
    if (std::function<void()> closed = std::move(closedCallback)) closed();
}

Routine StoryDialogueStage::FadeTo(float target) {
    CanvasGroup* group = fade.Get();
    if (group) group->blocksRaycasts = true;
    float start = group ? group->alpha : target;
    float elapsed = 0;
    while (elapsed < fadeSeconds) {
        if ((group = fade.Get()))
            group->alpha = start + (target - start) * std::clamp(elapsed / std::max(fadeSeconds, 0.01f), 0.0f, 1.0f);
        co_await NextFrame{};
        elapsed += Time::UnscaledDelta();
    }
    if ((group = fade.Get())) {
        group->alpha = target;
        group->blocksRaycasts = target > 0;
    }
}

// --- Staging ---

void StoryDialogueStage::Stage() {
    if (!original) throw std::runtime_error("the story character is gone");
    Vec3 p = original->Position();
    Vec3 o = WorldLeft * separation;
    partner = RefTo(CreateActor(partnerId, p, o));
    driver = RefTo(CreateActor(DriverId, p + o, -o));
    partnerAnimator = RefTo(partner->GetComponentInChildren<Animator>(true));
    driverAnimator = RefTo(driver->GetComponentInChildren<Animator>(true));
    original->SetActive(false);
    if (follow) follow->SetEnabled(false);
    HoldColonists();

    occlusion = std::make_unique<StageOcclusion>();
    if (FrameActors()) {
        HideColonistsInFront();
        return;
    }
    MoveVehicleAside(p + Vec3{0, 1, 0});
    if (FrameActors()) {
        HideColonistsInFront();
        return;
    }
    Restore();
    active = false;
    // The plain conversation window takes over; the stage's own hold on the world ends with its work.
    ReleaseMode();
    Log::Warning("Dialogue camera: no clear staging spot; using normal dialogue presentation.");
}

SceneObject* StoryDialogueStage::CreateActor(const std::string& id, Vec3 position, Vec3 facing) {
    std::shared_ptr<const Template> found = AddressedTemplateLoader::Load(CharacterTemplatePrefix + id);
    if (!found) throw std::runtime_error("Missing dialogue actor " + id);
    // The actors stand in the world, in a root of their own: under the stage's interface object the canvas would
    // place and layer them.
    if (!actors) actors = RefTo(SceneObject::Create("DialogueActors"));
    SceneObject* actor = found->Instantiate(actors.Get());
    actor->SetName("Dialogue_" + id);
    if (auto* obstacle = actor->GetComponent<StaticObstacle>()) obstacle->SetEnabled(false);
    if (auto* marker = actor->GetComponent<StoryCharacterMarker>())
        marker->SetState(StoryCharacterMarkerState::None, false);
    actor->SetPositionAndRotation(position, Math::LookRotation(facing, Math::Up));
    if (Animator* animator = actor->GetComponentInChildren<Animator>(true)) {
        if (!conversationController.empty()) animator->SetController(conversationController);
        animator->unscaledTime = true;
    }
    return actor;
}

bool StoryDialogueStage::ActorSpotFree(Vec3 point) const {
    if (Component* vehicle = StageVehicle::Find()) {
        Vec3 d = Horizontal(vehicle->Object().Position() - point);
        if (glm::length(d) < StageVehicle::Radius(*vehicle) + ActorClearance) return false;
    }
    for (const StaticObstacle* obstacle : StaticObstacle::All())
        if (obstacle->Overlaps({point.x, point.z}, ActorClearance)) return false;
    return true;
}

bool StoryDialogueStage::PlaceActors(Vec3 spot, Vec3 offset) {
    partner->SetPositionAndRotation(spot, Math::LookRotation(offset, Math::Up));
    driver->SetPositionAndRotation(spot + offset, Math::LookRotation(-offset, Math::Up));
    return TryCameraPoses(spot + offset * 0.5f + Vec3{0, 1, 0});
}

bool StoryDialogueStage::FrameActors() {
    Vec3 n = original ? original->Position() : partner->Position();
    for (int ring = 0; ring <= 4; ++ring) {
        int directions = ring == 0 ? 1 : 4;
        for (int a = 0; a < directions; ++a) {
            Vec3 c = n + Yawed(Math::Forward, 90.0f * a) * (2.0f * ring);
            if (!ActorSpotFree(c)) continue;
            for (int b = 0; b < 4; ++b) {
                Vec3 s = Yawed(WorldLeft, 90.0f * b) * separation;
                if (!ActorSpotFree(c + s)) continue;
                if (PlaceActors(c, s)) return true;
            }
        }
    }
    return false;
}

bool StoryDialogueStage::TryCameraPoses(Vec3 focus) {
    CameraView* camera = sceneCamera.Get();
    if (!camera) return false;
    float baseYaw = 0;
    // The vehicle stands still while the poses are tried, so it is found once, and what it draws is measured once,
    // when a pose first asks.
    Component* vehicle = StageVehicle::Find();
    std::optional<Bounds> vehicleBounds;
    if (vehicle) {
        Vec3 d = Horizontal(focus - vehicle->Object().Position());
        if (glm::length(d) > 1e-5f) baseYaw = std::atan2(d.x, d.z) * Math::Rad2Deg;
    }
    float aspect = ScreenAspect();
    float distance = CameraDistanceFor(aspect);
    Vec2 screen = ScreenSizeOrDesign();

    // The renderers are gathered once per stage; the cull below keeps only those near enough to matter.
    if (!occlusion->collected) {
        occlusion->collected = true;
        for (MeshRenderer* renderer : Scene::FindObjectsOfType<MeshRenderer>())
            if (!actors || !renderer->Object().IsChildOf(actors.Get())) occlusion->renderers.push_back(renderer);
        occlusion->placed.resize(occlusion->renderers.size());
    }
    // Every eye lies within about twice the camera distance of the focus, and every sample between an eye and an
    // actor, so renderers outside that box can never block a sample.
    float reach = distance * 2.0f + separation + 3.0f;
    nearRenderers.clear();
    for (size_t r = 0; r < occlusion->renderers.size(); ++r) {
        MeshRenderer* renderer = occlusion->renderers[r];
        if (!renderer->Enabled() || !renderer->Object().ActiveInHierarchy()) continue;
        const Bounds& bounds = occlusion->WorldBounds(r);
        if (bounds.Empty()) continue;
        Vec3 lo = bounds.min - focus, hi = bounds.max - focus;
        if (lo.x > reach || lo.y > reach || lo.z > reach || hi.x < -reach || hi.y < -reach || hi.z < -reach) continue;
        nearRenderers.push_back(renderer);
    }

    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 12; ++j) {
            float pitch = PitchForStep(i);
            float yaw = baseYaw + YawOffsetForStep(j);
            Quat rotation = Math::Euler(pitch, yaw, 0);
            Vec3 forward = rotation * Math::Forward, up = rotation * Math::Up;
            float h;
            if (camera->orthographic) {
                camera->orthographicSize = 3.5f;
                h = 3.5f;
            } else {
                h = distance * std::tan(camera->fieldOfView * 0.5f * Math::Deg2Rad);
            }
            h *= (viewportHeight - 0.5f) * 2.0f;
            Vec3 eye = focus - forward * distance - up * h;
            if (eye.y < focus.y + 0.5f) continue;
            camera->Object().SetPositionAndRotation(eye, rotation);

            Vec3 driverMark = camera->WorldToScreen(driver->Position() + Vec3{0, 1, 0}, screen);
            Vec3 partnerMark = camera->WorldToScreen(partner->Position() + Vec3{0, 1, 0}, screen);
            if (driverMark.z <= 0 || partnerMark.z <= 0) continue;
            float u = driverMark.x / screen.x, v = partnerMark.x / screen.x;
            if (u < 0.12f || u > 0.88f || v < 0.12f || v > 0.88f) continue;
            if (std::abs(u - v) * aspect < 0.1f) continue;
            if (VehicleInShot(vehicle, eye)) continue;
            // Nor may any part of it show nearer than the actors, such as a drill tip at the bottom of the picture.
            if (vehicle) {
                if (!vehicleBounds) vehicleBounds = DrawnBounds(vehicle->Object());
                if (ShowsNearerThan(*camera, screen, *vehicleBounds, ActorsDepth())) continue;
            }
            if (!ClearlyVisible(eye, *driver)) continue;
            if (ClearlyVisible(eye, *partner)) return true;
        }
    }
    return false;
}

bool StoryDialogueStage::VehicleInShot(const Component* vehicle, Vec3 eye) const {
    if (!vehicle) return false;
    float clearance = StageVehicle::Radius(*vehicle) + 0.75f;
    Vec3 car = Horizontal(vehicle->Object().Position());
    Vec3 e = Horizontal(eye);
    for (const SceneObject* target : {driver.Get(), partner.Get()}) {
        Vec3 d = Horizontal(target->Position()) - e;
        float lengthSquared = glm::dot(d, d);
        if (lengthSquared < 0.01f) return true;
        float t = glm::dot(car - e, d) / lengthSquared;
        if (t < 0.05f || t > 0.92f) continue;
        Vec3 closest = e + d * t;
        Vec3 off = car - closest;
        if (glm::dot(off, off) < clearance * clearance) return true;
    }
    return false;
}

// How far along the camera's view the farther actor stands.
float StoryDialogueStage::ActorsDepth() const {
    if (!sceneCamera || !driver || !partner) return 0;
    const SceneObject& eye = sceneCamera->Object();
    Vec3 forward = eye.Rotation() * Math::Forward;
    float depth = 0;
    for (const SceneObject* actor : {driver.Get(), partner.Get()})
        depth = std::max(depth, glm::dot(actor->Position() - eye.Position(), forward));
    return depth;
}

// The colonists stop where they are, so that none walks into the picture once it is framed; their animators
// stop too, so nobody walks on the spot.
void StoryDialogueStage::HoldColonists() {
    for (ColonistView* colonist : Scene::FindObjectsOfType<ColonistView>()) {
        if (!colonist->Enabled()) continue;
        colonist->SetEnabled(false);
        heldColonists.push_back(RefTo<Component>(colonist));
        for (Animator* animator : colonist->Object().GetComponentsInChildren<Animator>())
            if (animator->Enabled()) {
                animator->SetEnabled(false);
                heldAnimators.push_back(RefTo(animator));
            }
    }
}

// A colonist that would show in the framed picture nearer than the actors is hidden until the stage ends.
void StoryDialogueStage::HideColonistsInFront() {
    CameraView* camera = sceneCamera.Get();
    if (!camera) return;
    Vec2 screen = ScreenSizeOrDesign();
    float depth = ActorsDepth();
    for (const Ref<Component>& colonist : heldColonists) {
        if (!colonist || !colonist->Object().ActiveSelf()) continue;
        if (!ShowsNearerThan(*camera, screen, DrawnBounds(colonist->Object()), depth)) continue;
        colonist->Object().SetActive(false);
        hiddenColonists.push_back(RefTo(&colonist->Object()));
    }
}

void StoryDialogueStage::ReleaseColonists() {
    for (const Ref<SceneObject>& hidden : hiddenColonists)
        if (SceneObject* object = hidden.Get()) object->SetActive(true);
    for (const Ref<Animator>& animator : heldAnimators)
        if (Animator* held = animator.Get()) held->SetEnabled(true);
    for (const Ref<Component>& colonist : heldColonists)
        if (Component* held = colonist.Get()) held->SetEnabled(true);
    hiddenColonists.clear();
    heldAnimators.clear();
    heldColonists.clear();
}

bool StoryDialogueStage::ClearlyVisible(Vec3 eye, const SceneObject& actor) {
    int clear = 0, blocked = 0;
    for (float height : SampleHeights) {
        if (SampleClear(eye, actor.Position() + Vec3{0, height, 0}))
            ++clear;
        else
            ++blocked;
        if (clear >= 2) return true;
        if (blocked >= 2) return false;
    }
    return clear >= 2;
}

bool StoryDialogueStage::SampleClear(Vec3 eye, Vec3 point) {
    Vec3 toPoint = point - eye;
    float length = glm::length(toPoint);
    if (length < SampleMinLength) return false;
    Vec3 direction = toPoint / length;
    if (float norm = glm::length(direction); norm < 0.00001f)
        direction = Vec3{0};
    else
        direction /= norm;
    if (nearRenderers.empty()) return true;
    float far = length - SampleBackOff;
    Vec3 back = point - direction * SampleBackOff;
    for (MeshRenderer* renderer : nearRenderers) {
        Bounds bounds = renderer->WorldBounds();
        std::optional<float> forwardEntry = Geometry::RayBoxDistance(bounds.min, bounds.max, eye, direction);
        std::optional<float> backEntry = Geometry::RayBoxDistance(bounds.min, bounds.max, back, -direction);
        bool forward = forwardEntry && *forwardEntry < far;
        bool backward = backEntry && *backEntry < far;
        if (!forward && !backward) continue;
        TriangleTree* tree = occlusion->TreeOf(*renderer);
        if (!tree) continue;
        // The ray in the renderer's own space; distances along it stay world distances.
        Mat4 toLocal = renderer->Object().WorldToLocal();
        if (forward) {
            Vec3 origin = Vec3(toLocal * Vec4{eye, 1}), along = Vec3(toLocal * Vec4{direction, 0});
            if (tree->Cast(origin, along, far)) return false;
        }
        if (backward) {
            Vec3 origin = Vec3(toLocal * Vec4{back, 1}), along = Vec3(toLocal * Vec4{-direction, 0});
            if (auto hit = tree->Cast(origin, along, far); hit && *hit > BackHitMinDistance) return false;
        }
    }
    return true;
}

void StoryDialogueStage::MoveVehicleAside(Vec3 focus) {
    if (movedDravik) return;
    Component* vehicle = StageVehicle::Find();
    if (!vehicle) return;
    Vec3 position = vehicle->Object().Position();
    Vec3 away = Horizontal(position - focus);
    away = glm::length(away) <= 0.1f ? Vec3{0, 0, -1} : glm::normalize(away);
    float radius = StageVehicle::Radius(*vehicle);
    for (int ring = 0; ring <= 2; ++ring)
        for (int step = 0; step < 12; ++step) {
            Vec3 direction = Yawed(away, 30.0f * step);
            float reach = cameraDistance + radius + 6 + 8.0f * ring;
            Vec3 candidate = Horizontal(focus + direction * reach);
            bool blocked = false;
            for (const StaticObstacle* obstacle : StaticObstacle::All())
                if (obstacle->Overlaps({candidate.x, candidate.z}, radius)) {
                    blocked = true;
                    break;
                }
            if (blocked) continue;
            movedDravik = RefTo(vehicle);
            dravikPosition = position;
            dravikEnabled = vehicle->Enabled();
            vehicle->SetEnabled(false);
            vehicle->Object().SetPosition({candidate.x, position.y, candidate.z});
            return;
        }
}

// --- Restore ---

void StoryDialogueStage::Restore() {
    occlusion.reset();
    nearRenderers.clear();
    if (Component* vehicle = movedDravik.Get()) {
        vehicle->Object().SetPosition(dravikPosition);
        vehicle->SetEnabled(dravikEnabled);
    }
    movedDravik = {};
    ReleaseColonists();
    for (Ref<SceneObject>* actor : {&driver, &partner}) {
        if (SceneObject* object = actor->Get()) {
            object->SetActive(false);
            SceneObject::Destroy(object);
        }
        *actor = {};
    }
    if (SceneObject* holder = actors.Get()) SceneObject::Destroy(holder);
    actors = {};
    driverAnimator = {};
    partnerAnimator = {};
    if (SceneObject* character = original.Get()) character->SetActive(originalActive);
    original = {};
    if (CameraView* camera = sceneCamera.Get()) {
        camera->Object().SetPositionAndRotation(cameraPosition, cameraRotation);
        camera->orthographicSize = cameraSize;
    }
    if (TopDownFollowCamera* followCamera = follow.Get()) followCamera->SetEnabled(followEnabled);
    sceneCamera = {};
    follow = {};
}
