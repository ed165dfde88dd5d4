/*
 * Carries out file operations with POSIX calls and std::filesystem, and turns their failures into
 * returned messages. Operations ask the gate through Enter first; a refusal gives an Injected
 * text, a system failure a SystemError one. A safe write runs WriteTemporary, a rename and
 * SyncFolderOf in that order, so the final name is switched only to data that was synced and read
 * back. WriteText, Copy and the fallback in Replace reuse that path.
 */
#include "Engine/Storage/Storage.h"

#include <fcntl.h>
#include <fmt/format.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <system_error>

#include "Engine/Storage/StorageGate.h"

namespace fs = std::filesystem;

namespace {

using StorageGate::Gate;

// Most callers treat Fail and Die alike. The steps of a safe write tell them apart, because Die
// must leave the temporary file as a crash would, while Fail cleans it up.
Gate Enter(StorageOp op, const fs::path* path = nullptr) { return StorageGate::Before(op, path); }

std::string SystemError(std::string_view what, const fs::path& path, int error) {
    return fmt::format("cannot {} {}: {}", what, path.string(),
                       std::error_code(error, std::generic_category()).message());
}

std::string Injected(std::string_view what, const fs::path& path) {
    return fmt::format("cannot {} {}: {}", what, path.string(),
                       StorageGate::Stopped() ? "storage stopped" : "injected fault");
}

// A bare name such as "save.json" has no parent path, and an empty path cannot be opened, so the
// current folder stands in.
fs::path FolderOf(const fs::path& path) { return path.has_parent_path() ? path.parent_path() : fs::path("."); }

// Writes the whole buffer, retrying on short writes and interrupts; false with errno set on failure.
bool WriteAll(int fd, const uint8_t* data, size_t size) {
    while (size > 0) {
        ssize_t written = ::write(fd, data, size);
        if (written < 0) {
            // A signal arrived before any byte was written, so the same range is tried again.
            if (errno == EINTR) continue;
            return false;
        }
        data += written;
        size -= static_cast<size_t>(written);
    }
    return true;
}

// With maxBytes 100 the limit is 101, so a result of 101 bytes tells the caller that the file is
// too long. SIZE_MAX means no limit and is kept apart, since adding 1 would wrap it to 0.
std::optional<Bytes> ReadAll(const fs::path& path, int& error, size_t maxBytes = SIZE_MAX) {
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        error = errno;
        return std::nullopt;
    }
    struct stat info {};
    if (::fstat(fd, &info) != 0 || S_ISDIR(info.st_mode)) {
        // A folder can be opened read-only, so it is refused here by its type. If fstat itself
        // failed, info is still zeroed, the folder test is false, and errno gives the reason.
        error = S_ISDIR(info.st_mode) ? EISDIR : errno;
        ::close(fd);
        return std::nullopt;
    }
    // A file past the limit gives one byte more than the limit, so the caller sees it without it being read whole.
    size_t limit = maxBytes == SIZE_MAX ? SIZE_MAX : maxBytes + 1;
    Bytes bytes;
    // The reported size only saves reallocations. The loop reads until end of file or the limit,
    // so a file whose size changes meanwhile is still read correctly.
    bytes.reserve(std::min(static_cast<size_t>(info.st_size), limit));
    uint8_t chunk[65536];
    while (bytes.size() < limit) {
        ssize_t got = ::read(fd, chunk, std::min(sizeof chunk, limit - bytes.size()));
        if (got < 0) {
            if (errno == EINTR) continue;
            error = errno;
            ::close(fd);
            return std::nullopt;
        }
        if (got == 0) break;
        bytes.insert(bytes.end(), chunk, chunk + got);
    }
    ::close(fd);
    return bytes;
}

// A rename changes the folder's entries, which syncing the file does not cover. Without this step
// a power loss could bring the old name back.
IoStatus SyncFolderOf(const fs::path& path) {
    fs::path folder = FolderOf(path);
    Gate gate = Enter(StorageOp::SyncFolder);
    if (gate != Gate::Go) return {Injected("sync folder", folder)};
    int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return {SystemError("sync folder", folder, errno)};
    int result = ::fsync(fd);
    // Saved before close, which may change errno.
    int error = errno;
    ::close(fd);
    // EINVAL means that this file system cannot sync a folder, which is not counted as a failure.
    if (result != 0 && error != EINVAL) return {SystemError("sync folder", folder, error)};
    return {};
}

// Removes a temporary file after a failed write; not counted, and skipped after a simulated crash.
void Discard(const fs::path& path) {
    if (StorageGate::Stopped()) return;
    std::error_code ignored;
    fs::remove(path, ignored);
}

