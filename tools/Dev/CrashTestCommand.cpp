// dravik-dev crash-test: kills the real application with SIGKILL at random moments while it plays, upgrades and
// saves, and after every kill starts it again on the same data folder. Each restart must reach the play, log no
// error, and hold every upgrade that a run reported after its save; one JSON line sums the run up.
#include <CLI/CLI.hpp>
#include <fcntl.h>
#include <fmt/format.h>
#include <nlohmann/json.hpp>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <sstream>
#include <thread>

#include "Dev/Command.h"
#include "Engine/Assets/AssetPaths.h"
#include "Engine/Core/Clock.h"
#include "Engine/Core/Random.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;

struct CrashTestArguments {
    int kills = 200;
    uint64_t seed = 1;
    std::string dataDir;
    std::string assets = AssetPaths::DefaultRoot().string();
    float longestLifeSeconds = 12;  // kills fall anywhere from the start-up to this long after the start
    bool keep = false;
};

// The module lines that the loop upgrades in turn, and the tier at which it leaves a line alone: the second tier
// costs iron alone, which the cheat gives, and later tiers ask for resources that must be mined.
const std::vector<std::string> UpgradedLines{"engine", "thresher", "generator", "radar", "chassis"};
constexpr int HighestTier = 2;

using Tiers = std::map<std::string, int>;

// A run of the drive command: the script goes to a file, standard output and error to two more.
struct Child {
    pid_t pid = -1;
    fs::path out;
    fs::path err;
};

Child Spawn(const fs::path& self, const CrashTestArguments& args, const fs::path& work, int run,
            const std::string& script) {
    Child child;
    fs::path scriptFile = work / fmt::format("run{}.script", run);
    std::ofstream(scriptFile) << script;
    child.out = work / fmt::format("run{}.out", run);
    child.err = work / fmt::format("run{}.err", run);
    std::vector<std::string> argv{
        self.string(),       "drive",      scriptFile.string(),
        "--debug",           "--data-dir", args.dataDir,
        "--assets",          args.assets,  "--seed",
        std::to_string(run), "--utc",      std::to_string(638'700'000'000'000'000 + int64_t(run) * 36'000'000'000)};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, child.out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&actions, 2, child.err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    std::vector<char*> pointers;
    pointers.reserve(argv.size() + 1);
    for (auto& arg : argv) pointers.push_back(arg.data());
    pointers.push_back(nullptr);
    if (posix_spawn(&child.pid, self.c_str(), &actions, nullptr, pointers.data(), environ) != 0) child.pid = -1;
    posix_spawn_file_actions_destroy(&actions);
    return child;
}

