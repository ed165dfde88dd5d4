// The one way to the file system. Every read, write, rename and delete of the game goes through here, so that a
// write is always checked, written to a temporary file, synced and renamed into place (and the folder synced), and
// so that a test can make any operation fail or stop dead as a crash would.
// Rule: ordinary I/O failures are returned, never thrown; look at the result.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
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

// The kinds of counted operation, for fault injection. A write is several of them in turn.
enum class StorageOp {
    Read,          // reading a whole file
    List,          // listing a folder
    CreateFile,    // opening a temporary file for writing
    WriteData,     // writing its content
    SyncFile,      // flushing it to the disk
    Verify,        // reading it back to check its size and bytes
    Rename,        // moving a file or folder into place
    Link,          // keeping a second name for a file (the backup of Replace)
    SyncFolder,    // flushing a folder's entries
    Delete,        // removing a file, or a folder with everything in it
    CreateFolder,  // creating a folder and its parents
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

// Fault injection for tests. Operations are counted from the last ResetFaults.

// The nth counted operation from now (1 is the next) fails with an error.
void FailAt(int operation);
// Every operation of this kind fails until ResetFaults.
void FailEvery(StorageOp kind);
// Every read of this file fails until ResetFaults, as on a disk that cannot give back its bytes.
void FailReadsOf(const std::filesystem::path& path);
// Every rename of this file fails until ResetFaults, and so does every write of it (a write lands through a rename),
// as for a file the system will not let go of.
void FailRenamesOf(const std::filesystem::path& path);
// Writes report success but store only half of their data, as a stream on a full disk may.
void ShortWrites(bool enabled);
// At the nth counted operation from now the process "dies": that operation is left half done (a write stores half
// of its data) and nothing after it reaches the disk, as after a crash. Every later operation fails.
void StopDeadAt(int operation);
// Whether a StopDeadAt has been reached.
bool Stopped();
// Counted operations since the last ResetFaults, whether they succeeded or not.
int OperationCount();
// Calls the observer at every counted operation, on the thread that runs it, until ResetFaults; none stops it.
void Observe(std::function<void(StorageOp)> observer);
// Clears every fault, the observer and the count: the "restart" after a simulated crash.
void ResetFaults();

}  // namespace Storage
