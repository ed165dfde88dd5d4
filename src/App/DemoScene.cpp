#include "App/DemoScene.h"

#include <memory>

#include "Engine/Assets/SceneLoader.h"
#include "Engine/Render/Mesh.h"
#include "Engine/Render/SceneRendering.h"
#include "Engine/Scene/SceneObject.h"

namespace DemoScene {

void Build() {
    SceneLoader::Load("Scenes/Demo");
    // The ground is made here: a wide plane in the colour of plain ground.
    SceneObject* ground = SceneObject::Create("Ground");
    auto& renderer = ground->AddComponent<MeshRenderer>();
    renderer.SetMesh(std::make_shared<Mesh>(Mesh::Plane(300, 30, Color::Bytes(173, 92, 12))));
    if (auto material = SceneRendering::LoadMaterial("Materials/Ground")) renderer.SetMaterials({material});
}

}  // namespace DemoScene
