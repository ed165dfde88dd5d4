/*
 * Resolves a path to a parsed template and keeps what it finds. Find asks the cache, then
 * ExternalTemplateSource, then parses the built-in resource text; GetTemplate adds the fallback to
 * the error template. Dispose empties the cache and drops the outside source.
 */
#include "Vantle/Engine/TemplateCache.h"

#include <stdexcept>

#include "Engine/Assets/AssetPaths.h"
#include "Vantle/Core/DebugUtils.h"

std::shared_ptr<const Template> TemplateCache::Find(const std::string& path) {
    if (auto it = templates.find(path); it != templates.end()) return it->second;
    std::shared_ptr<const Template> found;
    if (ExternalTemplateSource) {
        // The call runs on a copy, so a source that replaces or clears ExternalTemplateSource
        // while it runs does not destroy the function being executed.
        auto source = ExternalTemplateSource;
        found = source(path);
    }
    if (!found) {
        if (auto text = AssetPaths::ReadResource(path)) {
            try {
                found = Template::Parse("Resources/" + path, *text);
            } catch (const std::exception& e) {
                DebugUtils::LogError(e.what());  // a broken template names its file and key
            }
        }
    }
    // A miss is not stored, so the next request for the path asks both sources again.
    if (found) templates.emplace(path, found);
    return found;
}

std::shared_ptr<const Template> TemplateCache::GetTemplate(std::string_view requested) {
    std::string path = requested.empty() ? std::string(errorTemplatePath) : std::string(requested);
    if (auto found = Find(path)) return found;
    DebugUtils::LogWarning("Prefab not found: " + path);
    // The error template itself is what failed, so looking it up again as a substitute would only
    // repeat the miss.
    if (path == errorTemplatePath) return nullptr;
    if (auto substitute = Find(errorTemplatePath)) return substitute;
    DebugUtils::LogWarning("Prefab not found: " + std::string(errorTemplatePath));
    return nullptr;
}

void TemplateCache::AddTemplates(const std::map<std::string, std::shared_ptr<const Template>>& added) {
    // Pairs go in one by one in path order; those ahead of a duplicate stay in the cache when it
    // throws.
    for (const auto& [path, value] : added)
        if (!templates.emplace(path, value).second) throw std::invalid_argument("duplicate template path: " + path);
}

void TemplateCache::Dispose() {
    templates.clear();
    ExternalTemplateSource = nullptr;
}
