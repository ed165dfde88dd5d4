#include "App/DemoScene.h"

#include <memory>

#include "App/DemoApp.h"
#include "Engine/Assets/SceneLoader.h"
#include "Engine/Render/Mesh.h"
#include "Engine/Render/SceneRendering.h"
#include "Engine/Scene/SceneObject.h"
#include "Engine/Ui/Canvas.h"
#include "Engine/Ui/RectTransform.h"

namespace DemoScene {

void Build() {
    SceneLoader::Load("Scenes/Demo");
    // The ground is made here: a wide plane in the colour of plain ground.
    SceneObject* ground = SceneObject::Create("Ground");
    auto& renderer = ground->AddComponent<MeshRenderer>();
    renderer.SetMesh(std::make_shared<Mesh>(Mesh::Plane(300, 30, Color::Bytes(173, 92, 12))));
    if (auto material = SceneRendering::LoadMaterial("Materials/Ground")) renderer.SetMaterials({material});

    // The application object over the interface root; its start-up opens the demo's windows.
    SceneObject* app = SceneObject::Create("App");
    SceneObject* ui = SceneObject::Create("UI", app);
    ui->SetLayer(Layers::Ui);
    ui->AddComponent<RectTransform>();
    ui->AddComponent<Canvas>();
    app->AddComponent<DemoApp>();
}

}  // namespace DemoScene
