#include "GameCore/UiSounds.h"

#include <string>

namespace {

std::function<void(std::string_view)>& Player() {
    static std::function<void(std::string_view)> player;
    return player;
}

}  // namespace

namespace UiSounds {

void Play(std::string_view soundId) {
    auto player = Player();  // a copy: the player may replace itself
    if (player) player(soundId);
}

void SetPlayer(std::function<void(std::string_view soundId)> player) { Player() = std::move(player); }

}  // namespace UiSounds
