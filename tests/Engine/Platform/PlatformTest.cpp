#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <ctime>
#include <thread>

#include "Engine/Platform/DataFolder.h"
#include "Engine/Platform/FrameLimiter.h"
#include "Engine/Platform/Signals.h"
#include "Engine/Platform/Window.h"

namespace fs = std::filesystem;

namespace {

// Sets an environment variable for the length of a scope (or clears it), and puts the old value back.
class ScopedEnv {
public:
    ScopedEnv(const char* name, const char* value) : name(name) {
        if (const char* old = std::getenv(name)) previous = old;
        if (value)
            setenv(name, value, 1);
        else
            unsetenv(name);
    }
    ~ScopedEnv() {
        if (previous)
            setenv(name, previous->c_str(), 1);
        else
            unsetenv(name);
    }

private:
    const char* name;
    std::optional<std::string> previous;
};

fs::path TempFolder(const char* leaf) {
    fs::path folder = fs::temp_directory_path() / fmt::format("dravik-platform-{}-{}", leaf, ::getpid());
    fs::remove_all(folder);
    return folder;
}

}  // namespace

TEST(DataFolder, TheGivenFolderWinsThenXdgThenHome) {
    struct Case {
        const char* xdg;
        const char* home;
        std::optional<fs::path> given;
        fs::path expected;
    };
    const Case cases[] = {
        {"/x/data", "/home/p", fs::path("/given"), "/given"},
        {"/x/data", "/home/p", std::nullopt, "/x/data/Dravik"},
        {"relative/data", "/home/p", std::nullopt, "/home/p/.local/share/Dravik"},  // a relative value is ignored
        {nullptr, "/home/p", std::nullopt, "/home/p/.local/share/Dravik"},
        {"", "/home/p", std::nullopt, "/home/p/.local/share/Dravik"},
        {nullptr, nullptr, std::nullopt, ""},
    };
    for (const Case& c : cases) {
        ScopedEnv xdg("XDG_DATA_HOME", c.xdg);
        ScopedEnv home("HOME", c.home);
        EXPECT_EQ(DataFolder::Resolve(c.given), c.expected) << (c.xdg ? c.xdg : "(none)");
    }
}

TEST(DataFolder, ASecondLockOnTheSameFolderIsRefusedUntilTheFirstIsGone) {
    fs::path folder = TempFolder("lock") / "nested";
    std::string error;
    auto first = DataFolderLock::Acquire(folder, error);
    ASSERT_TRUE(first) << error;
    EXPECT_TRUE(fs::exists(folder / DataFolderLock::FileName));
    auto second = DataFolderLock::Acquire(folder, error);
    EXPECT_FALSE(second);
    EXPECT_NE(error.find("another copy of Dravik"), std::string::npos) << error;
    // Moving the lock keeps it held; destroying its last holder frees it.
    DataFolderLock moved = std::move(*first);
    first.reset();
    EXPECT_FALSE(DataFolderLock::Acquire(folder, error));
    { DataFolderLock gone = std::move(moved); }
    EXPECT_TRUE(DataFolderLock::Acquire(folder, error)) << error;
    EXPECT_FALSE(DataFolderLock::Acquire({}, error));
    fs::remove_all(folder.parent_path());
}

TEST(FrameLimiter, SleepsToEachDeadlineWithoutSpinning) {
    // The first frame has no deadline before it: its wait returns at once, however long the frame took.
    FrameLimiter slow(5);
    auto first = std::chrono::steady_clock::now();
    slow.Wait();
    EXPECT_LT(std::chrono::duration<double>(std::chrono::steady_clock::now() - first).count(), 0.1);

    // Ten frames after the one that sets the first deadline take at least ten periods from before that one, however
    // late this thread is woken.
    FrameLimiter limiter(100);
    std::clock_t cpuStart = std::clock();
    auto start = std::chrono::steady_clock::now();
    limiter.Wait();
    for (int i = 0; i < 10; ++i) limiter.Wait();
    double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    double cpu = double(std::clock() - cpuStart) / CLOCKS_PER_SEC;
    EXPECT_GE(wall, 0.095);
    EXPECT_LT(wall, 0.5);
    EXPECT_LT(cpu, wall * 0.3);  // asleep, not busy

    // A late frame does not make the next ones rush to catch up.
    // The late frame's wait starts the deadlines afresh from its own call, so the next frame comes a whole period
    // after the moment before that call.
    std::this_thread::sleep_for(std::chrono::milliseconds(60));
    auto late = std::chrono::steady_clock::now();
    limiter.Wait();
    limiter.Wait();
    double gap = std::chrono::duration<double>(std::chrono::steady_clock::now() - late).count();
    EXPECT_GE(gap, 0.01);
}

// A request cannot be taken back, so each signal goes to a process of its own, which exits with 0 when it was asked
// to quit.
TEST(Signals, TerminateInterruptAndHangUpEachAskToQuit) {
    for (int signal : {SIGTERM, SIGINT, SIGHUP}) {
        EXPECT_EXIT(
            {
                Signals::InstallQuitHandlers();
                bool before = Signals::QuitRequested();
                std::raise(signal);
                std::exit(!before && Signals::QuitRequested() ? 0 : 1);
            },
            testing::ExitedWithCode(0), "")
            << signal;
    }
}

TEST(Window, NoUsableVideoGivesOneLineAndNoWindow) {
    ScopedEnv driver("SDL_VIDEODRIVER", "no-such-driver");
    std::string error;
    auto window = Window::Open({"Dravik", {540, 960}, false}, error);
    EXPECT_FALSE(window);
    EXPECT_FALSE(error.empty());
    EXPECT_EQ(error.find('\n'), std::string::npos);
}

TEST(Window, WithoutADisplayItStillHasARealContextOfTheAskedSize) {
    std::string error;
    auto window = Window::Open({"Dravik", {320, 480}, true}, error);
    ASSERT_TRUE(window) << error;
    EXPECT_EQ(window->Size(), Vec2i(320, 480));
    EXPECT_EQ(window->DrawableSize(), Vec2i(320, 480));
    std::vector<PlatformEvent> events;
    window->PollEvents(events);
    EXPECT_FALSE(window->CloseRequested());
    // A signal asks the window to close, in a process of its own since the request stays.
    EXPECT_EXIT(
        {
            Signals::InstallQuitHandlers();
            std::raise(SIGTERM);
            window->PollEvents(events);
            std::exit(window->CloseRequested() && std::holds_alternative<WindowEvent>(events.back()) ? 0 : 1);
        },
        testing::ExitedWithCode(0), "");
}
