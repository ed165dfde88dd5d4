// Zip archives in memory and in files: entries are whole byte buffers, written deflated.
// Rule: entry names are checked both ways; a name that is absolute or has a ".." part fails the whole archive,
// so an unpacked name can be joined to a folder safely.
#pragma once

#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "Engine/Storage/Storage.h"

struct ZipEntry {
    std::string name;  // "/" separates folders; a name ending in "/" is a folder entry with no data
    Bytes data;

    bool IsFolder() const { return !name.empty() && name.back() == '/'; }
};

namespace Zip {

// Whether a name may be written or extracted: not empty, not absolute, no "." or ".." part, no back slash, no NUL.
bool ValidEntryName(std::string_view name);

// The archive of the entries, in their order, each deflated at the best level. Of two entries with one name the
// later is kept, as every reader would keep it.
IoResult<Bytes> Pack(std::span<const ZipEntry> entries);
// The entries in archive order. Fails on a damaged archive, an invalid name, or more than maxBytes once unpacked.
IoResult<std::vector<ZipEntry>> Unpack(std::span<const uint8_t> archive, uint64_t maxBytes = UINT64_MAX);

// The entries of an archive file, through the storage layer: a whole read.
IoResult<std::vector<ZipEntry>> ReadFile(const std::filesystem::path& path, uint64_t maxBytes = UINT64_MAX);

}  // namespace Zip
