// The game configuration that names the folder of the balance documents (the balance root), and the resource path
// of a balance document under it.
#pragma once

#include <string>
#include <string_view>

struct GameConfig {
    std::string gameId;
    std::string balanceResourcesRoot = "Balance/Dravik";
};

namespace GameConfigExtensions {

inline constexpr std::string_view DefaultBalanceRoot = "Balance/Dravik";

// root + "/" + name; the default root when there is no configuration or its root is empty.
std::string BalancePath(const GameConfig* config, std::string_view documentName);

}  // namespace GameConfigExtensions
