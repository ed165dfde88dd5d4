/*
 * Packs named byte buffers into a zip archive in memory and unpacks one again, through libzip.
 * Pack builds the archive in a growing buffer source, closes it so that the library writes it out,
 * then drains that source into bytes. Unpack opens the caller's bytes read-only and copies out
 * entry by entry. Both pass each name through ValidEntryName, and the first failure ends the whole
 * call with a message and no partial result. Most of the care goes into who frees a source: a
 * successful open or add hands it to the archive, a failed one leaves it with the caller.
 */
#include "Engine/Storage/Zip.h"

#include <fmt/format.h>
#include <zip.h>

#include <memory>

namespace {

std::string ErrorText(zip_error_t* error) { return zip_error_strerror(error); }

// Reads a whole zip source (the written archive) into bytes.
IoResult<Bytes> Drain(zip_source_t* source) {
    if (zip_source_open(source) < 0) return {std::nullopt, "cannot read the archive back"};
    Bytes bytes;
    uint8_t chunk[65536];
    for (;;) {
        zip_int64_t got = zip_source_read(source, chunk, sizeof chunk);
        if (got < 0) {
            zip_source_close(source);
            return {std::nullopt, "cannot read the archive back"};
        }
        if (got == 0) break;
        bytes.insert(bytes.end(), chunk, chunk + got);
    }
    zip_source_close(source);
    return {std::move(bytes), {}};
}

// Gives up one reference; the source itself goes with its last one.
struct SourceRelease {
    void operator()(zip_source_t* source) const { zip_source_free(source); }
};

}  // namespace

