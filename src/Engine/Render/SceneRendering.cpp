/*
 * Turns scene components into draw lists and hands them to the installed renderer once per camera.
 * Install hooks a system into the scene's Draw stage, which starts the renderer's frame and then
 * calls DrawCameras; that walks the active objects once and lets the mesh, line and particle
 * components add themselves to a list for each view, followed by registered contributors.
 * Materials are built from JSON files and kept in a cache that belongs to the installed renderer,
 * so no material can be loaded before Install or after Uninstall. Components reach meshes and
 * textures through the asset store, using the loaders registered here.
 */
#include "Engine/Render/SceneRendering.h"

#include <nlohmann/json.hpp>

#include <algorithm>

#include "Engine/Assets/AssetPaths.h"
#include "Engine/Assets/AssetStore.h"
#include "Engine/Assets/TemplateFields.h"
#include "Engine/Core/Log.h"
#include "Engine/Render/Image.h"
#include "Engine/Render/Material.h"
#include "Engine/Render/Mesh.h"
#include "Engine/Render/ModelData.h"
#include "Engine/Render/RenderGroups.h"
#include "Engine/Render/Renderer.h"
#include "Engine/Scene/Scene.h"
#include "Engine/Scene/Time.h"

REGISTER_COMPONENT(MeshRenderer);
REGISTER_COMPONENT(ModelView);
REGISTER_COMPONENT(CameraView);
REGISTER_COMPONENT(SunLight);
REGISTER_COMPONENT(LineRenderer);
REGISTER_COMPONENT(ParticleEmitter);

namespace {

// Borrowed, not owned: the renderer must stay alive until Uninstall sets this back to null.
// Material loading checks it and gives null while there is none.
Renderer* installed = nullptr;
int drawSystem = 0;

struct Contributor {
    int id;
    std::function<void(DrawList&, const CameraView&)> contribute;
};
std::vector<Contributor> contributors;
// Ids only count up and are not reused after a removal, so an old id cannot remove a newer
// contributor.
int nextContributor = 1;

// Keyed by normalized address, and holds only materials that were built successfully: a failed
// address is tried, and logged, again on the next request. Emptied by both Install and Uninstall,
// because a material holds shaders of the renderer that made it.
struct MaterialCache {
    std::map<std::string, std::shared_ptr<const Material>> byAddress;
    std::shared_ptr<const Material> defaultLit;
} materialCache;

// The two kinds of failure differ: a file that cannot be read gives null, while one that is read
// but does not parse throws AssetError with the reason.
std::shared_ptr<void> LoadModelAsset(const std::string& address) {
    auto bytes = AssetPaths::ReadText(address);
    if (!bytes) return nullptr;
    std::string error;
    auto model = LoadModel(std::span(reinterpret_cast<const uint8_t*>(bytes->data()), bytes->size()), error);
    if (!model) throw AssetError(fmt::format("{}: is not a readable model: {}", address, error));
    return std::make_shared<ModelData>(std::move(*model));
}

std::shared_ptr<void> LoadTextureAsset(const std::string& address) {
    auto bytes = AssetPaths::ReadText(address);
    if (!bytes) return nullptr;
    std::string error;
    auto image = Image::Decode(std::span(reinterpret_cast<const uint8_t*>(bytes->data()), bytes->size()), error);
    if (!image) throw AssetError(fmt::format("{}: is not a readable picture: {}", address, error));
    return std::make_shared<Texture>(Texture::FromImage(*image));
}

// The constant exists only for its initializer, which registers the loaders during static
// initialization, before anything can ask the store for a model or texture from main.
[[maybe_unused]] const bool loadersAdded = [] {
    AssetStore::RegisterLoader(typeid(ModelData), LoadModelAsset);
    AssetStore::RegisterLoader(typeid(Texture), LoadTextureAsset);
    return true;
}();

// Needs an installed renderer; LoadMaterial checks that before calling. A missing file returns
// null without a message, leaving the caller to report it, while bad content is logged here with
// its key. One bad entry discards the whole material, so a half-filled one is never returned.
std::shared_ptr<const Material> BuildMaterial(const std::string& address) {
    auto text = AssetPaths::ReadText(address);
    if (!text) return nullptr;
    // With exceptions turned off, malformed text yields a discarded value, which is not an object
    // and so ends in the check below.
    auto json = nlohmann::ordered_json::parse(*text, nullptr, false);
    auto fail = [&](const std::string& key, const std::string& problem) -> std::shared_ptr<const Material> {
        Log::Error("[Render] {}: \"{}\" {}", address, key, problem);
        return nullptr;
    };
    if (!json.is_object()) return fail("", "is not a JSON object");
    auto material = installed->CreateMaterial(json.value("shader", "Lit"));
    if (!material) return fail("shader", "names no known shader");
    if (auto it = json.find("solidShader"); it != json.end()) {
        if (!it->is_string()) return fail("solidShader", "must be a shader's name");
        material->solidShader = installed->Shaders().Find(it->get<std::string>());
        if (!material->solidShader) return fail("solidShader", "names no known shader");
    }
    if (auto it = json.find("coverHeight"); it != json.end()) {
        if (!it->is_number() || !(it->get<float>() >= 0)) return fail("coverHeight", "must be a height of 0 or more");
        material->coverHeight = it->get<float>();
    }
    std::string blend = json.value("blend", "Opaque");
    if (blend == "Alpha")
        material->blend = BlendMode::Alpha;
    else if (blend == "Additive")
        material->blend = BlendMode::Additive;
    else if (blend != "Opaque")
        return fail("blend", "must be Opaque, Alpha or Additive");
    // The default depends on the blend mode, so blend has to be settled first: an Opaque material
    // casts shadows unless the file says otherwise, an Alpha or Additive one only if the file asks
    // for it.
    material->castShadows = json.value("castShadows", material->blend == BlendMode::Opaque);
    material->doubleSided = json.value("doubleSided", false);
    material->queue = json.value("queue", 0);
    if (auto it = json.find("properties"); it != json.end() && it->is_object()) {
        for (auto& [name, value] : it->items()) {
            Color color;
            if (value.is_number())
                material->SetFloat(name, value.get<float>());
            else if (TemplateFields::ParseColor(value, color))
                material->SetColor(name, color);
            else
                return fail("properties." + name, "must be a number or a colour");
        }
    }
    if (auto it = json.find("textures"); it != json.end() && it->is_object()) {
        for (auto& [name, value] : it->items()) {
            if (!value.is_string()) return fail("textures." + name, "must be an address");
            auto texture = AssetStore::Load<Texture>(value.get<std::string>());
            if (!texture) return fail("textures." + name, "names a missing picture");
            material->SetTexture(name, std::const_pointer_cast<Texture>(texture));
        }
    }
    return material;
}

}  // namespace