// Writes the temporary file: create, write, sync, close, read back. Leaves nothing behind on failure.
IoStatus WriteTemporary(const fs::path& part, std::span<const uint8_t> data) {
    Gate gate = Enter(StorageOp::CreateFile);
    if (gate == Gate::Fail) return {Injected("create", part)};
    // O_TRUNC clears whatever an earlier crash left under this name. The Die case is handled only
    // after the open, so that an empty file stays behind.
    int fd = ::open(part.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) return {SystemError("create", part, errno)};
    if (gate == Gate::Die) {
        ::close(fd);
        return {Injected("create", part)};
    }

    gate = Enter(StorageOp::WriteData);
    // Both cases store half: of 10 bytes, 5. Die then stops with the half file in place, while
    // HalfWrites goes on as if all were well, so that the read-back has to notice it.
    bool halfOnly = gate == Gate::Die || (gate == Gate::Go && StorageGate::HalfWrites());
    size_t size = halfOnly ? data.size() / 2 : data.size();
    if (gate == Gate::Fail || !WriteAll(fd, data.data(), size)) {
        // Zero marks a failure made by the gate, for which errno means nothing; the message is
        // chosen by it below.
        int error = gate == Gate::Fail ? 0 : errno;
        ::close(fd);
        Discard(part);
        return {error ? SystemError("write", part, error) : Injected("write", part)};
    }
    if (gate == Gate::Die) {
        ::close(fd);
        return {Injected("write", part)};
    }

    gate = Enter(StorageOp::SyncFile);
    int syncError = gate == Gate::Go && ::fsync(fd) != 0 ? errno : 0;
    // The descriptor is closed whatever the gate said, and a close error counts too, since some
    // file systems report a failed write only then. A sync error comes first in the message.
    int closeError = ::close(fd) != 0 ? errno : 0;
    if (gate == Gate::Die) return {Injected("sync", part)};
    if (gate == Gate::Fail || syncError || closeError) {
        Discard(part);
        return {gate == Gate::Fail ? Injected("sync", part)
                                   : SystemError("sync", part, syncError ? syncError : closeError)};
    }

    // A disk that is full, or a stream that dropped data, can report success; the bytes on disk are what count.
    gate = Enter(StorageOp::Verify);
    if (gate == Gate::Die) return {Injected("verify", part)};
    int readError = 0;
    std::optional<Bytes> stored = gate == Gate::Go ? ReadAll(part, readError) : std::nullopt;
    // Compares content and not just length. With half of 10 bytes stored, the message says 5 of
    // 10.
    if (!stored || !std::ranges::equal(*stored, data)) {
        Discard(part);
        if (gate == Gate::Fail) return {Injected("verify", part)};
        if (!stored) return {SystemError("verify", part, readError)};
        return {fmt::format("cannot write {}: {} of {} bytes stored", part.string(), stored->size(), data.size())};
    }
    return {};
}

bool HasParentStep(const fs::path& path) {
    // Compares whole path parts, so "a..b" passes while "a/../b" does not, even though it would
    // end inside.
    return std::ranges::any_of(path, [](const fs::path& part) { return part == ".."; });
}

// Whether path lies at or below root (both made absolute with links resolved as far as they exist).
bool LiesWithin(const fs::path& root, const fs::path& path) {
    std::error_code error;
    fs::path base = fs::weakly_canonical(fs::absolute(root), error);
    if (error) return false;
    fs::path full = fs::weakly_canonical(fs::absolute(path), error);
    if (error) return false;
    // Compares part by part and not as text: below /data/saves, /data/saves/a matches to the end
    // of the root, but /data/saves2 differs at its last part. A root ending in a slash has an
    // empty last part, which the second test allows to differ.
    auto [rootEnd, pathEnd] = std::mismatch(base.begin(), base.end(), full.begin(), full.end());
    return rootEnd == base.end() || (std::next(rootEnd) == base.end() && rootEnd->empty());
}

}  // namespace