namespace Zip {

// Walks the name part by part. "a/b/" passes, since nothing is left after the last slash; "a//b"
// fails on its empty middle part and "a/../b" on "..".
bool ValidEntryName(std::string_view name) {
    if (name.empty() || name.front() == '/') return false;
    // Pack hands names on as C strings, so a NUL would cut one short and a different name would be
    // stored than the one checked here.
    if (name.find('\\') != std::string_view::npos || name.find('\0') != std::string_view::npos) return false;
    std::string_view rest = name;
    while (!rest.empty()) {
        size_t slash = rest.find('/');
        std::string_view part = rest.substr(0, slash);
        // An empty part is allowed only as the end of a folder name ("chunks/").
        if (part == "." || part == ".." || (part.empty() && slash != std::string_view::npos)) return false;
        // Comparing the data pointers limits this to the first part: "C:x" fails, "a/C:x" passes.
        if (part.size() >= 2 && part[1] == ':' && rest.data() == name.data()) return false;  // "C:..."
        if (slash == std::string_view::npos) break;
        rest = rest.substr(slash + 1);
    }
    return true;
}

IoResult<Bytes> Pack(std::span<const ZipEntry> entries) {
    // The library writes nothing for an empty archive; an empty one is its end record alone.
    if (entries.empty())
        return {Bytes{0x50, 0x4b, 0x05, 0x06, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}, {}};
    zip_error_t error;
    zip_error_init(&error);
    std::unique_ptr<zip_source_t, SourceRelease> buffer(zip_source_buffer_create(nullptr, 0, 0, &error));
    if (!buffer) return {std::nullopt, "cannot create an archive: " + ErrorText(&error)};
    zip_t* archive = zip_open_from_source(buffer.get(), ZIP_TRUNCATE, &error);
    if (!archive) return {std::nullopt, "cannot create an archive: " + ErrorText(&error)};
    // Without this second reference zip_close would free the source and Drain would read freed
    // memory. The unique_ptr gives it back on every return below.
    zip_source_keep(buffer.get());  // The archive releases its hold on close; the bytes are read after that.

    for (const ZipEntry& entry : entries) {
        std::string failure;
        if (!ValidEntryName(entry.name)) {
            failure = fmt::format("invalid entry name \"{}\"", entry.name);
        } else if (entry.IsFolder()) {
            if (zip_dir_add(archive, entry.name.c_str(), ZIP_FL_ENC_UTF_8) < 0) failure = zip_strerror(archive);
        } else {
            // The last argument 0 leaves the bytes with the caller. The library reads them only in
            // zip_close, so the entries must stay unchanged until then.
            zip_source_t* data = zip_source_buffer(archive, entry.data.data(), entry.data.size(), 0);
            zip_int64_t index =
                data ? zip_file_add(archive, entry.name.c_str(), data, ZIP_FL_ENC_UTF_8 | ZIP_FL_OVERWRITE) : -1;
            if (index < 0) {
                // A failed add has not taken the source over, so it is freed here; after a
                // successful one the archive frees it.
                if (data) zip_source_free(data);
                failure = zip_strerror(archive);
            } else if (zip_set_file_compression(archive, static_cast<zip_uint64_t>(index), ZIP_CM_DEFLATE, 9) < 0) {
                failure = zip_strerror(archive);
            }
        }
        if (!failure.empty()) {
            zip_discard(archive);
            return {std::nullopt, "cannot add " + entry.name + " to the archive: " + failure};
        }
    }
    if (zip_close(archive) < 0) {
        std::string failure = zip_strerror(archive);
        // A failed zip_close leaves the archive open, so it still has to be discarded.
        zip_discard(archive);
        return {std::nullopt, "cannot finish the archive: " + failure};
    }
    return Drain(buffer.get());
}

IoResult<std::vector<ZipEntry>> Unpack(std::span<const uint8_t> bytes, uint64_t maxBytes) {
    // The smallest archive is its end record; the library would take no bytes at all for an empty one.
    if (bytes.size() < 22) return {std::nullopt, "not a zip archive"};
    zip_error_t error;
    zip_error_init(&error);
    zip_source_t* source = zip_source_buffer_create(bytes.data(), bytes.size(), 0, &error);
    if (!source) return {std::nullopt, "cannot open the archive: " + ErrorText(&error)};
    zip_t* archive = zip_open_from_source(source, ZIP_RDONLY, &error);
    if (!archive) {
        zip_source_free(source);
        return {std::nullopt, "cannot open the archive: " + ErrorText(&error)};
    }
    // Discards rather than closes, since nothing was changed, and covers every return below.
    std::unique_ptr<zip_t, decltype(&zip_discard)> hold(archive, zip_discard);

    std::vector<ZipEntry> entries;
    uint64_t total = 0;
    zip_int64_t count = zip_get_num_entries(archive, 0);
    for (zip_int64_t i = 0; i < count; ++i) {
        zip_stat_t info;
        if (zip_stat_index(archive, static_cast<zip_uint64_t>(i), 0, &info) < 0 || !(info.valid & ZIP_STAT_NAME))
            return {std::nullopt, "cannot read the archive: " + std::string(zip_strerror(archive))};
        ZipEntry entry{info.name, {}};
        if (!ValidEntryName(entry.name)) return {std::nullopt, fmt::format("invalid entry name \"{}\"", entry.name)};
        uint64_t size = (info.valid & ZIP_STAT_SIZE) ? info.size : 0;
        // With a limit of 100, two entries of 60 fail at the second, before its buffer is made.
        total += size;
        if (total > maxBytes) return {std::nullopt, "the archive unpacks to more than the limit"};
        if (!entry.IsFolder()) {
            zip_file_t* file = zip_fopen_index(archive, static_cast<zip_uint64_t>(i), 0);
            if (!file) return {std::nullopt, "cannot read " + entry.name + ": " + zip_strerror(archive)};
            entry.data.resize(size);
            // The stored size must be exact. For a size of 10 the first read must give 10 and the
            // next 0; a longer entry gives 1 there. An entry with no recorded size counts as 0, so
            // it fails if it holds any data.
            zip_int64_t got = size ? zip_fread(file, entry.data.data(), size) : 0;
            // Reading past the end makes the library check the stored checksum.
            uint8_t extra;
            zip_int64_t more = zip_fread(file, &extra, 1);
            zip_fclose(file);
            if (got != static_cast<zip_int64_t>(size) || more != 0)
                return {std::nullopt, "cannot read " + entry.name + ": the entry is damaged"};
        }
        entries.push_back(std::move(entry));
    }
    return {std::move(entries), {}};
}

// The limit applies to the unpacked entries only; the archive file is read whole before it is
// looked at.
IoResult<std::vector<ZipEntry>> ReadFile(const std::filesystem::path& path, uint64_t maxBytes) {
    IoResult<Bytes> bytes = Storage::ReadBytes(path);
    if (!bytes) return {std::nullopt, std::move(bytes.error)};
    return Unpack(*bytes, maxBytes);
}

}  // namespace Zip