// --- MeshRenderer ---

void MeshRenderer::Describe(Fields& fields) {
    fields("model", model)("mesh", meshIndex)("materials", materialAddresses)("castShadows", castShadows);
    fields("tint", tint)("useTint", useTint);
}

// A mesh given through SetMesh beforehand wins over the model address. On a missing model or an
// index out of range the mesh stays null, and the component then adds nothing to draw lists and
// reports empty bounds.
void MeshRenderer::OnCreate() {
    if (useTint) baseColor = tint;
    if (model.empty() || mesh) return;
    modelData = AssetStore::Load<ModelData>(model);
    if (!modelData) {
        Log::Error("{}: the model \"{}\" is missing", Path(), model);
        return;
    }
    if (meshIndex < 0 || meshIndex >= static_cast<int>(modelData->meshes.size())) {
        Log::Error("{}: the model \"{}\" has no mesh {}", Path(), model, meshIndex);
        return;
    }
    // This pointer aims at one mesh inside the model but shares ownership of the whole ModelData,
    // so the model lives as long as the mesh is in use.
    mesh = std::shared_ptr<const Mesh>(modelData, &modelData->meshes[meshIndex]);
}

void MeshRenderer::SetMesh(std::shared_ptr<const Mesh> value) { mesh = std::move(value); }

// Marks the materials as resolved, so the addresses are not loaded afterwards. An empty list
// counts too: the mesh is then not drawn, rather than falling back to the default material.
void MeshRenderer::SetMaterials(std::vector<std::shared_ptr<const Material>> value) {
    materials = std::move(value);
    materialsResolved = true;
}

