#include "App/Shell/AppLaunch.h"

#include <nlohmann/json.hpp>

#include "App/Analytics/MetricsActivator.h"
#include "App/Features/AppFeatureProvider.h"
#include "App/Shell/GameFeature.h"
#include "App/Shell/LoadingSplashFeature.h"
#include "App/Shell/TheApp.h"
#include "Engine/Assets/SceneLoader.h"
#include "Engine/Scene/Scene.h"
#include "Game/TheGame.h"
#include "GameCore/DialogueMode.h"
#include "Vantle/Engine/Ui/VantleUi.h"
#include "Vantle/Engine/Ui/Windows/ModalWindow.h"
#include "Vantle/Engine/Ui/Windows/ModalWindowsManager.h"

namespace AppLaunch {

std::optional<DataFolderLock> TakeDataFolder(const std::optional<std::filesystem::path>& given, std::string& error) {
    auto folder = DataFolder::Resolve(given);
    if (folder.empty()) {
        error = "no data folder: set HOME or pass --data-dir";
        return std::nullopt;
    }
    auto lock = DataFolderLock::Acquire(folder, error);
    if (!lock) return std::nullopt;
    TheApp::UseDataFolder(folder);
    return lock;
}

bool LoadBootScene() {
    // A dialogue never outlives the run that opened it.
    DialogueMode::Reset();
    // The app-metrics SDK is activated before the first scene, so before any feature exists.
    MetricsActivator::Activate();
    if (!SceneLoader::Load(BootSceneAddress)) return false;
    // The boot scene's loader starts now, so the main scene it loads starts in the first frame, which then shows
    // the start splash: left to the first frame, the loader would leave that frame empty and the splash a frame late.
    Scene::StartPending();
    return true;
}

bool Ready() {
    TheApp* app = TheApp::instance();
    AppFeatureProvider* features = app ? app->features() : nullptr;
    if (!features || !app->isAppInitialized()) return false;
    auto* game = features->GetAppFeature<GameFeature>();
    auto* splash = features->GetAppFeature<LoadingSplashFeature>();
    return game && game->IsGameReady() && (!splash || !splash->IsAnimating());
}

namespace {

// The loaded play session, or null.
TheGame* Session() {
    TheApp* app = TheApp::instance();
    auto* game = app && app->features() ? app->features()->GetAppFeature<GameFeature>() : nullptr;
    TheGame* session = game ? game->game() : nullptr;
    return session && session->IsFullyInitialized() ? session : nullptr;
}

}  // namespace

std::optional<std::string> PlaceDravik(Vec2 position) {
    TheGame* session = Session();
    return session ? session->DebugPlaceDravik(position) : std::optional<std::string>("Game is not ready.");
}

bool DravikAreaLoaded() {
    TheGame* session = Session();
    return session && session->IsFocusAreaLoaded();
}

nlohmann::ordered_json State() {
    nlohmann::ordered_json state;
    if (TheGame* session = Session()) {
        TheGameState now = session->State();
        state["position"] = {now.position.x, now.position.y};
        state["hp"] = now.hp;
        state["maxHp"] = now.maxHp;
        state["level"] = now.level;
        state["inventory"] = nlohmann::ordered_json::object();
        for (const auto& [id, amount] : now.inventory) state["inventory"][id] = amount;
        state["tiers"] = nlohmann::ordered_json::object();
        for (const auto& [id, tier] : now.tiers) state["tiers"][id] = tier;
    }
    VantleUi* ui = VantleUi::Instance();
    ModalWindowsManager* windows = ui ? ui->Windows() : nullptr;
    ModalWindow* top = windows ? windows->CurrentWindow() : nullptr;
    state["window"] = top ? nlohmann::ordered_json(top->Object().Name()) : nlohmann::ordered_json(nullptr);
    return state;
}

}  // namespace AppLaunch
