/*
 * Keeps a list of named check families, filled by static registration objects, and runs them into
 * one report. CheckContent listens to the log meanwhile, so a check can fail by adding a problem,
 * logging an error or throwing. The family registered here parses the .json and .prefab files,
 * then loads the scenes and instantiates the templates among them. The address listing and the id
 * lookup are helpers that read from the same asset root.
 */
#include "Dev/ContentChecks.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <filesystem>

#include "Engine/Assets/AssetPaths.h"
#include "Engine/Assets/AssetStore.h"
#include "Engine/Assets/SceneLoader.h"
#include "Engine/Core/Log.h"
#include "Engine/Scene/Scene.h"

namespace {

struct Family {
    std::string name;
    ContentCheck check;
};

// Built on first call, since registrations in other files may run before this file's statics.
std::vector<Family>& Families() {
    static std::vector<Family> families;
    return families;
}

// A JSON file is a template when its root is a template node.
bool LooksLikeTemplate(const nlohmann::ordered_json& json) {
    return json.is_object() && (json.contains("components") || json.contains("children") || json.contains("extends"));
}

ContentCheckRegistration templates("templates", [](ContentReport& report) {
    std::vector<std::string> addresses = AssetAddressesWith({".json"});
    for (std::string& prefab : AssetAddressesWith({".prefab"})) addresses.push_back(std::move(prefab));
    for (const std::string& address : addresses) {
        // A file that yields no text is parsed as an empty string, which is not JSON, so it is
        // reported below.
        auto text = AssetPaths::ReadText(address);
        auto json = nlohmann::ordered_json::parse(text.value_or(""), nullptr, false);
        ++report.checked;
        if (json.is_discarded()) {
            report.problems.push_back(fmt::format("{}: is not valid JSON", address));
            continue;
        }
        if (address.starts_with("Scenes/")) {
            // Nothing is added to the report here: a scene fails by logging an error or throwing,
            // which CheckContent turns into a problem.
            SceneLoader::Load(address);
            Scene::ClearForLoad();
            continue;
        }
        if (!LooksLikeTemplate(json)) continue;
        if (SceneObject* instance = AssetStore::Instantiate(address))
            SceneObject::Destroy(instance);
        else
            report.problems.push_back(fmt::format("{}: cannot be instantiated", address));
        Scene::RunFrame(0);
    }
});

}  // namespace

std::vector<std::string> AssetAddressesWith(std::initializer_list<std::string_view> extensions) {
    std::vector<std::string> addresses;
    std::error_code error;
    const auto& root = AssetPaths::Root();
    for (auto it = std::filesystem::recursive_directory_iterator(root, error);
         it != std::filesystem::recursive_directory_iterator(); it.increment(error)) {
        if (error) break;
        if (!it->is_regular_file()) continue;
        std::string extension = it->path().extension().string();
        // The match is exact, dot and case included: door.prefab.json counts as .json, door.JSON
        // does not.
        if (std::find(extensions.begin(), extensions.end(), extension) != extensions.end())
            addresses.push_back(std::filesystem::relative(it->path(), root).generic_string());
    }
    // Directory iteration has no fixed order; sorting keeps the checks and their output
    // repeatable.
    std::sort(addresses.begin(), addresses.end());
    return addresses;
}

std::vector<std::string> IdsIn(const std::string& document, const char* arrayKey, const char* key) {
    std::vector<std::string> ids;
    auto root = nlohmann::ordered_json::parse(AssetPaths::ReadText(document).value_or(""), nullptr, false);
    if (!root.is_object() || !root.contains(arrayKey) || !root[arrayKey].is_array()) return ids;
    for (const auto& entry : root[arrayKey])
        if (entry.is_object() && entry.contains(key) && entry[key].is_string())
            ids.push_back(entry[key].get<std::string>());
    return ids;
}

ContentCheckRegistration::ContentCheckRegistration(std::string name, ContentCheck check) {
    Families().push_back({std::move(name), std::move(check)});
}

ContentReport CheckContent(const std::vector<std::string>& families) {
    ContentReport report;
    // The sink refers to the local report, so it has to be removed before this function returns.
    int sink = Log::AddSink([&report](LogLevel level, std::string_view message) {
        if (level == LogLevel::Error) report.problems.emplace_back(message);
    });
    Scene::Reset();
    AssetStore::Reset();
    for (auto& family : Families()) {
        if (!families.empty() && std::find(families.begin(), families.end(), family.name) == families.end()) continue;
        // Caught per family: a throw drops the rest of that family's work, but the next family
        // still runs.
        try {
            family.check(report);
        } catch (const std::exception& e) {
            report.problems.push_back(fmt::format("{}: {}", family.name, e.what()));
        }
    }
    // Done while the sink is still attached, so errors logged during this reset count too.
    Scene::Reset();
    Log::RemoveSink(sink);
    return report;
}
