/*
 * Keeps one shared table of 32 layer names, built on first use, which Define changes and the
 * lookups in both directions read.
 */
#include "Engine/Scene/Layers.h"

#include <array>

namespace {

std::array<std::string, 32>& Names() {
    static std::array<std::string, 32> names = [] {
        std::array<std::string, 32> n;
        n[Layers::Default] = "Default";
        n[1] = "TransparentFX";
        n[Layers::IgnoreRaycast] = "Ignore Raycast";
        n[4] = "Water";
        n[Layers::Ui] = "UI";
        return n;
    }();
    return names;
}

}  // namespace

namespace Layers {

// Unnamed slots are skipped, so an empty name gives -1; of two layers with the same name, the
// lower index wins.
int NameToLayer(std::string_view name) {
    auto& names = Names();
    for (int i = 0; i < 32; ++i)
        if (!names[i].empty() && names[i] == name) return i;
    return -1;
}

std::string LayerToName(int layer) { return layer >= 0 && layer < 32 ? Names()[layer] : std::string(); }

void Define(int layer, std::string name) {
    if (layer >= 0 && layer < 32) Names()[layer] = std::move(name);
}

}  // namespace Layers
