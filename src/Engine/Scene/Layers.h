// Named layers 0..31 for drawing and ray queries, and masks over them.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace Layers {

inline constexpr int Default = 0;
inline constexpr int IgnoreRaycast = 2;
inline constexpr int Ui = 5;

// The layer of a name, or -1; "Default", "Ignore Raycast" and "UI" always exist.
int NameToLayer(std::string_view name);
std::string LayerToName(int layer);
// Names a layer; later names for the same layer replace earlier ones.
void Define(int layer, std::string name);

inline constexpr uint32_t Everything = ~0u;
inline constexpr uint32_t Mask(int layer) { return layer >= 0 && layer < 32 ? 1u << layer : 0u; }
inline constexpr bool InMask(uint32_t mask, int layer) { return (mask & Mask(layer)) != 0; }

}  // namespace Layers
