// Interface sounds as views ask for them ("ButtonTap", "Locked", "PopupShow", "PopupHide"). The audio layer plugs
// its player in at start-up; without one every sound is skipped and nothing else changes.
#pragma once

#include <functional>
#include <string_view>

namespace UiSounds {

inline constexpr std::string_view ButtonTap = "ButtonTap";
inline constexpr std::string_view Locked = "Locked";
inline constexpr std::string_view PopupShow = "PopupShow";
inline constexpr std::string_view PopupHide = "PopupHide";
// A bought vehicle upgrade, and a building built, upgraded or repaired.
inline constexpr std::string_view Upgrade = "Upgrade";
inline constexpr std::string_view Build = "Build";

// Plays the interface sound of the id through the plugged-in player.
void Play(std::string_view soundId);
// An empty player makes every sound silent again.
void SetPlayer(std::function<void(std::string_view soundId)> player);

}  // namespace UiSounds
