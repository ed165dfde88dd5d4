/*
 * Drives tweens and animators once a frame through two systems it adds to the scene. Enabled
 * animators sit in one shared list, which Join fills, Leave trims and AdvanceAnimators walks. Join
 * first goes through EnsureInstalled, which checks the stored system ids against the scene and
 * installs again when either is gone. Installing also registers the loaders that turn asset text
 * into clips and controllers.
 */
#include "Engine/Animation/AnimationSystem.h"

#include <algorithm>
#include <vector>

#include "Engine/Animation/Animator.h"
#include "Engine/Animation/Tween.h"
#include "Engine/Assets/AssetPaths.h"
#include "Engine/Assets/AssetStore.h"
#include "Engine/Scene/Scene.h"
#include "Engine/Scene/Time.h"

namespace {

// After the load completions (order 0), tweens before animators, so an animator may override a tweened part.
constexpr int tweenOrder = 10;
constexpr int animatorOrder = 20;

struct State {
    std::vector<Ref<Animator>> animators;
    int tweenSystem = 0;
    int animatorSystem = 0;
    bool installed = false;
};

State& S() {
    static State state;
    return state;
}

void AdvanceAnimators() {
    auto& s = S();
    std::erase_if(s.animators, [](const Ref<Animator>& a) { return !a.Alive(); });
    // A copy: an animator's pose may enable or disable others.
    auto snapshot = s.animators;
    // An animator disabled or destroyed by an earlier one in this walk is skipped by the check
    // below. One that joins during the walk is not in the copy, so it first advances on the next
    // frame.
    for (auto& ref : snapshot) {
        Animator* animator = ref.Get();
        if (!animator || !animator->IsActiveAndEnabled()) continue;
        Scene::Guard(animator, "animator",
                     [animator] { animator->Advance(animator->unscaledTime ? Time::UnscaledDelta() : Time::Delta()); });
    }
}

}  // namespace

namespace AnimationSystem {

void RegisterLoaders() {
    AssetStore::RegisterLoader(typeid(AnimationClip), [](const std::string& address) -> std::shared_ptr<void> {
        auto text = AssetPaths::ReadText(address);
        if (!text) return nullptr;
        return AnimationClip::Parse(address, *text);
    });
    AssetStore::RegisterLoader(typeid(AnimatorController), [](const std::string& address) -> std::shared_ptr<void> {
        auto text = AssetPaths::ReadText(address);
        if (!text) return nullptr;
        return AnimatorController::Parse(address, *text);
    });
}

void Install() {
    auto& s = S();
    // Removing the old pair by id keeps a repeated Install from advancing everything twice a
    // frame.
    Scene::RemoveSystem(s.tweenSystem);
    Scene::RemoveSystem(s.animatorSystem);
    s.tweenSystem = Scene::AddSystem(FrameStage::AfterRoutines, tweenOrder,
                                     [] { Tweens::Advance(Time::Delta(), Time::UnscaledDelta()); });
    s.animatorSystem = Scene::AddSystem(FrameStage::AfterRoutines, animatorOrder, AdvanceAnimators);
    RegisterLoaders();
    s.installed = true;
}

void EnsureInstalled() {
    auto& s = S();
    if (s.installed && Scene::HasSystem(s.animatorSystem) && Scene::HasSystem(s.tweenSystem)) return;
    // A fresh scene: what ran in the one before does not carry over.
    if (s.installed) Tweens::KillAll(false);
    Install();
}

void Join(Animator* animator) {
    EnsureInstalled();
    auto& s = S();
    Ref<Animator> ref(animator);
    // A second entry for the same animator would advance it twice a frame.
    if (std::find(s.animators.begin(), s.animators.end(), ref) == s.animators.end()) s.animators.push_back(ref);
}

void Leave(Animator* animator) {
    Ref<Animator> ref(animator);
    // References to animators that have died are swept out in the same pass.
    std::erase_if(S().animators, [&](const Ref<Animator>& a) { return a == ref || !a.Alive(); });
}

}  // namespace AnimationSystem