namespace Storage {

IoResult<Bytes> ReadBytes(const fs::path& path) {
    if (Enter(StorageOp::Read, &path) != Gate::Go) return {std::nullopt, Injected("read", path)};
    int error = 0;
    std::optional<Bytes> bytes = ReadAll(path, error);
    if (!bytes) return {std::nullopt, SystemError("read", path, error)};
    return {std::move(bytes), {}};
}

IoResult<std::string> ReadText(const fs::path& path) { return ReadText(path, SIZE_MAX); }

IoResult<std::string> ReadText(const fs::path& path, size_t maxBytes) {
    if (Enter(StorageOp::Read, &path) != Gate::Go) return {std::nullopt, Injected("read", path)};
    int error = 0;
    std::optional<Bytes> bytes = ReadAll(path, error, maxBytes);
    if (!bytes) return {std::nullopt, SystemError("read", path, error)};
    return {std::string(bytes->begin(), bytes->end()), {}};
}

IoStatus Write(const fs::path& path, std::span<const uint8_t> data) {
    fs::path part = path;
    // Appending to the full name keeps the temporary file in the same folder and so on the same
    // file system, which rename needs to replace the target in one step.
    part += ".part";
    if (IoStatus status = WriteTemporary(part, data); !status) return status;
    Gate gate = Enter(StorageOp::Rename, &path);
    if (gate == Gate::Die) return {Injected("rename", part)};
    if (gate == Gate::Fail) {
        Discard(part);
        return {Injected("rename", part)};
    }
    if (::rename(part.c_str(), path.c_str()) != 0) {
        int error = errno;
        Discard(part);
        return {SystemError("rename", part, error)};
    }
    return SyncFolderOf(path);
}

IoStatus WriteText(const fs::path& path, std::string_view text) {
    return Write(path, std::span(reinterpret_cast<const uint8_t*>(text.data()), text.size()));
}

// Without a regular file at the destination there is nothing to back up, and this is a plain
// Rename. Otherwise the backup must be in place first: it holds the old content under a second
// name, so the final rename takes away only the destination's hold on it.
IoStatus Replace(const fs::path& source, const fs::path& destination, const fs::path& backup) {
    if (IsFile(destination)) {
        // The backup gets a second name for the old file first, so the destination never goes missing.
        fs::path part = backup;
        part += ".part";
        // link refuses an existing name, so a leftover from an interrupted run has to go first.
        Discard(part);
        Gate gate = Enter(StorageOp::Link);
        if (gate != Gate::Go) return {Injected("link", destination)};
        if (::link(destination.c_str(), part.c_str()) != 0) {
            // A file system without hard links: keep a copy instead.
            IoResult<Bytes> old = ReadBytes(destination);
            if (!old) return {std::move(old.error)};
            // If the copy cannot be stored, the destination is left alone, so old content is not
            // replaced without a backup.
            if (IoStatus status = Write(backup, *old); !status) return status;
        } else {
            if (IoStatus status = Rename(part, backup); !status) {
                Discard(part);
                return status;
            }
        }
    }
    return Rename(source, destination);
}

bool Exists(const fs::path& path) {
    std::error_code error;
    // symlink_status does not follow links, so a link whose target is gone still counts as
    // existing. IsFile and IsFolder do follow them.
    return fs::exists(fs::symlink_status(path, error));
}

bool IsFile(const fs::path& path) {
    std::error_code error;
    return fs::is_regular_file(path, error);
}

bool IsFolder(const fs::path& path) {
    std::error_code error;
    return fs::is_directory(path, error);
}

IoStatus Delete(const fs::path& path) {
    if (Enter(StorageOp::Delete) != Gate::Go) return {Injected("delete", path)};
    if (::unlink(path.c_str()) != 0 && errno != ENOENT) return {SystemError("delete", path, errno)};
    return {};
}

IoResult<std::vector<FolderEntry>> ListFolder(const fs::path& path) {
    if (Enter(StorageOp::List) != Gate::Go) return {std::nullopt, Injected("list", path)};
    std::error_code error;
    std::vector<FolderEntry> entries;
    for (fs::directory_iterator it(path, error), end; !error && it != end; it.increment(error)) {
        // Errors of a single entry are kept apart from the loop's error, so a file that vanishes
        // during the listing does not end it.
        std::error_code typeError, timeError;
        entries.push_back(
            {it->path().filename().string(), it->is_directory(typeError), it->last_write_time(timeError)});
    }
    // An error while stepping discards the entries found so far, so a caller does not take a
    // partial list for the whole folder.
    if (error) return {std::nullopt, SystemError("list", path, error.value())};
    std::ranges::sort(entries, {}, &FolderEntry::name);
    return {std::move(entries), {}};
}

IoStatus CreateFolders(const fs::path& path) {
    if (Enter(StorageOp::CreateFolder) != Gate::Go) return {Injected("create folder", path)};
    std::error_code error;
    fs::create_directories(path, error);
    if (error) return {SystemError("create folder", path, error.value())};
    // Catches a path that names something other than a folder, even if the call above reported no
    // error.
    if (!IsFolder(path)) return {SystemError("create folder", path, ENOTDIR)};
    return {};
}

IoStatus DeleteFolder(const fs::path& path) {
    if (Enter(StorageOp::Delete) != Gate::Go) return {Injected("delete folder", path)};
    std::error_code error;
    fs::remove_all(path, error);
    if (error) return {SystemError("delete folder", path, error.value())};
    return {};
}

IoStatus Rename(const fs::path& from, const fs::path& to) {
    if (Enter(StorageOp::Rename, &from) != Gate::Go) return {Injected("rename", from)};
    std::error_code error;
    fs::rename(from, to, error);
    if (error) return {SystemError("rename", from, error.value())};
    return SyncFolderOf(to);
}

IoStatus Copy(const fs::path& from, const fs::path& to) {
    IoResult<Bytes> bytes = ReadBytes(from);
    if (!bytes) return {std::move(bytes.error)};
    return Write(to, *bytes);
}

std::optional<fs::path> Inside(const fs::path& root, std::string_view name) {
    // System calls end a path at the first zero byte, so a name containing one would open
    // something other than what was checked.
    if (name.empty() || name.find('\0') != std::string_view::npos) return std::nullopt;
    fs::path relative(name);
    // Must come before the join, because joining an absolute path drops the root altogether.
    if (relative.is_absolute() || relative.has_root_name() || relative.has_root_directory()) return std::nullopt;
    if (HasParentStep(relative)) return std::nullopt;
    fs::path full = root / relative;
    // The checks above see only the text of the name; this one resolves links on disk. The path
    // returned is the joined one, not the resolved one, and it need not exist yet.
    if (!LiesWithin(root, full)) return std::nullopt;
    return full;
}

}  // namespace Storage
