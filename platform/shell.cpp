#include "platform/shell.h"

#include <spawn.h>
#include <sys/wait.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <thread>
#include <vector>

extern char** environ;

bool ShellOpen(const std::string& path, std::function<void()> failed)
{
    // A path that begins with "-" would read as an option.
    const std::string argument = !path.empty() && path[0] == '-' ? "./" + path : path;
    std::vector<char*> argv = {const_cast<char*>("xdg-open"), const_cast<char*>(argument.c_str()), nullptr};
    // The opener starts with no signals blocked, whatever this program blocks.
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    sigset_t noSignals;
    sigemptyset(&noSignals);
    posix_spawnattr_setsigmask(&attributes, &noSignals);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK);
    pid_t pid = -1;
    const int started = posix_spawnp(&pid, argv[0], nullptr, &attributes, argv.data(), environ);
    posix_spawnattr_destroy(&attributes);
    if (started != 0)
        return false;
    // The opener may run as long as the application it starts; reap it
    // whenever it ends so that it never lingers as a zombie.
    std::thread([pid, failed = std::move(failed)] {
        const auto started = std::chrono::steady_clock::now();
        int status = 0;
        pid_t ended;
        while ((ended = waitpid(pid, &status, 0)) < 0 && errno == EINTR) {
        }
        const bool gaveUp = ended == pid && !(WIFEXITED(status) && WEXITSTATUS(status) == 0);
        const bool soon = std::chrono::steady_clock::now() - started < std::chrono::seconds(kOpenerVerdictSeconds);
        if (failed && gaveUp && soon)
            failed();
    }).detach();
    return true;
}
