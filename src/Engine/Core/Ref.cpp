#include "Engine/Core/Ref.h"

#include <vector>

namespace {

// Slot 0 is never handed out, so a default TrackId is never alive.
struct Slots {
    std::vector<uint32_t> generations{1};
    std::vector<uint32_t> free;
};

Slots& Table() {
    static Slots slots;
    return slots;
}

}  // namespace

bool TrackId::Alive() const {
    auto& generations = Table().generations;
    return slot != 0 && slot < generations.size() && generations[slot] == generation;
}

Tracked::Tracked() {
    auto& table = Table();
    if (!table.free.empty()) {
        id.slot = table.free.back();
        table.free.pop_back();
    } else {
        id.slot = static_cast<uint32_t>(table.generations.size());
        table.generations.push_back(1);
    }
    id.generation = table.generations[id.slot];
}

Tracked::~Tracked() {
    auto& table = Table();
    // A new generation makes every id of this object dead; the slot is reused by the next object.
    ++table.generations[id.slot];
    table.free.push_back(id.slot);
}
