// A counted busy flag with callbacks on the first lock and on the last unlock. Not a thread lock.
// Rule: keep Lock and Unlock paired; an unpaired Unlock takes the count below 0 and runs nothing.
#pragma once

#include "Engine/Core/Event.h"

class SharedLock {
public:
    // Run when the lock goes from free to held, and from held to free.
    Event<> onLocked;
    Event<> onUnlocked;

    bool IsLocked() const { return lockCounter > 0; }

    void Lock() {
        if (lockCounter++ == 0) onLocked.Raise();
    }
    void Unlock() {
        if (lockCounter-- == 1) onUnlocked.Raise();
    }
    // Frees the lock at once, running onUnlocked if it was held.
    void ForceUnlock() {
        bool wasLocked = lockCounter > 0;
        lockCounter = 0;
        if (wasLocked) onUnlocked.Raise();
    }
    // Frees the lock and drops every callback, running none.
    void Reset() {
        lockCounter = 0;
        onLocked.Clear();
        onUnlocked.Clear();
    }

private:
    int lockCounter = 0;
};
