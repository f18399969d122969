#include "platform/crash_report.h"

#include <execinfo.h>
#include <signal.h>
#include <unistd.h>

#include <cstring>
#include <initializer_list>

namespace {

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

}  // namespace

void InstallCrashReport(const char* program)
{
    g_program = program;
    // The first backtrace loads the unwinder, which a signal handler must not.
    void* frame[1];
    backtrace(frame, 1);
    struct sigaction action {};
    action.sa_handler = report;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESETHAND | SA_NODEFER;
    for (const int sig : {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT})
        sigaction(sig, &action, nullptr);
}