// Loads the addresses on first use instead of in OnCreate, since a component may be created before
// a renderer is installed; until then the list stays empty and a later call tries again. Once a
// renderer is there the loading happens a single time, even if addresses fail. If none of them
// gives a material, the default Lit one is used.
const std::vector<std::shared_ptr<const Material>>& MeshRenderer::Materials() {
    if (!materialsResolved && installed) {
        materialsResolved = true;
        for (auto& address : materialAddresses)
            if (auto material = SceneRendering::LoadMaterial(address)) materials.push_back(material);
        if (materials.empty())
            if (auto material = SceneRendering::LoadMaterial("")) materials.push_back(material);
    }
    return materials;
}

Bounds MeshRenderer::WorldBounds() const {
    if (!mesh) return {};
    return mesh->bounds.Transformed(Object().LocalToWorld());
}

// The list receives raw pointers to the mesh and material, so this component must keep both until
// the list has been drawn. DrawCameras fills and draws within one call.
void MeshRenderer::AddTo(DrawList& list) {
    if (!mesh) return;
    auto& mats = Materials();
    if (mats.empty()) return;
    const Mat4& transform = Object().LocalToWorld();
    for (int i = 0; i < mesh->SubMeshCount(); ++i) {
        // Sub-meshes beyond the last material reuse it: with 2 materials and 4 sub-meshes, the
        // indices chosen are 0, 1, 1, 1.
        const Material* material = mats[std::min<size_t>(i, mats.size() - 1)].get();
        list.items.push_back({mesh.get(), material, transform, i, baseColor, castShadows && material->castShadows});
    }
}

// --- ModelView ---

void ModelView::Describe(Fields& fields) { fields("model", model)("material", material)("castShadows", castShadows); }

// Copies the model's node tree into child objects, one MeshRenderer for each node that has a valid
// mesh. If the material cannot be loaded now, for instance because no renderer is installed, the
// children get none set and fall back to the default when first drawn.
void ModelView::OnCreate() {
    if (model.empty()) return;
    auto data = AssetStore::Load<ModelData>(model);
    if (!data) {
        Log::Error("{}: the model \"{}\" is missing", Path(), model);
        return;
    }
    std::vector<std::shared_ptr<const Material>> materials;
    if (auto m = SceneRendering::LoadMaterial(material)) materials.push_back(m);
    // Nodes become children with their names, so game code finds parts and anchors as it finds any child.
    std::function<void(int, SceneObject*)> build = [&](int index, SceneObject* parent) {
        const ModelNode& node = data->nodes[index];
        SceneObject* object = SceneObject::Create(node.name, parent);
        // DrawCameras tests each object's own layer against the camera's mask, so the parts need
        // their owner's layer to be shown and hidden along with it.
        object->SetLayer(Object().Layer());
        object->SetLocalPosition(node.position);
        object->SetLocalRotation(node.rotation);
        object->SetLocalScale(node.scale);
        if (node.mesh >= 0 && node.mesh < static_cast<int>(data->meshes.size())) {
            auto& renderer = object->AddComponent<MeshRenderer>();
            // Shares ownership of the whole model, as in MeshRenderer::OnCreate; this keeps it
            // alive after the local data pointer is gone.
            renderer.SetMesh(std::shared_ptr<const Mesh>(data, &data->meshes[node.mesh]));
            renderer.castShadows = castShadows;
            if (!materials.empty()) renderer.SetMaterials(materials);
        }
        for (int child : node.children) build(child, object);
    };
    for (int root : data->roots) build(root, &Object());
}

// --- CameraView ---

void CameraView::Describe(Fields& fields) {
    fields("fieldOfView", fieldOfView)("orthographic", orthographic)("orthographicSize", orthographicSize);
    fields("nearClip", nearClip)("farClip", farClip)("background", background)("depth", depth);
    fields("cullingMask", cullingMask);
}

Camera CameraView::ToCamera(float aspect) const {
    Camera camera;
    camera.position = Object().Position();
    camera.rotation = Object().Rotation();
    camera.orthographic = orthographic;
    camera.fieldOfView = fieldOfView;
    camera.orthographicSize = orthographicSize;
    camera.nearClip = nearClip;
    camera.farClip = farClip;
    camera.aspect = aspect;
    camera.background = background;
    return camera;
}

