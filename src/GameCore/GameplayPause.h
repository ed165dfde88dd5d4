// The owner-keyed pause of play: while at least one owner holds it the engine's time scale is 0, and the scale seen
// at the first Acquire comes back when the last owner lets go. GameplayPauseWindow is the base of the windows that
// pause play while they are shown.
// Rule: an owner is compared by identity; a second Acquire by the same owner only replaces its allow-rewards flag,
// and one Release by that owner ends its hold.
#pragma once

#include "Vantle/Engine/Ui/Windows/ModalWindow.h"

namespace GameplayPause {

// Holds the pause for the owner and sets the time scale to 0.
void Acquire(const void* owner, bool allowRewards);
// Ends the owner's hold; the last one restores the remembered time scale. An owner holding nothing changes nothing.
void Release(const void* owner);
// Forgets every owner, restoring the time scale when paused; the remembered scale becomes 1.
void Reset();
bool IsPaused();
// Paused, and no owner holds it with allowRewards false.
bool AllowsRewards();

}  // namespace GameplayPause

// A modal window that holds the gameplay pause exactly while it is enabled.
class GameplayPauseWindow : public ModalWindow {
public:
    // Releases the pause, then closes the window.
    void Dispose() override;

protected:
    void OnEnable() override;
    void OnDisable() override;
};
