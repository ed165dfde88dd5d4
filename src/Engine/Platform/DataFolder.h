// Where the player's data lives, and the lock that keeps a second copy of the program out of it.
// Rule: take the lock before reading or writing anything in the folder; it holds until the lock is destroyed.
#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace DataFolder {

// The folder given, or else the user's data folder: $XDG_DATA_HOME (when absolute) or ~/.local/share, then
// "Dravik". Empty when neither that variable nor HOME gives an absolute path.
std::filesystem::path Resolve(const std::optional<std::filesystem::path>& given);

}  // namespace DataFolder

// An exclusive lock on a data folder, held through a lock file inside it.
class DataFolderLock {
public:
    // Creates the folder if needed and takes the lock; on failure returns none and one line saying why (another
    // copy holds it, or the folder cannot be made).
    static std::optional<DataFolderLock> Acquire(const std::filesystem::path& folder, std::string& error);

    DataFolderLock(DataFolderLock&& other) noexcept;
    DataFolderLock& operator=(DataFolderLock&& other) noexcept;
    ~DataFolderLock();

    static constexpr const char* FileName = ".lock";

private:
    explicit DataFolderLock(int fd) : fd(fd) {}
    int fd = -1;
};
