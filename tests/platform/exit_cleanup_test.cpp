// The termination watcher and a program's hook, in a child process of the
// test's own: the program is asked first and given its grace; a program
// that stays held, or a second signal, is ended from the watcher, which
// removes the registered paths and has the hook remove the program's files;
// a program that took its hook away ends itself, and a later signal is the
// watcher's alone.
#include "platform/exit_cleanup.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;

namespace {

enum class Program { staysHeld, signalledAgain, endsItsRun };

struct HookCase {
    const char* name;
    Program program;
    int graceMs;
    bool killedByTheSignal;  // the first signal's own end
    bool filesRemoved;       // the hook's removeFiles ran
    long atLeastMs, atMostMs;
};

// The child's side: one byte to `report` when ready ('s'), when asked ('r'),
// and when it has taken its hook away ('e'); then it waits for its end.
[[noreturn]] void runProgram(const HookCase& c, const fs::path& dir, int report)
{
    installTerminationCleanup();
    int asked[2];
    if (pipe(asked) != 0)
        _exit(2);
    fs::create_directory(dir / "registered");
    registerCleanupPath((dir / "registered").string(), CleanupKind::tree);
    TerminationHook hook;
    hook.request = [&](int) { [[maybe_unused]] const ssize_t n = write(asked[1], "r", 1); };
    hook.removeFiles = [&] { fs::remove(dir / "working"); };
    hook.graceMs = c.graceMs;
    setTerminationHook(hook);
    [[maybe_unused]] ssize_t n = write(report, "s", 1);
    char byte = 0;
    n = read(asked[0], &byte, 1);
    n = write(report, "r", 1);
    if (c.program == Program::endsItsRun) {
        removeTerminationHook();
        n = write(report, "e", 1);
    }
    for (;;)
        pause();
}

char readReport(int fd)
{
    pollfd ready{fd, POLLIN, 0};
    char byte = 0;
    if (poll(&ready, 1, 10000) != 1 || read(fd, &byte, 1) != 1)
        return 0;
    return byte;
}

TEST(TerminationHook, TheProgramIsAskedFirstAndEndedFromTheWatcherWhenItCannot)
{
    const HookCase cases[] = {
        {"stays held", Program::staysHeld, 400, true, true, 400, 5000},
        {"signalled again", Program::signalledAgain, 20000, true, true, 0, 5000},
        {"ends its run", Program::endsItsRun, 400, false, false, 0, 0},
    };
    for (const HookCase& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        std::ofstream(dir.file("working")) << "the program's own";
        int report[2];
        ASSERT_EQ(pipe(report), 0);
        const pid_t child = fork();
        if (child == 0) {
            close(report[0]);
            runProgram(c, dir.path(), report[1]);
        }
        close(report[1]);
        ASSERT_EQ(readReport(report[0]), 's');

        const auto start = std::chrono::steady_clock::now();
        kill(child, SIGTERM);
        EXPECT_EQ(readReport(report[0]), 'r') << "the program was not asked";
        if (c.program == Program::signalledAgain)
            kill(child, SIGTERM);
        if (c.program == Program::endsItsRun) {
            EXPECT_EQ(readReport(report[0]), 'e');
            // Left to end itself, beyond the grace.
            usleep(c.graceMs * 2 * 1000);
            int status = 0;
            EXPECT_EQ(waitpid(child, &status, WNOHANG), 0) << "ended by the watcher";
            EXPECT_TRUE(fs::exists(dir.file("registered")));
            // The next signal finds no hook.
            kill(child, SIGHUP);
        }
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        close(report[0]);
        const long tookMs =
            long(std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start)
                     .count());

        const int expected = c.killedByTheSignal ? SIGTERM : SIGHUP;
        EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == expected) << "status " << status;
        EXPECT_FALSE(fs::exists(dir.file("registered")));
        EXPECT_EQ(!fs::exists(dir.file("working")), c.filesRemoved);
        if (c.atMostMs > 0) {
            EXPECT_GE(tookMs, c.atLeastMs);
            EXPECT_LE(tookMs, c.atMostMs);
        }
    }
}

}  // namespace
