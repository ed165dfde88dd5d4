// The real program on an X server: it opens under Xvfb and plays, a second copy on the same data folder is turned
// away, and SIGTERM ends it as closing the window does, with the progress written; a SIGTERM while it still starts
// ends it at the next frame, before any later step of the start, with every save as it was.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <thread>

#include "App/User/SimplerAES.h"
#include "Engine/Assets/AssetPaths.h"
#include "TempFolder.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;

bool OnPath(const std::string& program) {
    std::istringstream path(std::getenv("PATH") ? std::getenv("PATH") : "");
    for (std::string folder; std::getline(path, folder, ':');)
        if (access((fs::path(folder) / program).c_str(), X_OK) == 0) return true;
    return false;
}

// Starts a program with its output in a file; the environment gets the extra entries.
pid_t Spawn(std::vector<std::string> args, const fs::path& output, std::vector<std::string> extraEnvironment = {}) {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, output.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
    posix_spawn_file_actions_addopen(&actions, 2, output.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
    std::vector<char*> argv;
    for (auto& arg : args) argv.push_back(arg.data());
    argv.push_back(nullptr);
    std::vector<std::string> environment(extraEnvironment);
    for (char** e = environ; *e; ++e) environment.emplace_back(*e);
    std::vector<char*> envp;
    for (auto& entry : environment) envp.push_back(entry.data());
    envp.push_back(nullptr);
    pid_t pid = -1;
    if (posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), envp.data()) != 0) pid = -1;
    posix_spawn_file_actions_destroy(&actions);
    return pid;
}

