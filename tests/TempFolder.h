// A fresh folder for one test, removed with everything in it afterwards.
#pragma once

#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <string>

class TempFolder {
public:
    TempFolder() {
        static std::atomic<int> counter = 0;
        // The process id separates test programs running at once, and the counter separates
        // folders made within one process.
        path = std::filesystem::temp_directory_path() /
               ("dravik-test-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
        // A process that ended early may have left a folder under a reused id, so the path is
        // emptied before it is created.
        std::filesystem::remove_all(path);
        std::filesystem::create_directories(path);
    }
    ~TempFolder() {
        std::error_code ignored;
        std::filesystem::remove_all(path, ignored);
    }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    std::filesystem::path operator/(const std::string& name) const { return path / name; }

    std::filesystem::path path;
};
