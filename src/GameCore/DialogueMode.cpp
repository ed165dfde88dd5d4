#include "GameCore/DialogueMode.h"

namespace {
std::function<bool()>& Query() {
    static std::function<bool()> query;
    return query;
}
}  // namespace

bool DialogueMode::Active() {
    const auto& query = Query();
    return query && query();
}

void DialogueMode::SetActiveQuery(std::function<bool()> query) { Query() = std::move(query); }
