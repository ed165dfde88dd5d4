// The real program on an X server: it opens under Xvfb and plays, a second copy on the same data folder is turned
// away, and SIGTERM ends it as closing the window does, with the progress written.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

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

// Waits up to a limit for the text to appear in the file.
bool WaitFor(const fs::path& file, const std::string& text, std::chrono::seconds limit = std::chrono::seconds(30)) {
    auto end = std::chrono::steady_clock::now() + limit;
    while (std::chrono::steady_clock::now() < end) {
        if (ReadAll(file).find(text) != std::string::npos) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return false;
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
    std::string display = ":" + std::to_string(50 + getpid() % 400);
    pid_t server = Spawn({"Xvfb", display, "-screen", "0", "720x1280x24", "-nolisten", "tcp"}, folder / "xvfb.log");
    ASSERT_GT(server, 0);
    std::string socket = "/tmp/.X11-unix/X" + display.substr(1);
    for (int i = 0; i < 100 && !fs::exists(socket); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(50));

    fs::path program = fs::read_symlink("/proc/self/exe").parent_path() / "dravik";
    std::vector<std::string> args{
        program.string(), "--data-dir", (folder / "data").string(), "--assets", AssetPaths::DefaultRoot().string(),
        "--window",       "540x960"};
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
    kill(server, SIGTERM);
    waitpid(server, nullptr, 0);
}