std::string ReadAll(const fs::path& file) {
    std::ifstream in(file);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Waits up to a limit for the text to appear in the file, looking again after each pause. The limit is far past any
// start, so that a loaded machine only makes the wait longer.
bool WaitFor(const fs::path& file, const std::string& text, std::chrono::seconds limit = std::chrono::seconds(180),
             std::chrono::milliseconds pause = std::chrono::milliseconds(100)) {
    auto end = std::chrono::steady_clock::now() + limit;
    while (std::chrono::steady_clock::now() < end) {
        if (ReadAll(file).find(text) != std::string::npos) return true;
        std::this_thread::sleep_for(pause);
    }
    return false;
}

// Waits up to a limit for the program to end; one still running then is killed. Its wait status, or none.
std::optional<int> Ended(pid_t pid, std::chrono::seconds limit) {
    auto end = std::chrono::steady_clock::now() + limit;
    int status = 0;
    while (std::chrono::steady_clock::now() < end) {
        if (waitpid(pid, &status, WNOHANG) == pid) return status;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    kill(pid, SIGKILL);
    waitpid(pid, &status, 0);
    return std::nullopt;
}

// Every file under the folder with its bytes.
std::map<std::string, std::string> Files(const fs::path& folder) {
    std::map<std::string, std::string> files;
    for (const auto& entry : fs::recursive_directory_iterator(folder))
        if (entry.is_regular_file()) files[fs::relative(entry.path(), folder).string()] = ReadAll(entry.path());
    return files;
}

// An X server on a display of its own for the test's life.
struct XServer {
    explicit XServer(const fs::path& log) : display(":" + std::to_string(50 + getpid() % 400)) {
        pid = Spawn({"Xvfb", display, "-screen", "0", "720x1280x24", "-nolisten", "tcp"}, log);
        std::string socket = "/tmp/.X11-unix/X" + display.substr(1);
        for (int i = 0; i < 1200 && pid > 0 && !fs::exists(socket); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    ~XServer() {
        if (pid <= 0) return;
        kill(pid, SIGTERM);
        waitpid(pid, nullptr, 0);
    }
    std::string display;
    pid_t pid = -1;
};

// The program's command line on the data folder, as the play script gives it, and its environment.
std::vector<std::string> ProgramArgs(const fs::path& data) {
    fs::path program = fs::read_symlink("/proc/self/exe").parent_path() / "dravik";
    return {program.string(), "--data-dir", data.string(), "--assets", AssetPaths::DefaultRoot().string(),
            "--window",       "540x960"};
}

int RunTool(std::vector<std::string> args, const std::string& display, const fs::path& output) {
    pid_t pid = Spawn(std::move(args), output, {"DISPLAY=" + display});
    int status = 0;
    if (pid < 0 || waitpid(pid, &status, 0) < 0) return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace

TEST(DesktopProgram, StartsIntoThePlayRefusesASecondCopyAndQuitsOnSigtermWithTheProgressSaved) {
    ASSERT_TRUE(OnPath("Xvfb") && OnPath("xdotool")) << "./test.sh installs Xvfb and xdotool";
    TempFolder folder;
    XServer server(folder / "xvfb.log");
    ASSERT_GT(server.pid, 0);
    const std::string& display = server.display;
    std::vector<std::string> args = ProgramArgs(folder / "data");
    fs::path log = folder / "dravik.log";
    pid_t game = Spawn(args, log, {"DISPLAY=" + display, "SDL_AUDIODRIVER=dummy"});
    ASSERT_GT(game, 0);
    ASSERT_TRUE(WaitFor(log, "The play session is running")) << ReadAll(log);

    fs::path tool = folder / "xdotool.log";
    EXPECT_EQ(RunTool({"xdotool", "search", "--sync", "--name", "Dravik"}, display, tool), 0) << ReadAll(tool);

    // A second copy on the same data folder says so and exits.
    fs::path secondLog = folder / "second.log";
    pid_t second = Spawn(args, secondLog, {"DISPLAY=" + display, "SDL_AUDIODRIVER=dummy"});
    ASSERT_GT(second, 0);
    int secondStatus = 0;
    waitpid(second, &secondStatus, 0);
    EXPECT_TRUE(WIFEXITED(secondStatus) && WEXITSTATUS(secondStatus) == 1) << ReadAll(secondLog);
    EXPECT_NE(ReadAll(secondLog).find("another copy"), std::string::npos) << ReadAll(secondLog);

    kill(game, SIGTERM);
    int status = 0;
    waitpid(game, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0)
        << "status " << status << (WIFSIGNALED(status) ? " signal " + std::to_string(WTERMSIG(status)) : "") << "\n"
        << ReadAll(log);
    EXPECT_NE(ReadAll(log).find("Application quit"), std::string::npos) << ReadAll(log);
    EXPECT_TRUE(fs::exists(folder / "data" / "Users" / "LastUser.txt"));
}

TEST(DesktopProgram, SigtermWhileItStartsEndsItBeforeThePlayWithEverySaveAsItWas) {
    ASSERT_TRUE(OnPath("Xvfb")) << "./test.sh installs Xvfb";
    TempFolder folder;
    XServer server(folder / "xvfb.log");
    ASSERT_GT(server.pid, 0);
    std::vector<std::string> environment{"DISPLAY=" + server.display, "SDL_AUDIODRIVER=dummy"};
    std::vector<std::string> args = ProgramArgs(folder / "data");

    // A first run plays and saves: a profile, its backup, the last user file and a world folder.
    fs::path first = folder / "first.log";
    pid_t game = Spawn(args, first, environment);
    ASSERT_GT(game, 0);
    ASSERT_TRUE(WaitFor(first, "The play session is running")) << ReadAll(first);
    kill(game, SIGTERM);
    ASSERT_TRUE(Ended(game, std::chrono::seconds(180))) << ReadAll(first);
    fs::path users = folder / "data" / "Users";
    std::string userId = ReadAll(users / "LastUser.txt");
    ASSERT_FALSE(userId.empty());

    // A large profile, so that its load takes a while: far more story sites inspected than any play makes, within
    // bounds.
    std::string error;
    auto cipher = SimplerAES::FromSettingFile(AssetPaths::DefaultRoot() / SimplerAES::SettingPath, error);
    ASSERT_TRUE(cipher) << error;
    fs::path profile = users / (userId + ".bin");
    auto text = cipher->Decrypt(ReadAll(profile));
    ASSERT_TRUE(text);
    auto document = nlohmann::json::parse(*text);
    for (int i = 0; i < 9000; ++i) {
        std::string site = "12345:seen:" + std::to_string(i);
        document["features"]["StoryQuests"]["siteKinds"][site] = "wreck";
        document["features"]["StoryQuests"]["inspected"].push_back(site);
    }
    std::ofstream(profile, std::ios::binary | std::ios::trunc) << cipher->Encrypt(document.dump(2));
    const auto saved = Files(users);

    // A quit asked for as the start begins ends it at the next frame: the start's first steps wait a tenth of a second
    // apart, three times before the sign-in, so neither the sign-in nor the load may follow. The program is held
    // still from the moment its first line is seen until the signal is pending, so that only its own reaction counts
    // and not how quickly this test saw the line; a test too slow to hold it before the sign-in tries again.
    bool heldInTime = false;
    for (int attempt = 0; attempt < 3 && !heldInTime; ++attempt) {
        SCOPED_TRACE("attempt " + std::to_string(attempt));
        fs::path log = folder / ("early" + std::to_string(attempt) + ".log");
        pid_t starting = Spawn(args, log, environment);
        ASSERT_GT(starting, 0);
        ASSERT_TRUE(WaitFor(log, "Dravik ", std::chrono::seconds(180), std::chrono::milliseconds(1))) << ReadAll(log);
        kill(starting, SIGSTOP);
        std::string held = ReadAll(log);
        kill(starting, SIGTERM);
        kill(starting, SIGCONT);
        heldInTime = held.find("[Auth]") == std::string::npos;
        std::optional<int> status = Ended(starting, std::chrono::seconds(180));
        ASSERT_TRUE(status) << "still running three minutes after SIGTERM\n" << ReadAll(log);
        EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 0) << "status " << *status << "\n" << ReadAll(log);
        EXPECT_TRUE(Files(users) == saved) << "a save changed";
        if (!heldInTime) continue;
        for (const char* later : {"[Auth]", "Load UserData from", "The play session is running"})
            EXPECT_EQ(ReadAll(log).find(later), std::string::npos) << later << " after the quit\n" << ReadAll(log);
    }
    EXPECT_TRUE(heldInTime) << "the program was held only after its sign-in began, three times";

    // The sign-in runs behind the splash; the profile loads after it. Here too the program is held still once the
    // moment shows, and a test too slow to hold it before the play began tries again.
    for (const char* moment : {"[Auth]", "Load UserData from"}) {
        SCOPED_TRACE(moment);
        bool held = false;
        for (int attempt = 0; attempt < 3 && !held; ++attempt) {
            SCOPED_TRACE("attempt " + std::to_string(attempt));
            fs::path log =
                folder / (std::string(moment[0] == '[' ? "splash" : "load") + std::to_string(attempt) + ".log");
            pid_t starting = Spawn(args, log, environment);
            ASSERT_GT(starting, 0);
            ASSERT_TRUE(WaitFor(log, moment, std::chrono::seconds(180), std::chrono::milliseconds(2))) << ReadAll(log);
            kill(starting, SIGSTOP);
            held = ReadAll(log).find("The play session is running") == std::string::npos;
            kill(starting, SIGTERM);
            kill(starting, SIGCONT);
            std::optional<int> status = Ended(starting, std::chrono::seconds(180));
            ASSERT_TRUE(status) << "still running three minutes after SIGTERM\n" << ReadAll(log);
            EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 0) << "status " << *status << "\n"
                                                                         << ReadAll(log);
            EXPECT_EQ(ReadAll(log).find("Start-up failed"), std::string::npos) << "a quit is no failure\n"
                                                                               << ReadAll(log);
            EXPECT_TRUE(Files(users) == saved) << "a save changed";
            if (held) {
                EXPECT_EQ(ReadAll(log).find("The play session is running"), std::string::npos) << ReadAll(log);
            }
        }
        EXPECT_TRUE(held) << "the play began before the program was held, three times";
    }
}
