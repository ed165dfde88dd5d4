// The tests' view of the singleton registry: how many entries it holds, so a test can see that nothing was left in it.
// Rule: read-only; the tests register and release through what the game calls.
#pragma once

#include <cstddef>

#include "Vantle/Engine/Singleton.h"

// The tests' view of the singleton registry: how many entries it holds.
struct SingletonProbe {
    static size_t Count() { return Singleton::Entries().size(); }
};