std::string ReadAll(const fs::path& file) {
    std::ifstream in(file);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The tiers of the last whole state line the run printed (a line cut by the kill is skipped).
std::optional<Tiers> LastTiers(const fs::path& out) {
    std::optional<Tiers> tiers;
    std::istringstream lines(ReadAll(out));
    for (std::string line; std::getline(lines, line);) {
        auto json = nlohmann::json::parse(line, nullptr, false);
        if (json.is_discarded() || !json.contains("tiers")) continue;
        tiers = json["tiers"].get<Tiers>();
    }
    return tiers;
}

// Upgrades the lines below the highest tier in turn, buying the cost through the developer console first; each
// upgrade is saved at once, and the state printed after it is what the next start must show. Then it plays on.
std::string PlayScript(const Tiers& known, Random& random) {
    std::string script = "ready\n";
    Tiers tiers = known;
    for (int round = 0; round < 8; ++round) {
        const std::string& line = UpgradedLines[round % UpgradedLines.size()];
        int& tier = tiers[line];
        if (tier == 0) tier = 1;
        if (tier >= HighestTier) continue;
        script += "tap Open\ntap CheatsTab\ntap Add10K\ntap Close\ntap Modules\n";
        script += fmt::format("tap {}\ntap Upgrade\ntap Close\nwait 0.2\nstate\n", line);
        ++tier;
    }
    for (int leg = 0; leg < 6; ++leg)
        script +=
            fmt::format("stick {:.2f} {:.2f}\nwait 1\nstate\n", random.Range(-1.0f, 1.0f), random.Range(-1.0f, 1.0f));
    return script + "stick 0 0\n";
}

// Waits for the child; its exit status, or -1 when a signal ended it.
int Wait(pid_t pid) {
    int status = 0;
    if (waitpid(pid, &status, 0) < 0) return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Kills the child after the delay unless it has ended by itself; true when the kill landed. Either way the child is
// reaped, and `status` is what Wait gives for it.
bool KillAfter(pid_t pid, double seconds, int& status) {
    double end = Clock::MonotonicSeconds() + seconds;
    while (Clock::MonotonicSeconds() < end) {
        int raw = 0;
        if (waitpid(pid, &raw, WNOHANG) == pid) {
            status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    kill(pid, SIGKILL);
    status = Wait(pid);
    return true;
}

int CrashTest(CrashTestArguments args) {
    fs::path self = fs::read_symlink("/proc/self/exe");
    fs::path work = fs::temp_directory_path() / fmt::format("dravik-crash-test-{}", getpid());
    fs::create_directories(work);
    if (args.dataDir.empty()) args.dataDir = (work / "data").string();
    Random random(args.seed);
    Tiers saved;
    int landed = 0;
    std::vector<std::string> faults;

    for (int kill = 1; kill <= args.kills && faults.empty(); ++kill) {
        Child play = Spawn(self, args, work, kill * 2, PlayScript(saved, random));
        if (play.pid < 0) return fmt::print(stderr, "crash-test: cannot start {}\n", self.string()), 2;
        int status = 0;
        bool killed = KillAfter(play.pid, random.Range(0.1f, args.longestLifeSeconds), status);
        landed += killed ? 1 : 0;
        if (!killed && status != 0)
            faults.push_back(fmt::format("run {} ended with status {}: {}", kill * 2, status, ReadAll(play.err)));
        if (auto reported = LastTiers(play.out))
            for (const auto& [line, tier] : *reported) saved[line] = std::max(saved[line], tier);

        Child check = Spawn(self, args, work, kill * 2 + 1, "ready\nstate\n");
        if (Wait(check.pid) != 0) {
            faults.push_back(fmt::format("the start after kill {} failed: {}", kill, ReadAll(check.err)));
            break;
        }
        auto resumed = LastTiers(check.out);
        if (!resumed) {
            faults.push_back(fmt::format("the start after kill {} printed no state", kill));
            break;
        }
        for (const auto& [line, tier] : saved)
            if (resumed->contains(line) ? resumed->at(line) < tier : tier > 1)
                faults.push_back(fmt::format("after kill {} {} is at tier {}, but tier {} had been saved", kill, line,
                                             resumed->contains(line) ? resumed->at(line) : 0, tier));
        for (const auto& [line, tier] : *resumed) saved[line] = std::max(saved[line], tier);
    }

    int upgrades = 0;
    for (const auto& [line, tier] : saved) upgrades += std::max(0, tier - 1);
    nlohmann::ordered_json summary = {{"kills", landed}, {"upgrades", upgrades}, {"faults", faults}};
    std::cout << summary.dump() << std::endl;
    for (const auto& fault : faults) fmt::print(stderr, "crash-test: {}\n", fault);
    if (!args.keep && faults.empty()) fs::remove_all(work);
    return faults.empty() ? 0 : 1;
}

DevCommand command("crash-test",
                   "kills the application with SIGKILL at random moments of play and checks every restart",
                   [](CLI::App& app) {
                       auto args = std::make_shared<CrashTestArguments>();
                       app.add_option("--kills", args->kills, "how many times to kill it");
                       app.add_option("--seed", args->seed, "the seed of the kill moments and the driving");
                       app.add_option("--data-dir", args->dataDir, "the data folder (a fresh one by default)");
                       app.add_option("--assets", args->assets, "the baked asset folder");
                       app.add_option("--longest-life", args->longestLifeSeconds,
                                      "the latest kill, in seconds after a start");
                       app.add_flag("--keep", args->keep, "keeps the runs' scripts and logs");
                       return [args] { return CrashTest(*args); };
                   });

}  // namespace
