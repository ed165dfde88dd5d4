#include "Engine/Ui/WorldMarker.h"

#include <algorithm>

REGISTER_COMPONENT(WorldMarker);

namespace {

std::vector<WorldMarker*>& EnabledMarkers() {
    static std::vector<WorldMarker*> markers;
    return markers;
}

}  // namespace

void WorldMarker::Describe(Fields& fields) { fields("what", what)("radius", radius); }

const std::vector<WorldMarker*>& WorldMarker::Enabled() { return EnabledMarkers(); }

void WorldMarker::OnEnable() { EnabledMarkers().push_back(this); }

void WorldMarker::OnDisable() { std::erase(EnabledMarkers(), this); }
