// The built-in text resources that balance documents are read from, keyed by a path without extension
// ("Balance/Dravik/WorldConfig").
// Rule: a path never reaches outside the resource folder; one that would counts as missing.
#pragma once

#include <filesystem>
#include <map>
#include <optional>
#include <string>

class IBalanceResources {
public:
    virtual ~IBalanceResources() = default;
    // The text of the resource, or none when it is missing.
    virtual std::optional<std::string> LoadText(const std::string& path) = 0;
    // Forgets any cached copy, so that the next load reads the resource afresh.
    virtual void Unload(const std::string& path) = 0;
};

// Resources read from "<path>.json" files below a folder, cached until unloaded.
class FolderBalanceResources : public IBalanceResources {
public:
    explicit FolderBalanceResources(std::filesystem::path folder) : folder(std::move(folder)) {}

    std::optional<std::string> LoadText(const std::string& path) override;
    void Unload(const std::string& path) override { cache.erase(path); }

private:
    std::filesystem::path folder;
    std::map<std::string, std::string> cache;
};
