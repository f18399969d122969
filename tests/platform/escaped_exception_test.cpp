// An exception that nothing catches, in a child process of the test's own:
// one line of the program's words on stderr, the program's failure status
// instead of an abort, and the registered paths removed as on a signal.
#include "platform/crash_report.h"
#include "platform/exit_cleanup.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <new>
#include <stdexcept>
#include <thread>

namespace fs = std::filesystem;

namespace {

void throwReason()
{
    throw std::runtime_error("a reason");
}

// The exception can't pass the noexcept boundary, so the runtime calls std::terminate even on the
// main thread, where a handler further up could otherwise have caught it.
void throwThrough() noexcept
{
    throwReason();
}

TEST(EscapedException, IsOneLineAndTheFailureStatus)
{
    struct Case {
        const char* what;
        std::function<void()> escape;
        const char* line;
    };
    // An exception that leaves a thread's function ends in std::terminate, with no caller above to
    // catch it, so join never returns.
    const Case cases[] = {
        {"from a thread", [] { std::thread([] { throw std::runtime_error("a reason"); }).join(); },
         "prog: failed (a reason)\n"},
        {"out of memory in a thread", [] { std::thread([] { throw std::bad_alloc(); }).join(); },
         "prog: out of memory\n"},
        {"through a noexcept function", [] { throwThrough(); }, "prog: failed (a reason)\n"},
        {"of no standard type", [] { std::thread([] { throw 7; }).join(); }, "prog: failed\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        const fs::path registered = dir.path() / "working";
        fs::create_directory(registered);
        int err[2];
        ASSERT_EQ(pipe(err), 0);
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            // Standard error is moved to the pipe before the handlers are installed, so whatever
            // they write reaches the parent.
            dup2(err[1], STDERR_FILENO);
            close(err[0]);
            installCrashReport("prog");
            installEscapedExceptionReport(
                [](const EscapedException& e) {
                    // The words are returned without a newline, while the expected lines end in
                    // one: the report adds it. An exception of no standard type has an empty
                    // `what` and gets no brackets.
                    return e.outOfMemory ? std::string("prog: out of memory")
                                         : "prog: failed" + (e.what.empty() ? "" : " (" + e.what + ")");
                },
                3);
            registerCleanupPath(registered.string(), CleanupKind::tree);
            c.escape();
            // Reached only if the exception did not end the process; status 0 then fails the check
            // for 3.
            _exit(0);
        }
        // While the parent held this end open, the read loop would never see the end of the pipe.
        close(err[1]);
        std::string said;
        char buffer[512];
        // The pipe is drained before the wait, so a child with much to say can't block on a full
        // pipe.
        for (ssize_t n; (n = read(err[0], buffer, sizeof buffer)) > 0;)
            said.append(buffer, size_t(n));
        close(err[0]);
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << WTERMSIG(status) << ": " << said;
        EXPECT_EQ(WEXITSTATUS(status), 3);
        EXPECT_EQ(said, c.line);
        EXPECT_FALSE(fs::exists(registered));
    }
}

}  // namespace
