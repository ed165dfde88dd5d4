/*
 * Bakes the art and asset folders into an output folder, remaking only what is older than its
 * inputs. BakeAll first lists a job for each source and stops before writing anything if a source
 * is of no known kind or two sources claim one output. It then runs the stale jobs and gathers
 * failures as lines in the summary, so one bad source does not hide the next. Last, the manifest
 * of the earlier run is compared with the planned outputs to remove what no source makes any more.
 */
#include "Bake/Baker.h"

#include <fmt/format.h>

#include <algorithm>
#include <fstream>
#include <set>
#include <sstream>

#include "Bake/BakeError.h"
#include "Bake/ModelTree.h"
#include "Bake/Palette.h"
#include "Bake/Sound.h"
#include "Bake/Svg.h"

namespace fs = std::filesystem;

namespace {

constexpr const char* manifestName = ".baked";

enum class Kind { Copy, Model, Icon, Sound };

struct Job {
    Kind kind = Kind::Copy;
    fs::path source;
    fs::path output;
    std::string shown;  // The source as error lines name it, from the folder above art/ or assets/.
};

bool EndsWith(const std::string& text, std::string_view end) {
    return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

// Compares whole path parts, not text, so "out" does not contain "output". A folder contains
// itself. The paths need not exist yet, which matters for an output folder on its first bake.
bool Contains(const fs::path& folder, const fs::path& inner) {
    auto a = fs::weakly_canonical(folder), b = fs::weakly_canonical(inner);
    auto [end, ignored] = std::mismatch(a.begin(), a.end(), b.begin(), b.end());
    return end == a.end();
}

// Every regular file below a folder, in name order, skipping hidden files and folders.
std::vector<fs::path> FilesBelow(const fs::path& folder) {
    std::vector<fs::path> files;
    if (!fs::is_directory(folder)) return files;
    for (auto it = fs::recursive_directory_iterator(folder); it != fs::recursive_directory_iterator(); ++it) {
        if (it->path().filename().string().starts_with(".")) {
            // Skipping the entry alone would not keep the iterator from descending into the hidden
            // folder.
            if (it->is_directory()) it.disable_recursion_pending();
            continue;
        }
        if (it->is_regular_file()) files.push_back(it->path());
    }
    // Directory iteration has no fixed order; sorting gives the jobs and their errors the same
    // order on every run.
    std::sort(files.begin(), files.end());
    return files;
}

std::vector<uint8_t> ReadBytes(const fs::path& file) {
    std::ifstream stream(file, std::ios::binary);
    // Leaves out the file, because BakeAll puts the source's name in front of the message.
    if (!stream) throw BakeError("cannot be read");
    return {std::istreambuf_iterator<char>(stream), std::istreambuf_iterator<char>()};
}

std::vector<std::string> ReadManifest(const fs::path& out) {
    std::vector<std::string> lines;
    // Before the first bake there is no manifest; the stream then fails to open and the list is
    // empty.
    std::ifstream stream(out / manifestName);
    for (std::string line; std::getline(stream, line);) {
        if (!line.empty()) lines.push_back(line);
    }
    return lines;
}

// Removes an output listed by an earlier run whose source is gone, and any folder that this leaves empty.
bool RemoveStale(const fs::path& out, const std::string& relative) {
    fs::path path(relative);
    // The list lives in the output folder, but is only trusted to name files inside it.
    if (path.is_absolute() || std::any_of(path.begin(), path.end(), [](auto& p) { return p == ".."; })) return false;
    std::error_code error;
    fs::path file = out / path;
    // An output that is already gone returns false, so it is not counted as removed.
    if (!fs::is_regular_file(file, error) || !fs::remove(file, error)) return false;
    // Climbs from the removed file's folder and stops at the first one that still holds something.
    // The output folder itself is never removed.
    for (fs::path folder = file.parent_path(); folder != out && Contains(out, folder); folder = folder.parent_path()) {
        if (!fs::is_empty(folder, error) || !fs::remove(folder, error)) break;
    }
    return true;
}

// For a root of "game/art" and a file "game/art/props/tree.svg" this gives "art/props/tree.svg",
// with forward slashes on every platform.
std::string Shown(const fs::path& root, const fs::path& file) {
    return (root.filename() / fs::relative(file, root)).generic_string();
}

}  // namespace

// Goes by write times alone, not contents. A missing output, or an input whose time cannot be
// read, means it must be baked again; equal times count as up to date.
bool IsUpToDate(const fs::path& output, std::span<const fs::path> inputs) {
    std::error_code error;
    auto made = fs::last_write_time(output, error);
    if (error) return false;
    for (auto& input : inputs) {
        auto changed = fs::last_write_time(input, error);
        if (error || changed > made) return false;
    }
    return true;
}

// Writes beside the target and renames at the end, so a failed write leaves the earlier output as
// it was and a partial file never stands under the final name.
void WriteFileAtomically(const fs::path& file, std::span<const uint8_t> bytes) {
    fs::create_directories(file.parent_path());
    fs::path temporary = file;
    temporary += ".tmp";
    {
        std::ofstream stream(temporary, std::ios::binary | std::ios::trunc);
        stream.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        // Closing flushes the buffer, so a write that fails only at that point, as on a full disk,
        // is still seen by the check below.
        stream.close();
        if (!stream) {
            std::error_code ignored;
            fs::remove(temporary, ignored);
            throw BakeError(fmt::format("cannot write {}", file.string()));
        }
    }
    fs::rename(temporary, file);
}

namespace {

// A job for every source below the two folders; a source of no known kind is an error.
std::vector<Job> ListJobs(const BakeOptions& options, const fs::path& out, BakeSummary& summary) {
    std::vector<Job> jobs;
    for (auto& file : FilesBelow(options.assets))
        jobs.push_back({Kind::Copy, file, out / fs::relative(file, options.assets), Shown(options.assets, file)});
    for (auto& file : FilesBelow(options.art)) {
        auto name = file.filename().string();
        auto relative = fs::relative(file, options.art);
        // Keeps the subfolder and changes only the ending: "props/tree.model.json" becomes
        // "props/tree.glb" in the output folder. The caller has already matched the ending, so the
        // subtraction cannot go below zero.
        auto swap = [&](std::string_view from, std::string_view to) {
            return out / relative.parent_path() / (name.substr(0, name.size() - from.size()) + std::string(to));
        };
        Job job{Kind::Copy, file, {}, Shown(options.art, file)};
        if (EndsWith(name, ".model.json"))
            job.kind = Kind::Model, job.output = swap(".model.json", ".glb");
        else if (EndsWith(name, ".sound.json"))
            job.kind = Kind::Sound, job.output = swap(".sound.json", ".wav");
        else if (EndsWith(name, ".svg"))
            job.kind = Kind::Icon, job.output = swap(".svg", ".png");
        else if (EndsWith(name, ".md"))
            continue;  // Notes for authors.
        else if (EndsWith(name, ".level.json"))
            continue;  // Levels are baked by dravik-dev bake-level, not by the build.
        else {
            // Recorded rather than thrown, so one run names every unknown source.
            summary.errors.push_back(fmt::format("{}: not a model, icon or sound source", job.shown));
            continue;
        }
        jobs.push_back(job);
    }
    return jobs;
}

// The files a job's output is made from: its source, the extra dependencies, the palette and a model's parts.
std::vector<fs::path> InputsOf(const Job& job, const BakeOptions& options, const fs::path& paletteFile) {
    std::vector<fs::path> inputs{job.source};
    inputs.insert(inputs.end(), options.alsoDependsOn.begin(), options.alsoDependsOn.end());
    // Models and icons take their colours from the palette, so a change to it makes them stale;
    // copies and sounds are not affected.
    if (job.kind == Kind::Model || job.kind == Kind::Icon) inputs.push_back(paletteFile);
    try {
        if (job.kind == Kind::Model) {
            auto sources = ModelSources(job.source, options.art);
            inputs.insert(inputs.end(), sources.begin(), sources.end());
        }
    } catch (const BakeError&) {
        // No file can lie below a regular file, so reading this path's time fails and IsUpToDate
        // answers false.
        inputs.push_back(job.source / "unreadable");  // Cannot tell: bake it, and let the bake report why.
    }
    return inputs;
}

// Writes a job's output; throws on a source that cannot be baked. A model or icon needs the palette.
void RunJob(const Job& job, const BakeOptions& options, const Palette* palette) {
    // The palette pointer may be null for copies and sounds. For models and icons it is used
    // unchecked, and BakeAll skips those jobs when no palette was loaded.
    switch (job.kind) {
        case Kind::Copy: WriteFileAtomically(job.output, ReadBytes(job.source)); break;
        case Kind::Model:
            WriteFileAtomically(job.output, EncodeGlb(LoadModelSource(job.source, options.art, *palette)));
            break;
        case Kind::Icon: BakeSvg(job.source, job.output, *palette, options.svgConverter); break;
        case Kind::Sound: {
            auto bytes = ReadBytes(job.source);
            auto audio = SynthesizeSound(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
            WriteFileAtomically(job.output, EncodeWav(audio));
            break;
        }
    }
}

// Removes what an earlier bake made and this one no longer does, then lists this bake's outputs.
void ReplaceManifest(const fs::path& out, const std::set<fs::path>& outputs, BakeSummary& summary) {
    std::set<std::string> listed;
    // Uses the same form as the manifest lines, relative and with forward slashes, so the two can
    // be compared as text.
    for (auto& output : outputs) listed.insert(fs::relative(output, out).generic_string());
    // The old list has to be read before the new one is written over it.
    for (auto& previous : ReadManifest(out)) {
        if (!listed.contains(previous) && RemoveStale(out, previous)) ++summary.removed;
    }
    std::string manifest;
    for (auto& line : listed) manifest += line + "\n";
    WriteFileAtomically(out / manifestName,
                        std::span(reinterpret_cast<const uint8_t*>(manifest.data()), manifest.size()));
}

}  // namespace

BakeSummary BakeAll(const BakeOptions& options) {
    BakeSummary summary;
    // Made canonical once, so the outputs, the overlap check and the manifest's relative paths all
    // start from the same folder.
    fs::path out = fs::weakly_canonical(options.out);
    for (auto* folder : {&options.art, &options.assets}) {
        // Checked in both directions: outputs inside a source folder would be taken for sources by
        // the next bake, and sources inside the output folder would be mixed with files that bakes
        // replace and remove.
        if (fs::exists(*folder) && (Contains(*folder, out) || Contains(out, *folder))) {
            summary.errors.push_back(
                fmt::format("{}: the output folder must lie apart from the sources", out.string()));
            return summary;
        }
    }

    std::vector<Job> jobs = ListJobs(options, out, summary);
    std::set<fs::path> outputs;
    for (auto& job : jobs) {
        // Sources from different folders can meet here: art/a.svg and assets/a.png both make
        // a.png.
        if (!outputs.insert(job.output).second)
            summary.errors.push_back(fmt::format("{}: another source already makes {}", job.shown,
                                                 fs::relative(job.output, out).generic_string()));
    }
    // Stops before any file is written or removed, so the outputs and manifest of the last bake
    // stay as they were.
    if (!summary.errors.empty()) return summary;

    fs::path paletteFile = options.assets / "Palette.json";
    std::optional<Palette> palette;
    std::string paletteError;
    // A palette that fails to load does not stop the bake. Its error is kept and reported once for
    // each stale model or icon that needs it, while copies and sounds go on.
    try {
        palette = Palette::Load(paletteFile);
    } catch (const BakeError& error) {
        paletteError = fmt::format("{}: {}", Shown(options.assets, paletteFile), error.what());
    }

    for (auto& job : jobs) {
        if (IsUpToDate(job.output, InputsOf(job, options, paletteFile))) {
            ++summary.current;
            continue;
        }
        if ((job.kind == Kind::Model || job.kind == Kind::Icon) && !palette) {
            summary.errors.push_back(fmt::format("{} (needed by {})", paletteError, job.shown));
            continue;
        }
        // Catches every standard exception, not only BakeError, so a file system failure in one
        // job also becomes a line in the summary and the loop goes on.
        try {
            RunJob(job, options, palette ? &*palette : nullptr);
            ++(job.kind == Kind::Copy ? summary.copied : summary.made);
        } catch (const std::exception& error) {
            summary.errors.push_back(fmt::format("{}: {}", job.shown, error.what()));
        }
    }

    // Passes the outputs of all jobs, failed ones included, so a source that breaks keeps the
    // output of its last good bake instead of having it removed as stale.
    ReplaceManifest(out, outputs, summary);
    return summary;
}
