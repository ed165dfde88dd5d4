/*
 * Forwards world sounds to one replaceable function shared by the whole program.
 */
#include "Game/Common/PlayContracts.h"

namespace {
std::function<void(std::string_view, Vec3)>& SoundPlayer() {
    static std::function<void(std::string_view, Vec3)> player;
    return player;
}
}  // namespace

void WorldSounds::Play(std::string_view soundId, Vec3 scenePosition) {
    // With no player set the sound is dropped; the local copy outlives a SetPlayer made during the
    // call.
    if (auto player = SoundPlayer()) player(soundId, scenePosition);
}

void WorldSounds::SetPlayer(std::function<void(std::string_view, Vec3)> player) { SoundPlayer() = std::move(player); }
