// Object templates: JSON trees of objects and components, found by address, parsed once and instantiated with
// their inner references remapped. A node may extend another template and override its fields:
//
//     {"name": "OkButton", "extends": "Ui/Button", "position": [0, -200, 0],
//      "components": [{"type": "Label", "text": "Ok"}],          // merged into the base's first Label
//      "children": [{"name": "Icon", "active": false}]}          // merged into the base's child "Icon"
//
// Node keys: name, extends, active, layer (name or number), position, rotation (Euler degrees), scale,
// components (each {"type": ..., fields...}), children. Reference fields hold a path from the template's root
// ("." is the root). Hooks of a new instance run only once it is whole.
// Rule: an unknown component, field or address in a template throws an AssetError naming the file and the key.
#pragma once

#include <nlohmann/json_fwd.hpp>

#include <cstdint>
#include <memory>
#include <string>

#include "Engine/Assets/TemplateFields.h"

class SceneObject;

class Template {
public:
    // Parses a template text, resolving every "extends" through the asset store; throws AssetError.
    static std::shared_ptr<const Template> Parse(const std::string& address, const std::string& text);

    ~Template();

    const std::string& Address() const { return address; }
    // A stable id: the same address gives the same id in every run.
    uint32_t Id() const { return id; }
    // The tree with every "extends" merged in.
    const nlohmann::ordered_json& Tree() const { return *tree; }

    // Builds an instance under the parent (null: the scene's root), keeping the template's local placement.
    // Throws AssetError when the template is broken; nothing of the instance is left behind then.
    SceneObject* Instantiate(SceneObject* parent = nullptr) const;

    // The stable id of an address.
    static uint32_t IdOf(const std::string& address);

private:
    Template() = default;

    std::string address;
    uint32_t id = 0;
    std::unique_ptr<nlohmann::ordered_json> tree;
};
