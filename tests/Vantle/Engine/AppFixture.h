// A running application object over a root canvas "UI", with the interface installed: the framework's root
// objects exist and the start-up queue has run.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "../../Engine/Ui/UiFixture.h"
#include "Engine/Input/Input.h"
#include "Vantle/Engine/Singleton.h"
#include "Vantle/Engine/Ui/UiSplash.h"
#include "Vantle/Engine/Ui/VantleUi.h"
#include "Vantle/Engine/Ui/Windows/ModalWindowsManager.h"
#include "Vantle/Engine/VantleApplication.h"

// An application whose start-up the test writes.
class TestApp : public VantleApplication {
public:
    static inline std::function<void(TestApp&)> setup;
    std::vector<std::string> log;
    int completions = 0;

    bool Initialize() override {
        if (!VantleApplication::Initialize()) return false;
        if (setup) setup(*this);
        return true;
    }
    TaskQueue& Queue() { return *initTasks; }

protected:
    void OnInitializationComplete() override { ++completions; }
};

class AppTest : public UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        UiEvents::Reset();
        Input::Reset();
    }
    void TearDown() override {
        TestApp::setup = nullptr;
        UiTest::TearDown();
        UiEvents::Reset();
        Input::Reset();
    }

    // Presses and releases the back key through the platform's input, a frame each.
    static void PressBack() {
        for (bool down : {true, false}) {
            std::vector<PlatformEvent> events{KeyEvent{down, false, "Escape"}};
            Input::BeginFrame(events, {540, 960});
            Frames(1);
        }
        Input::BeginFrame({}, {540, 960});
    }

    // The application object with its canvas child, started.
    TestApp& Boot() {
        SceneObject* root = SceneObject::Create("App");
        SceneObject* ui = SceneObject::Create("UI", root);
        ui->AddComponent<RectTransform>();
        ui->AddComponent<Canvas>();
        auto& app = root->AddComponent<TestApp>();
        Frames(1);  // the start hook runs Initialize and starts the queue
        return app;
    }

    static VantleUi& Root() { return *VantleUi::Instance(); }
    static ModalWindowsManager& Stack() { return *Root().Windows(); }
};
