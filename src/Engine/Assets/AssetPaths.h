// Where assets live and how an address becomes a file. Addresses are relative paths inside the asset folder
// ("Ui/Windows/Shop", "Models/Rock.glb"); one without an extension means a ".json" file.
// Rule: an address can never leave the asset folder: absolute paths, "..", backslashes and empty parts fail.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace AssetPaths {

// The asset folder; set once at start from --assets or the default beside the program.
void SetRoot(std::filesystem::path root);
const std::filesystem::path& Root();

// The default asset folder: "assets" beside the folder that holds the running program.
std::filesystem::path DefaultRoot();

// Whether the text is a well-formed address.
bool IsValid(std::string_view address);
// The address with ".json" added when it has no extension, or none when it is not valid.
std::optional<std::string> Normalize(std::string_view address);
// The file of an address inside the root, or none when the address is not valid.
std::optional<std::filesystem::path> FileOf(std::string_view address);
bool Exists(std::string_view address);

// The whole file of an address; none when it is invalid, missing or unreadable.
std::optional<std::string> ReadText(std::string_view address);

// Built-in resources: addresses under "Resources/", found by a path without the prefix.
std::optional<std::string> ReadResource(std::string_view path);

}  // namespace AssetPaths
