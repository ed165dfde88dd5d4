// dravik-dev session-shot: starts the play session on the shipped content without the shell, optionally parks the
// vehicle in front of the nearest deposit of a resource, lets the game run, and saves a picture of the player's view
// and prints the session's state line. For judging what play looks like while the shell is not in the way.
#include <CLI/CLI.hpp>
#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include <cmath>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Dev/Command.h"
#include "Dev/HeadlessEngine.h"
#include "Engine/Assets/AssetPaths.h"
#include "Engine/Assets/Settings.h"
#include "Engine/Assets/TemplateFields.h"
#include "Engine/Render/SceneRendering.h"
#include "Engine/Runtime/Engine.h"
#include "Engine/Scene/Layers.h"
#include "Engine/Scene/SceneObject.h"
#include "Engine/Ui/Canvas.h"
#include "Engine/Ui/RectTransform.h"
#include "Game/Dravik/DravikController.h"
#include "Game/Dravik/TopDownFollowCamera.h"
#include "Game/TheGame.h"
#include "Game/WorldGen/WorldPositionAnchor.h"
#include "GameCore/BalanceResources.h"
#include "GameCore/GameInventory.h"
#include "GameCore/UiTemplateConfig.h"
#include "GameCore/WorldEntityQuery.h"
#include "Vantle/Engine/AddressedAssetProvider.h"
#include "Vantle/Engine/Ui/VantleUi.h"
#include "Vantle/Engine/VantleBehaviour.h"
#include "Vantle/Engine/ViewsPool.h"