// Converts to viewport fractions first: the point (960, 270) on a 1920 by 1080 screen becomes
// (0.5, 0.25), with an aspect of about 1.78.
std::pair<Vec3, Vec3> CameraView::ScreenRay(Vec2 screenPoint, Vec2 screenSize) const {
    Camera camera = ToCamera(screenSize.y > 0 ? screenSize.x / screenSize.y : 1);
    return camera.ViewportRay(screenPoint / screenSize);
}

// Only x and y are scaled to the screen; z is passed on as WorldToViewport gave it.
Vec3 CameraView::WorldToScreen(Vec3 world, Vec2 screenSize) const {
    Camera camera = ToCamera(screenSize.y > 0 ? screenSize.x / screenSize.y : 1);
    Vec3 viewport = camera.WorldToViewport(world);
    return {viewport.x * screenSize.x, viewport.y * screenSize.y, viewport.z};
}

// Picks the active camera with the greatest depth, or null if there is none. The strict comparison
// keeps the first one found when depths are equal.
CameraView* CameraView::Main() {
    CameraView* best = nullptr;
    for (CameraView* camera : Scene::FindObjectsOfType<CameraView>())
        if (camera->IsActiveAndEnabled() && (!best || camera->depth > best->depth)) best = camera;
    return best;
}

// --- SunLight ---

void SunLight::Describe(Fields& fields) {
    fields("sunColor", lighting.sunColor)("sunIntensity", lighting.sunIntensity)("skyColor", lighting.skyColor);
    fields("groundColor", lighting.groundColor)("fogColor", lighting.fogColor)("fogStart", lighting.fogStart);
    fields("fogEnd", lighting.fogEnd)("fogMax", lighting.fogMax)("shadows", lighting.shadows);
    fields("shadowDistance", lighting.shadowDistance)("shadowStrength", lighting.shadowStrength);
}

// The direction comes from the object's rotation and replaces whatever the stored lighting holds,
// so turning the object is what moves the sun.
Lighting SunLight::ToLighting() const {
    Lighting result = lighting;
    result.sunDirection = Object().Forward();
    return result;
}

// --- LineRenderer ---

void LineRenderer::Describe(Fields& fields) {
    fields("start", start)("end", end)("width", width)("startColor", startColor)("endColor", endColor);
    fields("worldSpace", worldSpace);
}

// Only the end points go through the object's transform; the width is passed on unscaled even for
// a line in local space.
void LineRenderer::AddTo(DrawList& list) const {
    Vec3 from = worldSpace ? start : Object().TransformPoint(start);
    Vec3 to = worldSpace ? end : Object().TransformPoint(end);
    list.lines.push_back({from, to, width, startColor, endColor});
}

// --- ParticleEmitter ---

void ParticleEmitter::Describe(Fields& fields) {
    auto& s = buffer.settings;
    fields("rate", rate)("burst", burst)("playOnEnable", playOnEnable)("looping", looping)("duration", duration);
    fields("lifetimeMin", s.lifetimeMin)("lifetimeMax", s.lifetimeMax)("speedMin", s.speedMin)("speedMax", s.speedMax);
    fields("direction", s.direction)("spread", s.spread)("radius", s.radius)("gravity", s.gravity)("drag", s.drag);
    fields("startSize", s.startSize)("endSize", s.endSize)("sizeJitter", s.sizeJitter);
    fields("startColor", s.startColor)("endColor", s.endColor)("maxParticles", s.maxParticles);
}

void ParticleEmitter::OnEnable() {
    if (playOnEnable) Play();
}

// Restarts the clock and the emission debt but leaves living particles alone, so calling it again
// while playing adds a new burst on top of them.
void ParticleEmitter::Play() {
    playing = true;
    elapsed = 0;
    owed = 0;
    if (burst > 0) Emit(burst);
}

// Without clear, only new emission ends: OnFrame goes on updating the buffer, so the particles
// already out live on to their end.
void ParticleEmitter::Stop(bool clear) {
    playing = false;
    if (clear) buffer.particles.clear();
}

void ParticleEmitter::Emit(int count) { buffer.Emit(count, Object().Position(), Random::Effects()); }

