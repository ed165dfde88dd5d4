#include "App/DemoScene.h"

#include <memory>

#include "Engine/Render/Mesh.h"
#include "Engine/Render/SceneRendering.h"
#include "Engine/Scene/SceneObject.h"

namespace DemoScene {

namespace {

SceneObject* Block(const char* name, Vec3 position, Vec3 size, Color color) {
    SceneObject* object = SceneObject::Create(name);
    object->SetPosition(position);
    auto& renderer = object->AddComponent<MeshRenderer>();
    renderer.SetMesh(std::make_shared<Mesh>(Mesh::Box(size, color)));
    return object;
}

}  // namespace

void Build() {
    SceneObject* camera = SceneObject::Create("Camera");
    camera->SetPosition({0, 22, -26});
    camera->LookAt({0, 0, 2});
    camera->AddComponent<CameraView>().fieldOfView = 40;

    SceneObject* sun = SceneObject::Create("Sun");
    sun->SetRotation(Math::LookRotation(glm::normalize(Vec3{0.6f, -0.7f, 0.25f})));
    sun->AddComponent<SunLight>();

    SceneObject* ground = SceneObject::Create("Ground");
    ground->AddComponent<MeshRenderer>().SetMesh(
        std::make_shared<Mesh>(Mesh::Plane(200, 20, Color::Bytes(173, 92, 12))));

    Block("Hull", {0, 1.2f, 0}, {3, 1.4f, 5}, Color::Bytes(242, 239, 230));
    Block("Cab", {0, 2.4f, 1.2f}, {2.2f, 1.2f, 1.8f}, Color::Bytes(31, 166, 160));
    Block("Crystal", {-7, 2, 6}, {1.2f, 4, 1.2f}, Color::Bytes(47, 111, 224));
    Block("Ore", {6, 0.8f, 4}, {2.4f, 1.6f, 2}, Color::Bytes(140, 151, 163));

    SceneObject* puff = SceneObject::Create("Dust");
    puff->SetPosition({0, 0.3f, -3});
    auto& dust = puff->AddComponent<ParticleEmitter>();
    dust.Settings().startColor = Color::Bytes(214, 170, 120, 200);
    dust.Settings().endColor = Color::Bytes(214, 170, 120, 0);

    SceneObject* beam = SceneObject::Create("Beam");
    auto& line = beam->AddComponent<LineRenderer>();
    line.SetPositions({0, 2.5f, 2}, {6, 1, 4});
    line.width = 0.25f;
    line.startColor = line.endColor = Color::Bytes(184, 255, 74);
}

}  // namespace DemoScene
