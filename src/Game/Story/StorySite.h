// A place the story points at: a placed world detail with a story kind (a wreck, an artifact, a memorial), the
// crashed UFO, the far outpost, or one of the story characters who live at the main base.
// Rule: position is logical (x, z) on the torus; a character's site ("npc") follows its resident, so read it through
// TheGame::StorySites, which refreshes it first.
#pragma once

#include <string>

#include "Engine/Core/Math.h"

struct StorySite {
    static constexpr const char* UfoKind = "ufo";
    static constexpr const char* BaseKind = "base";
    static constexpr const char* CharacterKind = "npc";

    StorySite() = default;
    StorySite(std::string id, std::string kind, Vec2 position, float radius)
        : id(std::move(id)), kind(std::move(kind)), position(position), radius(radius) {}

    std::string id;
    std::string kind;
    Vec2 position{0, 0};  // logical x and z
    float radius = 0;
};
