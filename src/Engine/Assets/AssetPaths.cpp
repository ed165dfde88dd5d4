/*
 * Turns asset addresses into files under one root folder and reads them. An address passes
 * IsValid, gets a default extension from Normalize and is joined to the root by FileOf; ReadText
 * then also checks where the file really lies. Bad addresses and failed reads come back as nullopt
 * or false.
 */
#include "Engine/Assets/AssetPaths.h"

#include <algorithm>
#include <fstream>

namespace {

std::filesystem::path& RootPath() {
    static std::filesystem::path root = AssetPaths::DefaultRoot();
    return root;
}

}  // namespace

namespace AssetPaths {

void SetRoot(std::filesystem::path root) { RootPath() = std::move(root); }

const std::filesystem::path& Root() { return RootPath(); }

std::filesystem::path DefaultRoot() {
    std::error_code error;
    // On Linux this link names the running program, so the result does not depend on the working
    // directory; the fallback does.
    auto program = std::filesystem::read_symlink("/proc/self/exe", error);
    if (error) return "assets";
    // A program at /opt/game/bin/run gives /opt/game/assets.
    return program.parent_path().parent_path() / "assets";
}

bool IsValid(std::string_view address) {
    if (address.empty() || address.front() == '/' || address.find('\\') != std::string_view::npos ||
        address.find('\0') != std::string_view::npos)
        return false;
    size_t start = 0;
    // The <= lets a trailing slash produce one last empty part, so "Music/" is refused just like
    // "a//b".
    while (start <= address.size()) {
        size_t end = address.find('/', start);
        std::string_view part = address.substr(start, end == std::string_view::npos ? end : end - start);
        if (part.empty() || part == "." || part == "..") return false;
        if (end == std::string_view::npos) break;
        start = end + 1;
    }
    return true;
}

std::optional<std::string> Normalize(std::string_view address) {
    if (!IsValid(address)) return std::nullopt;
    std::string normal(address);
    size_t slash = normal.rfind('/');
    size_t dot = normal.rfind('.');
    // Only a dot in the last part counts as an extension: "v1.2/Idle" becomes "v1.2/Idle.json",
    // while "Music/theme.ogg" stays.
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) normal += ".json";
    return normal;
}

std::optional<std::filesystem::path> FileOf(std::string_view address) {
    auto normal = Normalize(address);
    if (!normal) return std::nullopt;
    return Root() / *normal;
}

bool Exists(std::string_view address) {
    auto file = FileOf(address);
    std::error_code error;
    return file && std::filesystem::is_regular_file(*file, error);
}

std::optional<std::string> ReadText(std::string_view address) {
    auto file = FileOf(address);
    if (!file) return std::nullopt;
    std::error_code error;
    // A link could point out of the asset folder.
    auto canonical = std::filesystem::weakly_canonical(*file, error);
    auto root = std::filesystem::weakly_canonical(Root(), error);
    if (error) return std::nullopt;
    // Compares whole path components, so a sibling such as assets2 does not pass as being inside
    // assets. The file is inside only if the root's components run out first.
    auto [rootEnd, _] = std::mismatch(root.begin(), root.end(), canonical.begin(), canonical.end());
    if (rootEnd != root.end()) return std::nullopt;
    std::ifstream in(canonical, std::ios::binary);
    if (!in) return std::nullopt;
    // Read in one piece at the size the file has, so a large file (a music track) is copied once, not grown.
    auto size = std::filesystem::file_size(canonical, error);
    if (error) return std::nullopt;
    std::string text(static_cast<size_t>(size), '\0');
    in.read(text.data(), static_cast<std::streamsize>(text.size()));
    // A short read counts as a failure, so a caller does not get text padded with zero bytes.
    if (in.bad() || in.gcount() != static_cast<std::streamsize>(text.size())) return std::nullopt;
    return text;
}

std::optional<std::string> ReadResource(std::string_view path) {
    if (!IsValid(path)) return std::nullopt;
    // "UI/Menu" reads Resources/UI/Menu.json under the root.
    return ReadText("Resources/" + std::string(path));
}

}  // namespace AssetPaths
