#include "GameCore/DialogueMode.h"

#include <algorithm>
#include <vector>

namespace {
// Few owners at a time (the conversation, sometimes the stage), so a plain list in order of acquiring.
std::vector<const void*>& Owners() {
    static std::vector<const void*> owners;
    return owners;
}
}  // namespace

bool DialogueMode::Active() { return !Owners().empty(); }

void DialogueMode::Acquire(const void* owner) {
    auto& owners = Owners();
    if (std::find(owners.begin(), owners.end(), owner) == owners.end()) owners.push_back(owner);
}

void DialogueMode::Release(const void* owner) { std::erase(Owners(), owner); }

void DialogueMode::Reset() { Owners().clear(); }
