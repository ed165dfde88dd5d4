#include "GameCore/GameplayPause.h"

#include <utility>
#include <vector>

#include "Engine/Scene/Time.h"

namespace {

// In order of first Acquire; few owners at a time, so a list is enough.
std::vector<std::pair<const void*, bool>>& Owners() {
    static std::vector<std::pair<const void*, bool>> owners;
    return owners;
}

float previousTimeScale = 1;

}  // namespace

namespace GameplayPause {

void Acquire(const void* owner, bool allowRewards) {
    auto& owners = Owners();
    if (owners.empty()) previousTimeScale = Time::Scale();
    bool found = false;
    for (auto& [who, flag] : owners)
        if (who == owner) {
            flag = allowRewards;
            found = true;
        }
    if (!found) owners.emplace_back(owner, allowRewards);
    Time::SetScale(0);
}

void Release(const void* owner) {
    auto& owners = Owners();
    bool removed = std::erase_if(owners, [owner](const auto& entry) { return entry.first == owner; }) > 0;
    if (removed && owners.empty()) Time::SetScale(previousTimeScale);
}

void Reset() {
    if (IsPaused()) Time::SetScale(previousTimeScale);
    Owners().clear();
    previousTimeScale = 1;
}

bool IsPaused() { return !Owners().empty(); }

bool AllowsRewards() {
    if (!IsPaused()) return false;
    for (const auto& [who, flag] : Owners())
        if (!flag) return false;
    return true;
}

}  // namespace GameplayPause

void GameplayPauseWindow::OnEnable() {
    if (IsInitialized() && !IsDisposed()) GameplayPause::Acquire(this, true);
    ModalWindow::OnEnable();
}

void GameplayPauseWindow::OnDisable() {
    GameplayPause::Release(this);
    ModalWindow::OnDisable();
}

void GameplayPauseWindow::Dispose() {
    GameplayPause::Release(this);
    ModalWindow::Dispose();
}
