/*
 * Picks the data folder and guards it with a non-blocking exclusive flock on a file inside it.
 * Acquire makes the folder, opens the file and locks it, and the returned object owns the
 * descriptor. The lock lasts as long as that descriptor, which moves hand from one object to the
 * next.
 */
#include "Engine/Platform/DataFolder.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <utility>

namespace fs = std::filesystem;

namespace DataFolder {

fs::path Resolve(const std::optional<fs::path>& given) {
    if (given) return *given;
    // The XDG rules say a relative value is to be ignored.
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && fs::path(xdg).is_absolute())
        return fs::path(xdg) / "Dravik";
    if (const char* home = std::getenv("HOME"); home && fs::path(home).is_absolute())
        return fs::path(home) / ".local" / "share" / "Dravik";
    return {};
}

}  // namespace DataFolder

std::optional<DataFolderLock> DataFolderLock::Acquire(const fs::path& folder, std::string& error) {
    if (folder.empty()) {
        error = "no data folder: set HOME or XDG_DATA_HOME, or pass --data-dir";
        return std::nullopt;
    }
    std::error_code code;
    fs::create_directories(folder, code);
    if (code) {
        error = "cannot create the data folder " + folder.string() + ": " + code.message();
        return std::nullopt;
    }
    fs::path file = folder / FileName;
    // Close-on-exec stops a program started from this one from inheriting the descriptor and
    // keeping the lock held after we exit.
    int fd = ::open(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0) {
        error = "cannot open " + file.string() + ": " + std::strerror(errno);
        return std::nullopt;
    }
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        // Saved first, because close may overwrite errno.
        int reason = errno;
        ::close(fd);
        error = reason == EWOULDBLOCK ? "another copy of Dravik is already using " + folder.string()
                                      : "cannot lock " + file.string() + ": " + std::strerror(reason);
        return std::nullopt;
    }
    return DataFolderLock(fd);
}

// The source is left with -1, so its destructor does not close the descriptor that now belongs
// here.
DataFolderLock::DataFolderLock(DataFolderLock&& other) noexcept : fd(std::exchange(other.fd, -1)) {}

DataFolderLock& DataFolderLock::operator=(DataFolderLock&& other) noexcept {
    if (this != &other) {
        // Gives up the lock already held, which would otherwise leak with its descriptor.
        if (fd >= 0) ::close(fd);
        fd = std::exchange(other.fd, -1);
    }
    return *this;
}

DataFolderLock::~DataFolderLock() {
    if (fd >= 0) ::close(fd);  // closing the last descriptor releases the lock
}
