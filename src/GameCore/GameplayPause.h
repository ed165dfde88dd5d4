// The owner-keyed pause of play. While at least one owner holds it the time scale is 0; the scale seen at the first
// Acquire comes back when the last owner lets go. Owners are shop windows, advertisements and story dialogues.
// Rule: an owner is any object, known by its address; it releases what it acquired, or the game stays paused.
#pragma once

#include <vector>

#include "Vantle/Engine/Ui/Windows/ModalWindow.h"

class GameplayPause {
public:
    // Holds the pause for the owner; a repeated Acquire by the same owner only replaces its flag.
    static void Acquire(const void* owner, bool allowRewards);
    // Ends the owner's hold; the last one restores the remembered time scale. An owner that holds nothing changes
    // nothing.
    static void Release(const void* owner);
    // Forgets every owner, restoring the time scale when paused.
    static void Reset();
    static bool IsPaused();
    // Paused, and no owner forbids rewards (an advertisement does).
    static bool AllowsRewards();

private:
    struct Hold {
        const void* owner = nullptr;
        bool allowRewards = false;
    };
    static std::vector<Hold>& Owners();
    static float& PreviousTimeScale();
};

// A modal window that pauses play exactly while it is shown (enabled, initialised and not disposed).
class GameplayPauseWindow : public ModalWindow {
public:
    void Dispose() override;

protected:
    void OnEnable() override;
    void OnDisable() override;
};
