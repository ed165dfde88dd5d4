/*
 * Runs a child program with its input and output tied to /dev/null and its error stream captured
 * through a pipe. The order is fixed: spawn, close the parent's write end, drain the pipe, then
 * reap the child and turn its status into a result.
 */
#include "Bake/Process.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

extern char** environ;

ProcessResult RunProcess(const std::vector<std::string>& arguments) {
    ProcessResult result;
    if (arguments.empty()) return {-1, "nothing to run"};
    std::vector<char*> argv;
    argv.reserve(arguments.size() + 1);
    // These pointers borrow from `arguments`, which must stay unchanged until the spawn returns.
    for (auto& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);

    int pipeEnds[2];
    // Close-on-exec keeps both pipe ends out of the child; the copy made by dup2 on its standard
    // error lacks the flag and survives.
    if (pipe2(pipeEnds, O_CLOEXEC) != 0) return {-1, std::strerror(errno)};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], STDERR_FILENO);
    pid_t pid = 0;
    int failed = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    // While the parent held a write end, read would not report end of file and the loop below
    // would hang.
    close(pipeEnds[1]);
    if (failed != 0) {
        close(pipeEnds[0]);
        return {-1, std::string("cannot start ") + arguments[0] + ": " + std::strerror(failed)};
    }
    // Read to the end before waiting, so that a talkative program cannot block on a full pipe.
    char chunk[4096];
    ssize_t got = 0;
    while ((got = read(pipeEnds[0], chunk, sizeof chunk)) != 0) {
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) break;
        // Past the limit the text is dropped but reading goes on, so the child can still finish
        // writing.
        if (result.errorText.size() < 65536) result.errorText.append(chunk, static_cast<size_t>(got));
    }
    close(pipeEnds[0]);
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    if (WIFSIGNALED(status)) result.errorText += std::string("killed by signal ") + std::to_string(WTERMSIG(status));
    return result;
}
