/*
 * Keeps each plugged-in hook in a function-local static, built on first use, so it can be set or
 * asked during start-up whatever order the statics of other sources are built in. Setting a hook
 * replaces the one before.
 */
#include "Game/Bases/PlayContracts.h"

namespace {
std::function<bool()>& DialogueQuery() {
    static std::function<bool()> query;
    return query;
}
}  // namespace

bool DialogueMode::Active() {
    const auto& query = DialogueQuery();
    return query && query();
}

void DialogueMode::SetActiveQuery(std::function<bool()> query) { DialogueQuery() = std::move(query); }

namespace {
std::function<bool(Vec3)>& DistanceQuery() {
    static std::function<bool(Vec3)> query;
    return query;
}
std::function<void(std::string_view, Vec3)>& SoundPlayer() {
    static std::function<void(std::string_view, Vec3)> player;
    return player;
}
}  // namespace

bool WorldActivity::IsDistant(Vec3 scenePosition) {
    const auto& query = DistanceQuery();
    return !query || query(scenePosition);
}

void WorldActivity::SetDistanceQuery(std::function<bool(Vec3)> query) { DistanceQuery() = std::move(query); }

void WorldSounds::Play(std::string_view soundId, Vec3 scenePosition) {
    // Calls a copy, so a player that replaces itself through SetPlayer while running is not
    // destroyed under its own call.
    if (auto player = SoundPlayer()) player(soundId, scenePosition);
}

void WorldSounds::SetPlayer(std::function<void(std::string_view, Vec3)> player) { SoundPlayer() = std::move(player); }
