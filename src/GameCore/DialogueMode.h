// Whether a story dialogue runs. While one does the vehicle does not steer, enemies, turrets and modules hold still,
// the colonists skip their threat checks and the floating origin stays where it is. A conversation holds the mode by
// acquiring it with itself as owner and releases it when it closes; the mode is active while any owner holds it.
// Rule: owners are kept by identity; acquiring twice with one owner needs only one release.
#pragma once

namespace DialogueMode {

// True while any owner holds the mode.
bool Active();
// Adds the owner; a second acquire by the same owner changes nothing.
void Acquire(const void* owner);
// Removes the owner; one that does not hold the mode changes nothing.
void Release(const void* owner);
// Empties the owners; run once when the application starts.
void Reset();

}  // namespace DialogueMode
