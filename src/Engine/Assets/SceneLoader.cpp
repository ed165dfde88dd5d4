/*
 * Replaces the current scene by parsing each entry of the file's object list as a template of its
 * own and instantiating it at the scene's root.
 */
#include "Engine/Assets/SceneLoader.h"

#include <nlohmann/json.hpp>

#include "Engine/Assets/AssetPaths.h"
#include "Engine/Assets/Template.h"
#include "Engine/Core/Log.h"
#include "Engine/Scene/Scene.h"

namespace SceneLoader {

bool Load(std::string_view address) {
    Scene::ClearForLoad();
    auto text = AssetPaths::ReadText(address);
    if (!text) {
        Log::Error("[Assets] the scene \"{}\" is missing", address);
        return false;
    }
    // Parsing without exceptions gives a discarded value for bad JSON, which fails the is_object
    // test below.
    auto document = nlohmann::ordered_json::parse(*text, nullptr, false);
    if (!document.is_object() || !document.contains("objects") || !document["objects"].is_array()) {
        Log::Error("[Assets] {}: a scene needs a list \"objects\"", address);
        return false;
    }
    bool whole = true;
    const auto& objects = document["objects"];
    for (size_t i = 0; i < objects.size(); ++i) {
        // Each object has its own try, so one broken entry is logged and the rest still load.
        try {
            auto node = Template::Parse(fmt::format("{}: objects[{}]", address, i), objects[i].dump());
            node->Instantiate();
        } catch (const std::exception& e) {
            Log::Error("[Assets] {}", e.what());
            whole = false;
        }
    }
    return whole;
}

}  // namespace SceneLoader
