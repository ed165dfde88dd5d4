/*
 * Pauses play by setting the global time scale to 0 while the owner list is not empty. The list
 * and the remembered scale are shared statics, and GameplayPauseWindow ties its own hold to being
 * enabled.
 */
#include "GameCore/GameplayPause.h"

#include <algorithm>

#include "Engine/Scene/Time.h"

std::vector<GameplayPause::Hold>& GameplayPause::Owners() {
    static std::vector<Hold> owners;
    return owners;
}

float& GameplayPause::PreviousTimeScale() {
    static float scale = 1;
    return scale;
}

void GameplayPause::Acquire(const void* owner, bool allowRewards) {
    auto& owners = Owners();
    // Read only for the first owner; a second one would see 0 and the last Release would then
    // restore 0.
    if (owners.empty()) PreviousTimeScale() = Time::Scale();
    auto found = std::find_if(owners.begin(), owners.end(), [owner](const Hold& h) { return h.owner == owner; });
    if (found != owners.end())
        found->allowRewards = allowRewards;
    else
        owners.push_back({owner, allowRewards});
    Time::SetScale(0);
}

void GameplayPause::Release(const void* owner) {
    auto& owners = Owners();
    auto found = std::find_if(owners.begin(), owners.end(), [owner](const Hold& h) { return h.owner == owner; });
    if (found == owners.end()) return;
    owners.erase(found);
    if (owners.empty()) Time::SetScale(PreviousTimeScale());
}

void GameplayPause::Reset() {
    // The scale is restored before the clear, because IsPaused reads the owner list.
    if (IsPaused()) Time::SetScale(PreviousTimeScale());
    Owners().clear();
    PreviousTimeScale() = 1;
}

bool GameplayPause::IsPaused() { return !Owners().empty(); }

bool GameplayPause::AllowsRewards() {
    const auto& owners = Owners();
    // The empty test is needed because all_of is true for an empty list.
    return !owners.empty() && std::all_of(owners.begin(), owners.end(), [](const Hold& h) { return h.allowRewards; });
}

void GameplayPauseWindow::OnEnable() {
    if (IsInitialized() && !IsDisposed()) GameplayPause::Acquire(this, true);
    ModalWindow::OnEnable();
}

void GameplayPauseWindow::OnDisable() {
    GameplayPause::Release(this);
    ModalWindow::OnDisable();
}

void GameplayPauseWindow::Dispose() {
    // Releasing again after OnDisable changes nothing.
    GameplayPause::Release(this);
    ModalWindow::Dispose();
}