void ParticleEmitter::OnFrame() {
    float dt = Time::Delta() * simulationSpeed;
    if (playing) {
        // The fraction that does not make a whole particle is carried over, so the rate holds at
        // any frame rate. With a rate of 10 and a step of 0.25, the first frame owes 2.5, emits 2
        // and keeps 0.5; the next owes 3 and emits 3.
        owed += rate * dt;
        int count = static_cast<int>(owed);
        owed -= static_cast<float>(count);
        if (count > 0) Emit(count);
        elapsed += dt;
        // Checked after emitting, so the frame that reaches the duration still emits its full
        // share.
        if (!looping && elapsed >= duration) playing = false;
    }
    buffer.Update(dt);
}

// The list points at this emitter's own buffer, so the emitter must outlive the drawing of the
// list.
void ParticleEmitter::AddTo(DrawList& list) const {
    if (!buffer.Empty()) list.particles.push_back({&buffer, nullptr});
}

// --- The Draw stage ---

namespace SceneRendering {

// The renderer must outlive the installation, since the system reaches it through the global
// pointer. BeginFrame runs once before all cameras, so the frame's counts add up over every view.
// Call Uninstall before installing again: only one system id is remembered.
void Install(Renderer& renderer, std::function<Vec2i()> screenSize) {
    installed = &renderer;
    materialCache = {};
    drawSystem = Scene::AddSystem(FrameStage::Draw, 0, [screenSize = std::move(screenSize)] {
        installed->BeginFrame();
        DrawCameras(*installed, screenSize());
    });
}

// Does no harm when nothing is installed, as a drawSystem of 0 means there is no system to remove.
// It releases the cache's materials, though components holding their own pointers keep theirs.
// Contributors stay registered for a later Install.
void Uninstall() {
    if (drawSystem) Scene::RemoveSystem(drawSystem);
    drawSystem = 0;
    materialCache = {};
    installed = nullptr;
}

// The callback runs once per camera each frame, after the scene's own drawables and in the order
// of adding. Keep the returned id for RemoveContributor.
int AddContributor(std::function<void(DrawList& list, const CameraView& camera)> contribute) {
    contributors.push_back({nextContributor, std::move(contribute)});
    return nextContributor++;
}

void RemoveContributor(int id) {
    std::erase_if(contributors, [id](const Contributor& c) { return c.id == id; });
}

namespace {

// What the cameras draw, in the scene's order: active objects only, as the scene's own searches find them.
struct Drawables {
    std::vector<CameraView*> cameras;
    SunLight* sun = nullptr;
    // Runs parallel to meshPlaces: Gather appends to both together, and DrawCameras reads them by
    // the same index.
    std::vector<MeshRenderer*> meshes;
    std::vector<int64_t> meshPlaces;  // each mesh's sorting place, from the nearest sorting group above it
    std::vector<LineRenderer*> lineRenderers;
    std::vector<ParticleEmitter*> particleEmitters;
};

// Adds the drawables of an active object and of its active children, depth first. place is the sorting place of
// the nearest enabled sorting group above the object.
void Gather(const SceneObject& object, Drawables& found, int64_t place) {
    // Returning here skips the whole subtree, so children of an inactive object are not gathered
    // even if they are active themselves.
    if (!object.ActiveSelf() || object.IsDestroyed()) return;
    // Remembered because a sorting group may come after a mesh among the components; the meshes
    // from this index on are corrected once the loop has seen them all.
    size_t firstMesh = found.meshes.size();
    const SortingGroup* group = nullptr;
    for (const auto& component : object.Components()) {
        Component* c = component.get();
        if (c->IsDestroyed()) continue;
        if (auto* sorting = ComponentTypes::As<SortingGroup>(c); sorting && sorting->Enabled()) group = sorting;
        if (auto* camera = ComponentTypes::As<CameraView>(c)) found.cameras.push_back(camera);
        if (auto* sun = ComponentTypes::As<SunLight>(c); sun && !found.sun) found.sun = sun;
        if (auto* mesh = ComponentTypes::As<MeshRenderer>(c)) {
            found.meshes.push_back(mesh);
            found.meshPlaces.push_back(place);
        }
        if (auto* line = ComponentTypes::As<LineRenderer>(c)) found.lineRenderers.push_back(line);
        if (auto* emitter = ComponentTypes::As<ParticleEmitter>(c)) found.particleEmitters.push_back(emitter);
    }
    if (group) {
        place = group->Place();
        // A group also governs meshes on its own object. If two meshes here were entered with
        // place 0 and the group's place is 7, both become 7, and the children below inherit 7
        // unless a nearer group replaces it.
        std::fill(found.meshPlaces.begin() + static_cast<ptrdiff_t>(firstMesh), found.meshPlaces.end(), place);
    }
    for (const SceneObject* child : object.Children()) Gather(*child, found, place);
}

// Gathers them in one walk over the scene instead of one a kind: the world holds thousands of objects.
Drawables GatherDrawables() {
    Drawables found;
    for (SceneObject* root : Scene::Roots()) Gather(*root, found, 0);
    return found;
}

}  // namespace

// Gathers once and reuses the result for every view, filtering by each camera's mask as its list
// is filled.
void DrawCameras(Renderer& renderer, Vec2i screenSize) {
    // The names bind by position, so they have to follow the order of the fields in Drawables.
    auto [cameras, sun, meshes, meshPlaces, lineRenderers, particleEmitters] = GatherDrawables();
    std::vector<CameraView*> views;
    for (CameraView* camera : cameras)
        if (camera->IsActiveAndEnabled()) views.push_back(camera);
    // Lower depths draw first; the stable sort keeps cameras of equal depth in scene order, so
    // their order does not change from frame to frame.
    std::stable_sort(views.begin(), views.end(), [](CameraView* a, CameraView* b) { return a->depth < b->depth; });
    // With no sun in the scene, the renderer keeps the lighting it already had.
    if (sun) renderer.lighting = sun->ToLighting();

    DrawList list;
    for (CameraView* view : views) {
        list.Clear();
        for (size_t i = 0; i < meshes.size(); ++i) {
            MeshRenderer* r = meshes[i];
            if (!r->IsActiveAndEnabled() || !Layers::InMask(view->cullingMask, r->Object().Layer())) continue;
            size_t first = list.items.size();
            r->AddTo(list);
            // AddTo may add one item per sub-mesh or none at all, so the place is written to
            // whatever was appended since first.
            for (size_t item = first; item < list.items.size(); ++item) list.items[item].sortingPlace = meshPlaces[i];
        }
        for (LineRenderer* l : lineRenderers)
            if (l->IsActiveAndEnabled() && Layers::InMask(view->cullingMask, l->Object().Layer())) l->AddTo(list);
        for (ParticleEmitter* p : particleEmitters)
            if (p->IsActiveAndEnabled() && Layers::InMask(view->cullingMask, p->Object().Layer())) p->AddTo(list);
        // Loops over a copy, so a contributor may add or remove contributors while it runs without
        // invalidating the loop. Such a change takes effect with the next camera's copy.
        for (auto& contributor : std::vector(contributors)) contributor.contribute(list, *view);
        float aspect = screenSize.y > 0 ? static_cast<float>(screenSize.x) / screenSize.y : 1;
        renderer.Draw(view->ToCamera(aspect), list, DrawTarget::Screen(screenSize));
    }
}

// Returns the shared material for an address, building it on first request. An empty address means
// the default Lit material; null means there is no renderer or the material could not be built.
std::shared_ptr<const Material> LoadMaterial(const std::string& address) {
    if (!installed) return nullptr;
    if (address.empty()) {
        if (!materialCache.defaultLit) materialCache.defaultLit = installed->CreateMaterial("Lit");
        return materialCache.defaultLit;
    }
    // Different spellings of one address share a single cache entry this way. An address that
    // cannot be normalized is used as it stands.
    auto normal = AssetPaths::Normalize(address).value_or(address);
    if (auto it = materialCache.byAddress.find(normal); it != materialCache.byAddress.end()) return it->second;
    auto material = BuildMaterial(normal);
    if (!material) {
        // BuildMaterial has already logged bad content but says nothing about an absent file, so
        // only that case is reported here.
        if (!AssetPaths::Exists(normal)) Log::Error("[Render] the material \"{}\" is missing", normal);
        return nullptr;
    }
    materialCache.byAddress[normal] = material;
    return material;
}

}  // namespace SceneRendering
