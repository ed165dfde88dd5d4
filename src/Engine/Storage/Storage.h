// The one way to the file system. Every read, write, rename and delete of the game goes through here, so that a
// write is always checked, written to a temporary file, synced and renamed into place (and the folder synced). Each
// operation passes a gate first (StorageGate.h), through which a test can make it fail or stop dead as a crash would.
// Rule: ordinary I/O failures are returned, never thrown; look at the result.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

using Bytes = std::vector<uint8_t>;

// The outcome of an operation that gives nothing back: an empty error means success.
struct IoStatus {
    std::string error;

    bool Ok() const { return error.empty(); }
    explicit operator bool() const { return Ok(); }
};

// The outcome of an operation that gives a value: the value, or the error that prevented it.
template <class T>
struct IoResult {
    std::optional<T> value;
    std::string error;

    bool Ok() const { return value.has_value(); }
    explicit operator bool() const { return Ok(); }
    T& operator*() { return *value; }
    const T& operator*() const { return *value; }
    T* operator->() { return &*value; }
    const T* operator->() const { return &*value; }
};

// One entry of a folder listing.
struct FolderEntry {
    std::string name;
    bool isFolder = false;
    std::filesystem::file_time_type modified{};  // when its content last changed
};

namespace Storage {

// The whole file as text (bytes unchanged; UTF-8 is the caller's business).
IoResult<std::string> ReadText(const std::filesystem::path& path);
// The whole file as bytes.
IoResult<Bytes> ReadBytes(const std::filesystem::path& path);
// The file as text, but no more than maxBytes + 1 bytes of it: for a small file that damage may have made huge, so
// that the caller sees one past the limit without reading it whole.
IoResult<std::string> ReadText(const std::filesystem::path& path, size_t maxBytes);

// Replaces the file's content safely: writes path + ".part", syncs it, checks it, renames it over the path and
// syncs the folder. On any failure the old file is untouched and the temporary file is removed.
IoStatus Write(const std::filesystem::path& path, std::span<const uint8_t> data);
IoStatus WriteText(const std::filesystem::path& path, std::string_view text);

// Moves source over destination in one step, keeping the destination's old content as backup (an older backup is
// replaced). At every moment the destination names a whole file: the old one until the rename, the new one after.
IoStatus Replace(const std::filesystem::path& source, const std::filesystem::path& destination,
                 const std::filesystem::path& backup);

// Whether anything (a file or a folder) is at the path.
bool Exists(const std::filesystem::path& path);
bool IsFile(const std::filesystem::path& path);
bool IsFolder(const std::filesystem::path& path);

// Removes a file; a missing file is not an error.
IoStatus Delete(const std::filesystem::path& path);
// The entries of a folder, sorted by name so that every run sees the same order.
IoResult<std::vector<FolderEntry>> ListFolder(const std::filesystem::path& path);
// Creates a folder and any missing parents; an existing folder is not an error.
IoStatus CreateFolders(const std::filesystem::path& path);
// Removes a folder with everything in it; a missing folder is not an error.
IoStatus DeleteFolder(const std::filesystem::path& path);
// Moves a file or folder; a file at the destination is replaced. The destination's folder is synced.
IoStatus Rename(const std::filesystem::path& from, const std::filesystem::path& to);
// Copies a file through a safe write of its content.
IoStatus Copy(const std::filesystem::path& from, const std::filesystem::path& to);

// The path of a relative name inside root, or none when the name could leave it: an absolute path, a ".." part, or
// a symbolic link on the way that points outside. For names that come from assets, saves or players.
std::optional<std::filesystem::path> Inside(const std::filesystem::path& root, std::string_view name);

}  // namespace Storage