namespace {

// Drives the framework's tick registry each frame, as the application object does.
class TickDriver : public Component {
protected:
    // Only the UI object carries this component; a second one in the scene would run the
    // framework's tick twice per frame.
    void OnFrame() override { VantleBehaviour::CallTick(); }
};

struct SessionShotArguments {
    std::string out;
    std::string assets = AssetPaths::DefaultRoot().string();
    std::string window = "540x960";
    // Empty leaves the vehicle where the session put it.
    std::string resource;
    std::vector<std::string> without;
    // Counted at 30 frames to the second, so the default of 2 gives 60 frames.
    float seconds = 2;
    bool close = false;
};

// The shipped balance documents less the ones left out.
class DocumentsWithout : public IBalanceResources {
public:
    DocumentsWithout(std::filesystem::path folder, std::vector<std::string> without)
        : folder(std::move(folder)), without(std::move(without)) {}
    std::optional<std::string> LoadText(const std::string& path) override {
        // The slash makes a name match only as a whole last part of the path, so the file
        // extension must be given: "WorldConfig.json" leaves out a path ending in
        // "/WorldConfig.json", while "Config.json" does not. The folder is not asked for a
        // document left out.
        for (const std::string& name : without)
            if (path.ends_with("/" + name)) return std::nullopt;
        return folder.LoadText(path);
    }
    void Unload(const std::string& path) override { folder.Unload(path); }

private:
    FolderBalanceResources folder;
    std::vector<std::string> without;
};

// Parks the vehicle just short of the nearest point of the resource, facing it; false when none is loaded.
bool ParkAtDeposit(TheGame& game, const std::string& resource) {
    IWorldEntityQuery* query = game.EntityQuery();
    SceneObject* dravik = game.Dravik();
    // A missing query or vehicle gives the same answer as a missing deposit, so the caller prints
    // one message for all three.
    if (!query || !dravik) return false;
    Vec3 from = dravik->Position();
    IResourcePoint* best = nullptr;
    float bestDistance = 0;
    for (IResourcePoint* point : query->GetAllResourcePointViews()) {
        // The name must match exactly, including capitals: "iron" finds no "Iron" deposit.
        if (ResourceTypeName(point->ResourceType()) != resource) continue;
        float distance = glm::length(point->Transform().Position() - from);
        // The comma puts both assignments under the condition. The first match is taken at any
        // distance, and on a tie the earlier point stays.
        if (!best || distance < bestDistance) best = point, bestDistance = distance;
    }
    if (!best) return false;
    auto* anchor = dravik->GetComponent<WorldPositionAnchor>();
    // The two scene positions serve only for their difference, which is then added to the logical
    // position, so the scene's origin may lie elsewhere than the logical one. With the vehicle at
    // scene (0, 0, 0) and logical (1000, 0, 500), a point at scene (10, 0, 20) gives the target
    // (1010, 0, 520), and the vehicle is parked at z 517.5.
    Vec3 target = anchor->LogicalPosition() + (best->Transform().Position() - from);
    // South of the point by the vehicle's length, so that the vehicle faces north (+z) onto it.
    anchor->SetLogicalPosition({target.x, 0, target.z - 2.5f});
    return true;
}

// Returns the process status. When the engine does not start, its status goes straight back and
// neither the teardown nor the shutdown below runs.
int ShootSession(const SessionShotArguments& args) {
    if (auto status = HeadlessEngine::Start("session-shot", args.assets, args.window)) return *status;
    // Stays 1 unless the picture is saved, so a session that does not start also ends as a
    // failure, after the same teardown.
    int result = 1;
    {
        // The game receives pointers to these locals, so they are declared outside its setup and
        // outlive the root object destroyed below. The provider comes before the pool, which
        // points to it and is therefore destructed first.
        AddressedAssetProvider provider;
        ViewsPool pool(&provider);
        GameInventory inventory;
        DocumentsWithout documents(args.assets, args.without);
        SceneObject* camera = SceneObject::Create("Camera");
        camera->AddComponent<CameraView>();
        SceneObject* sun = SceneObject::Create("Sun");
        sun->SetLocalEulerAngles({45, -35, 0});
        sun->AddComponent<SunLight>();
        SceneObject* ui = SceneObject::Create("UI");
        ui->SetLayer(Layers::Ui);
        ui->AddComponent<RectTransform>();
        ui->AddComponent<Canvas>();
        ui->AddComponent<VantleUi>();
        ui->AddComponent<TickDriver>();
        UiTemplateConfig uiTemplates;
        // Without a stored registry the default-built template configuration is used.
        if (auto registry = Settings::Load<UiTemplateConfig>("Game/UiTemplateConfig")) uiTemplates = *registry;
        SceneObject* root = SceneObject::Create("TheGame");
        auto& game = root->AddComponent<TheGame>();
        TheGameSetup setup;
        setup.assetProvider = &provider;
        setup.viewsPool = &pool;
        setup.balanceResources = &documents;
        setup.uiTemplateConfig = &uiTemplates;
        setup.gameConfig = GameConfig{};
        setup.resourcesInventory = &inventory;
        game.Init(std::move(setup));
        if (!game.IsFullyInitialized()) {
            fmt::print(stderr, "session-shot: the session did not start\n");
        } else {
            // The search for a deposit sees only the resource points that have views by then, so
            // the session gets twenty frames before it.
            for (int i = 0; i < 20; ++i) Engine::RunFrame();
            // Failing to park is only reported: the game runs on, the picture is taken from where
            // the vehicle stands, and the exit status does not change.
            if (!args.resource.empty() && !ParkAtDeposit(game, args.resource))
                fmt::print(stderr, "session-shot: no {} deposit near the start\n", args.resource);
            // The follow component is not added in this function, so it is looked up after the
            // session has run; without one the flag has no effect. Setting the values before the
            // main run gives the camera those frames to take them up.
            if (args.close)
                if (auto* follow = camera->GetComponent<TopDownFollowCamera>()) {
                    follow->height = 7;
                    follow->horizontalOffset = 6;
                }
            // The fraction is cut off and at least one frame runs: 0.5 seconds gives 15 frames,
            // while 0.01, zero or a negative value gives 1.
            int frames = std::max(1, static_cast<int>(args.seconds * 30));
            for (int i = 0; i < frames; ++i) Engine::RunFrame();
            bool saved = HeadlessEngine::SaveFrame(args.out);
            // No frame runs between the picture and this call, so the printed state belongs to the
            // moment shown.
            TheGameState state = game.State();
            std::string items;
            // The separator is written only once the text holds an entry, so the list has no
            // leading comma and an empty inventory prints as {}.
            for (const auto& [id, amount] : state.inventory)
                items += fmt::format("{}\"{}\": {}", items.empty() ? "" : ", ", id, amount);
            std::string tiers;
            for (const auto& [id, tier] : state.tiers)
                tiers += fmt::format("{}\"{}\": {}", tiers.empty() ? "" : ", ", id, tier);
            // Doubled braces print as single ones. The state line goes to standard output and the
            // messages above to standard error, so a script can read it apart from them.
            fmt::print(
                "{{\"position\": [{}, {}], \"hp\": {}, \"maxHp\": {}, \"level\": {}, \"inventory\": {{{}}}, "
                "\"tiers\": {{{}}}}}\n",
                state.position.x, state.position.y, state.hp, state.maxHp, state.level, items, tiers);
            result = saved ? 0 : 1;
        }
        // The session first, so that its HUD hands its pooled views back while the interface still stands.
        SceneObject::Destroy(root);
        // A frame follows each destruction, so that work left to the next frame is done before the
        // following step; the pool is disposed last, after both objects that use its views.
        Engine::RunFrame();
        SceneObject::Destroy(ui);
        Engine::RunFrame();
        pool.Dispose();
    }
    // Stands outside the block so that the pool, the provider and the other locals are destructed
    // while the engine is still up.
    Engine::Shutdown();
    return result;
}

DevCommand command("session-shot", "starts the play session and saves a picture of the player's view",
                   [](CLI::App& app) {
                       // The options are bound to these fields and filled in when the command line
                       // is parsed, after this function has returned. The returned action holds a
                       // share of the pointer, which keeps the fields alive until it runs.
                       auto args = std::make_shared<SessionShotArguments>();
                       app.add_option("out", args->out, "the PNG to write")->required();
                       app.add_option("--assets", args->assets, "the baked asset folder");
                       app.add_option("--window", args->window, "the picture's size, as WIDTHxHEIGHT");
                       app.add_option("--resource", args->resource,
                                      "park the vehicle at the nearest deposit of this resource (Iron, Gold, ...)");
                       app.add_option("--without", args->without, "leave this balance document out (repeatable)");
                       app.add_flag("--close", args->close, "a close view of the vehicle instead of the player's");
                       app.add_option("--seconds", args->seconds, "how long the game runs before the picture");
                       return [args] { return ShootSession(*args); };
                   });

}  // namespace
