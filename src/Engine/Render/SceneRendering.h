// The scene's side of drawing: components that put meshes, models, lines, particles and the sun into the frame,
// the camera component, and the system that gathers them into one draw list per camera at the Draw stage.
//
//     {"name": "Rock", "components": [{"type": "ModelView", "model": "Models/Rock.glb"}]}
//     {"name": "Camera", "components": [{"type": "CameraView", "fieldOfView": 40}]}
//
// Rule: components only describe what to draw; without an installed renderer (tests, tools) nothing is drawn and
// nothing fails.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Engine/Render/Camera.h"
#include "Engine/Render/DrawList.h"
#include "Engine/Render/Lighting.h"
#include "Engine/Render/Particles.h"
#include "Engine/Scene/Component.h"
#include "Engine/Scene/Layers.h"

class Renderer;
class Material;
class Mesh;
struct ModelData;

// Draws one mesh with one material per sub-mesh. The mesh comes from a model (by address and mesh index) or is
// set by code.
class MeshRenderer : public Component {
public:
    void Describe(Fields& fields) override;

    void SetMesh(std::shared_ptr<const Mesh> value);
    const Mesh* GetMesh() const { return mesh.get(); }
    // The materials by address, or set by code; the last one repeats for further sub-meshes.
    void SetMaterials(std::vector<std::shared_ptr<const Material>> value);
    const std::vector<std::shared_ptr<const Material>>& Materials();
    // A tint over the material's "_BaseColor" for this renderer alone; none uses the material's.
    std::optional<Color> baseColor;
    bool castShadows = true;

    // The world bounds of what it draws, for culling and picking.
    Bounds WorldBounds() const;
    void AddTo(DrawList& list);

protected:
    void OnCreate() override;

private:
    std::string model;
    int meshIndex = 0;
    std::vector<std::string> materialAddresses;
    Color tint{1, 1, 1, 1};
    bool useTint = false;

    std::shared_ptr<const ModelData> modelData;
    std::shared_ptr<const Mesh> mesh;
    std::vector<std::shared_ptr<const Material>> materials;
    bool materialsResolved = false;
};

// Builds a baked model's node tree as child objects (names kept, so parts and anchors are found by name), each
// with a MeshRenderer for its mesh.
class ModelView : public Component {
public:
    void Describe(Fields& fields) override;

protected:
    void OnCreate() override;

private:
    std::string model;
    std::string material;
    bool castShadows = true;
};

// A camera on the object's placement. The active camera with the highest depth draws last, over the others.
class CameraView : public Component {
public:
    static constexpr int ExecutionOrder = 1000;  // its late hook runs after whatever it follows

    void Describe(Fields& fields) override;

    // The plain camera at the object's placement, with the given aspect.
    Camera ToCamera(float aspect) const;
    // The ray through a screen point (window pixels, y up) of a screen of that size.
    std::pair<Vec3, Vec3> ScreenRay(Vec2 screenPoint, Vec2 screenSize) const;
    // A world point in screen space (window pixels, y up, z the distance along the view).
    Vec3 WorldToScreen(Vec3 world, Vec2 screenSize) const;

    float fieldOfView = 60;
    bool orthographic = false;
    float orthographicSize = 5;
    float nearClip = 0.3f;
    float farClip = 1000;
    Color background = Lighting{}.fogColor;  // the haze, so that a visible horizon shows no seam
    float depth = 0;
    uint32_t cullingMask = Layers::Everything & ~Layers::Mask(Layers::Ui);

    // The enabled camera of highest depth, or null.
    static CameraView* Main();
};

// The sun: its direction is the object's forward; the rest of the light and the haze are fields.
class SunLight : public Component {
public:
    void Describe(Fields& fields) override;
    Lighting ToLighting() const;

    Lighting lighting;
};

// A straight line between two points, in world space or the object's own.
class LineRenderer : public Component {
public:
    void Describe(Fields& fields) override;
    void SetPositions(Vec3 from, Vec3 to) { start = from, end = to; }
    void AddTo(DrawList& list) const;

    Vec3 start{0}, end{0, 0, 1};
    float width = 0.1f;
    Color startColor{1, 1, 1, 1}, endColor{1, 1, 1, 1};
    bool worldSpace = true;
};

// A particle effect: emits at a rate while playing and in bursts when asked, moving on scaled game time.
class ParticleEmitter : public Component {
public:
    void Describe(Fields& fields) override;

    void Play();
    void Stop(bool clear = false);
    void Emit(int count);
    bool IsPlaying() const { return playing; }
    bool IsAlive() const { return playing || !buffer.Empty(); }
    // A factor on the simulation's speed; the time scale watcher sets it.
    float simulationSpeed = 1;

    ParticleSettings& Settings() { return buffer.settings; }
    // The live particles, in scene space; moving them moves what is drawn.
    std::vector<Particle>& Particles() { return buffer.particles; }
    void AddTo(DrawList& list) const;

protected:
    void OnEnable() override;
    void OnFrame() override;

private:
    ParticleBuffer buffer;
    float rate = 10;  // per second while playing
    int burst = 0;    // at each Play
    bool playOnEnable = true;
    bool looping = true;
    float duration = 1;
    bool playing = false;
    float elapsed = 0;
    float owed = 0;
};

namespace SceneRendering {

// Joins the frame's Draw stage with the renderer, drawing into a screen of the size the function gives; called
// once the renderer exists. The interface draws after it, at a higher order of the same stage.
void Install(Renderer& renderer, std::function<Vec2i()> screenSize);
void Uninstall();

// Adds something that puts more into every camera's draw list (billboard text, for one); returns an id.
int AddContributor(std::function<void(DrawList& list, const CameraView& camera)> contribute);
void RemoveContributor(int id);

// Draws every enabled camera's view of the scene into the screen of that size.
void DrawCameras(Renderer& renderer, Vec2i screenSize);

// A material by address ("Materials/Lit"); the built-in default lit material for an empty address. Null without
// a renderer or when the asset is missing or broken.
std::shared_ptr<const Material> LoadMaterial(const std::string& address);

}  // namespace SceneRendering
