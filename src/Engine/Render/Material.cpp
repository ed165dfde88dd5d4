/*
 * Numbers materials as they are constructed and looks up their properties by name and type. A
 * missing name and a value of another type give the same empty result, so neither lookup throws.
 */
#include "Engine/Render/Material.h"

namespace {
uint32_t nextId = 1;
}

Material::Material(std::shared_ptr<Shader> shader) : shader(std::move(shader)), id(nextId++) {}

std::optional<Color> Material::GetColor(const std::string& name) const {
    auto it = properties.find(name);
    if (it == properties.end() || !std::holds_alternative<Color>(it->second)) return std::nullopt;
    return std::get<Color>(it->second);
}

std::shared_ptr<Texture> Material::GetTexture(const std::string& name) const {
    auto it = properties.find(name);
    // A texture property set to null also comes back as nullptr, just like a missing one.
    if (it == properties.end() || !std::holds_alternative<std::shared_ptr<Texture>>(it->second)) return nullptr;
    return std::get<std::shared_ptr<Texture>>(it->second);
}
