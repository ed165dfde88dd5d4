/*
 * Joins the engine's hooks to the framework. OnStart initialises the object and sets the start-up
 * queue going, the frame hooks run the tick passes that VantleBehaviour keeps, and OnQuit ends in
 * Dispose. The file-level instance and the quit flag are shared state that other code reads
 * through static calls, so the order in which they change matters during start and shutdown.
 */
#include "Vantle/Engine/VantleApplication.h"

#include "Engine/Core/Ref.h"
#include "Engine/Input/InputActions.h"
#include "Engine/Scene/Scene.h"
#include "Engine/Scene/SceneObject.h"
#include "Engine/Ui/Canvas.h"
#include "Vantle/Core/DebugUtils.h"
#include "Vantle/Engine/CameraManager.h"
#include "Vantle/Engine/Singleton.h"
#include "Vantle/Engine/Ui/Screens/ScreenManager.h"
#include "Vantle/Engine/Ui/VantleUi.h"
#include "Vantle/Engine/Ui/Windows/ModalWindowsManager.h"
#include "Vantle/Engine/Ui/Windows/StandardWindows.h"

namespace {

Ref<VantleApplication> instance;

}  // namespace

VantleApplication::VantleApplication() = default;
// Once the application object is gone there is no application left to be quitting.
VantleApplication::~VantleApplication() {
    // An older application object may be destroyed after a newer one has initialised; the test
    // keeps it from clearing the flag that now belongs to the newer one.
    if (!instance || instance.Get() == this) isApplicationQuit = false;
}

VantleApplication* VantleApplication::Instance() { return instance.Get(); }

bool VantleApplication::Initialize() {
    // The base returns true once, so a repeated call can neither replace the queue nor add the
    // root objects twice.
    if (!VantleBehaviour::Initialize()) return false;
    // Set before the setup calls below, so that code they run can already reach this object
    // through Instance().
    instance = this;
    isApplicationQuit = false;
    initTasks = std::make_shared<TaskQueue>(TaskQueueMode::FailOnAnyTask, false, false);
    // The listener is attached before OnStart starts the queue, so a queue that completes at once
    // is still noticed.
    initTasks->Events()->AddListener(static_cast<int32_t>(TaskEventType::TaskComplete), this,
                                     &VantleApplication::OnInitializationTaskComplete);
    InitBaseObjects();
    SetupInitializationTasks();
    return true;
}

void VantleApplication::OnInitializationTaskComplete(const IEvent&) { OnInitializationComplete(); }

// The result of Initialize is ignored: if it already ran, it returns false, but the queue built
// then still has to be started. The local pointer keeps the queue alive while Start runs.
void VantleApplication::OnStart() {
    Initialize();
    // The queue may have been disposed by a quit during Initialize; its Start then does nothing.
    if (auto queue = initTasks) queue->Start();
}

void VantleApplication::InitBaseObjects() {
    SceneObject* uiObject = nullptr;
    for (SceneObject* child : Object().Children())
        if (child->Name() == "UI") {
            uiObject = child;
            break;
        }
    // A child named "UI" is preferred; without one, or when it carries no Canvas, the object of a
    // canvas found in the scene takes its place.
    if (!uiObject || !uiObject->GetComponent<Canvas>())
        if (Canvas* canvas = Scene::FindObjectOfType<Canvas>()) uiObject = &canvas->Object();
    if (!uiObject) throw std::runtime_error("No canvas found");

    Object().AddComponent<CameraManager>();
    uiObject->AddComponent<VantleUi>();
    standardWindows = std::make_unique<StandardWindows>();
}

void VantleApplication::OnFrame() {
    // Ticks come first, so the back key acts on state that this frame has already updated.
    CallTick();
    if (InputActions::BackReleased()) OnNativeBackButton();
}

void VantleApplication::OnLateFrame() { CallLateTick(); }

void VantleApplication::OnFixedStep() {
    CallFixedTick();
    // Compaction shortens the registry, so it waits until the pass is over: a pass indexes up to a
    // count fixed at its start.
    CleanupInstances();
}

void VantleApplication::OnNativeBackButton() {
    VantleUi* root = VantleUi::Instance();
    if (!root) return;
    ModalWindowsManager* windows = root->Windows();
    // A disposed window does not swallow the key; it then goes to the current screen.
    if (ModalWindow* top = windows ? windows->CurrentWindow() : nullptr; top && !top->IsDisposed()) {
        top->OnNativeBackButton();
        return;
    }
    ScreenManager* screens = root->Screens();
    if (UiScreen* screen = screens ? screens->CurrentScreen() : nullptr) screen->OnNativeBackButton();
}

void VantleApplication::OnQuit() {
    DebugUtils::Log("[VantleApplication] Application quit");
    // Raised before disposal, so code that runs during the teardown, such as ViewsPool's
    // callbacks, already sees the quit.
    isApplicationQuit = true;
    Dispose();
}

// The queue goes first and the instance last, so Instance() still answers while the singletons are
// released.
void VantleApplication::Dispose() {
    if (IsDisposed()) return;
    Utils::SafeDispose(initTasks);
    Singleton::ReleaseAll();
    VantleBehaviour::Dispose();
    if (instance.Get() == this) instance.Reset();
}

void VantleApplication::FatalError(const std::string& message) { DebugUtils::LogError(message); }

// The parameters are taken by value because a coroutine keeps them in its frame; a reference could
// dangle once the caller has returned and the wait goes on.
Routine VantleApplication::Delayed(std::function<void()> action, float delay) {
    co_await WaitSeconds{delay};
    if (action) action();
}

Routine VantleApplication::When(std::function<bool()> condition, std::function<void()> action) {
    co_await WaitUntil{std::move(condition)};
    if (action) action();
}

RoutineHandle VantleApplication::DelayedCall(std::function<void()> action, float delay) {
    return Start(Delayed(std::move(action), delay));
}

RoutineHandle VantleApplication::CallWhen(std::function<bool()> condition, std::function<void()> action) {
    return Start(When(std::move(condition), std::move(action)));
}
