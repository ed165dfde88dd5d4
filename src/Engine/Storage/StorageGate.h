// The points where storage asks whether an operation may go ahead. Every read, write, rename and delete passes a
// gate before it touches the disk. The programs link a gate that always lets it go; the tests link one of their own
// in its place, which can make an operation fail or stop dead as a crash would.
// Rule: only Storage.cpp asks the gate; the gate holds no state in the programs.
#pragma once

#include <filesystem>

// The kinds of counted operation. A write is several of them in turn.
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

namespace StorageGate {

// What an operation is allowed to do: go ahead, fail with an error, or be left half done as the process dies.
enum class Gate { Go, Fail, Die };

// Asked once before each operation; path is the file read or renamed, where the operation has one.
Gate Before(StorageOp op, const std::filesystem::path* path = nullptr);
// Whether writes that go ahead store only half of their data while reporting success, as on a full disk.
bool HalfWrites();
// Whether the process has "died": nothing more reaches the disk, and no temporary file is cleaned up.
bool Stopped();

}  // namespace StorageGate
