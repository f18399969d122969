/*
 * Gives a dying process its last words on stderr. The signal handler writes the program name, the
 * signal and the call stack, then raises the signal again; the terminate handler writes one line
 * for an escaped exception and ends with a chosen status. The installers fill file-level state
 * that the handlers read later. A terminate without an exception goes to the previous handler,
 * else to abort, whose SIGABRT the signal handler reports once installed.
 */
#include "platform/crash_report.h"

#include "platform/exit_cleanup.h"

#include <execinfo.h>
#include <signal.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <new>

namespace {

// Borrowed from the caller of installCrashReport, not copied, so the text must last as long as the
// process.
const char* g_program = "";

void put(const char* text)
{
    // Only async-signal-safe calls from here on.
    ssize_t ignored = write(STDERR_FILENO, text, strlen(text));
    (void)ignored;
}

void report(int sig)
{
    put(g_program);
    put(": internal error (");
    put(sigabbrev_np(sig) ? sigabbrev_np(sig) : "signal");
    put("), call stack:\n");
    void* frames[64];
    backtrace_symbols_fd(frames, backtrace(frames, 64), STDERR_FILENO);
    // The default action, so that the exit status still names the signal.
    signal(sig, SIG_DFL);
    raise(sig);
}

struct EscapeReport {
    std::function<std::string(const EscapedException&)> words;
    std::string outOfMemoryLine;
    std::string unknownLine;
    int status = 1;
    std::terminate_handler previous = nullptr;
};

EscapeReport* g_escape = nullptr;

[[noreturn]] void escaped()
{
    const std::exception_ptr exception = std::current_exception();
    if (!exception) {
        if (g_escape->previous)
            g_escape->previous();
        std::abort();
    }
    const EscapeReport& report = *g_escape;
    const char* line = report.unknownLine.c_str();
    // Lives outside the try block because line may point into it until put has run.
    std::string made;
    try {
        const EscapedException described = describeException(exception);
        if (described.outOfMemory) {
            line = report.outOfMemoryLine.c_str();
        } else {
            made = report.words(described);
            line = made.c_str();
        }
    } catch (...) {
        // Making the words can itself throw, for want of memory for instance; this line was built
        // at installation.
        line = report.outOfMemoryLine.c_str();
    }
    put(line);
    put("\n");
    endAfterCleanup(report.status);
}

}  // namespace

EscapedException describeException(const std::exception_ptr& exception)
{
    EscapedException described;
    try {
        std::rethrow_exception(exception);
    } catch (const std::bad_alloc&) {
        described.outOfMemory = true;
    } catch (const std::exception& e) {
        described.what = e.what();
    } catch (...) {
    }
    return described;
}

void installEscapedExceptionReport(std::function<std::string(const EscapedException&)> words, int status)
{
    static EscapeReport report;
    report.outOfMemoryLine = words(EscapedException{true, ""});
    report.unknownLine = words(EscapedException{});
    report.words = std::move(words);
    report.status = status;
    report.previous = std::set_terminate(escaped);
    g_escape = &report;
}

void installCrashReport(const char* program)
{
    g_program = program;
    // The first backtrace loads the unwinder, which a signal handler must not.
    void* frame[1];
    backtrace(frame, 1);
    struct sigaction action {};
    action.sa_handler = report;
    sigemptyset(&action.sa_mask);
    // SA_NODEFER leaves the signal unblocked while report runs, so its raise takes effect at once;
    // SA_RESETHAND restores the default action on entry, so the same fault inside report ends the
    // process instead of recursing.
    action.sa_flags = SA_RESETHAND | SA_NODEFER;
    for (const int sig : {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT})
        sigaction(sig, &action, nullptr);
}
