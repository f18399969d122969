/*
 * Starts programs with posix_spawnp in two ways. runProcess feeds the input and gathers both
 * outputs over pipes in one poll loop, and returns when the program has ended. BackgroundProcess
 * sends the outputs to temporary files, so that nobody has to drain a pipe while the program runs;
 * wait reaps it, and exitCode has an answer only after that. Both need an argv with at least the
 * program name.
 */
#include "tests/support/process.h"

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>

extern char** environ;

namespace {

// A test program may block the termination signals for its watcher thread;
// the programs it starts get the mask a program normally starts with.
struct OpenSignalMask {
    OpenSignalMask()
    {
        posix_spawnattr_init(&attributes);
        sigset_t none;
        sigemptyset(&none);
        posix_spawnattr_setsigmask(&attributes, &none);
        // Without this flag the empty set is ignored and the program inherits the caller's mask.
        posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK);
    }
    ~OpenSignalMask() { posix_spawnattr_destroy(&attributes); }
    OpenSignalMask(const OpenSignalMask&) = delete;
    OpenSignalMask& operator=(const OpenSignalMask&) = delete;

    posix_spawnattr_t attributes;
};

}  // namespace

ProcessResult runProcess(const std::vector<std::string>& argv, const std::string& input)
{
    ProcessResult result;
    int inPipe[2], outPipe[2], errPipe[2];
    // O_CLOEXEC keeps the pipe ends themselves out of the program; the copies made by dup2 on 0, 1
    // and 2 lose the flag and stay open. Otherwise the program would hold the writing end of its
    // own input and never see it end.
    if (pipe2(inPipe, O_CLOEXEC) || pipe2(outPipe, O_CLOEXEC) || pipe2(errPipe, O_CLOEXEC))
        return result;

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, inPipe[0], 0);
    posix_spawn_file_actions_adddup2(&actions, outPipe[1], 1);
    posix_spawn_file_actions_adddup2(&actions, errPipe[1], 2);

    // The pointers lead into the strings of argv, which must outlive the spawn; the list has to
    // end with a null pointer.
    std::vector<char*> args;
    for (const auto& a : argv)
        args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);

    pid_t pid = -1;
    const OpenSignalMask mask;
    const int rc = posix_spawnp(&pid, args[0], &actions, &mask.attributes, args.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    // Our copies of the program's ends must go, or the reads below would never come to an end of
    // file.
    close(inPipe[0]);
    close(outPipe[1]);
    close(errPipe[1]);
    if (rc != 0) {
        close(inPipe[1]);
        close(outPipe[0]);
        close(errPipe[0]);
        result.err = "cannot start " + argv[0];
        return result;
    }

    // Writing to a program that has closed its input would otherwise end the test program with
    // SIGPIPE; now write fails with EPIPE. The setting holds for the whole process and stays after
    // the return.
    std::signal(SIGPIPE, SIG_IGN);
    size_t written = 0;
    if (input.empty()) {
        close(inPipe[1]);
        inPipe[1] = -1;
    }
    // poll passes over a negative fd, so a finished stream is set to -1 and keeps its place, while
    // open counts those left: 3 with input, 2 without.
    pollfd fds[3] = {{outPipe[0], POLLIN, 0}, {errPipe[0], POLLIN, 0}, {inPipe[1], POLLOUT, 0}};
    int open = 2 + (inPipe[1] >= 0);
    while (open > 0) {
        // There is no time limit. The loop lasts until both outputs are closed by everyone who
        // holds them, which includes helpers the program leaves running.
        if (poll(fds, 3, -1) < 0) {
            if (errno == EINTR)
                continue;
            break;
        }
        for (int i = 0; i < 2; ++i) {
            // A closed and drained pipe may report POLLHUP without POLLIN; the read then returns 0
            // and the stream is retired.
            if (fds[i].fd >= 0 && (fds[i].revents & (POLLIN | POLLHUP))) {
                char buf[65536];
                const ssize_t n = read(fds[i].fd, buf, sizeof buf);
                if (n > 0) {
                    (i == 0 ? result.out : result.err).append(buf, size_t(n));
                } else {
                    close(fds[i].fd);
                    fds[i].fd = -1;
                    --open;
                }
            }
        }
        if (fds[2].fd >= 0 && (fds[2].revents & (POLLOUT | POLLERR | POLLHUP))) {
            const ssize_t n = write(fds[2].fd, input.data() + written, input.size() - written);
            if (n > 0)
                written += size_t(n);
            // Closing the pipe after the last byte gives the program its end of input. A failed
            // write just drops the rest, as a program need not read all of it.
            if (n <= 0 || written == input.size()) {
                close(fds[2].fd);
                fds[2].fd = -1;
                --open;
            }
        }
    }
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    // A program ended by SIGKILL gives exitCode -1 and signal 9; one that exits by itself gives
    // its code and signal 0.
    result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    result.signal = WIFSIGNALED(status) ? WTERMSIG(status) : 0;
    // Said where every failed check prints the output: a program ended by a
    // signal may have had no time to say anything itself.
    if (result.signal)
        result.err += std::string("[ended by signal ") + strsignal(result.signal) + "]\n";
    return result;
}

namespace {

std::string readText(const std::string& path)
{
    std::string text;
    if (std::FILE* f = std::fopen(path.c_str(), "rb")) {
        char buf[4096];
        size_t n;
        while ((n = std::fread(buf, 1, sizeof buf, f)) > 0)
            text.append(buf, n);
        std::fclose(f);
    }
    return text;
}

std::string outputFile(const char* what)
{
    const char* base = std::getenv("SLIDORA_TEST_TMP");
    std::string pattern = std::string(base && *base ? base : "/tmp") + "/" + what + "-XXXXXX";
    // mkstemp creates the file and puts its name into pattern. Only the name is needed, as the
    // program opens the file itself; if none can be made, the output goes to /dev/null and is
    // lost.
    const int fd = mkstemp(pattern.data());
    if (fd < 0)
        return "/dev/null";
    close(fd);
    return pattern;
}

}  // namespace

BackgroundProcess::BackgroundProcess(const std::vector<std::string>& argv)
    : m_outPath(outputFile("out")), m_errPath(outputFile("err"))
{
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, m_outPath.c_str(), O_WRONLY | O_TRUNC, 0);
    posix_spawn_file_actions_addopen(&actions, 2, m_errPath.c_str(), O_WRONLY | O_TRUNC, 0);
    std::vector<char*> args;
    for (const auto& a : argv)
        args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    pid_t pid = -1;
    const OpenSignalMask mask;
    if (posix_spawnp(&pid, args[0], &actions, &mask.attributes, args.data(), environ) == 0)
        m_pid = pid;
    posix_spawn_file_actions_destroy(&actions);
}

BackgroundProcess::~BackgroundProcess()
{
    // Only an unreaped process is killed, since the pid of a reaped one may already belong to
    // another. The waitpid leaves no zombie behind.
    if (m_pid > 0 && !m_reaped) {
        kill(m_pid, SIGKILL);
        waitpid(m_pid, &m_status, 0);
    }
    for (const auto& path : {m_outPath, m_errPath})
        if (path != "/dev/null")
            unlink(path.c_str());
}

// True once the program has ended, and at once if it never started; false when the time is up or
// waitpid fails. The time is counted in sleeps of 10 ms, so 0 looks once and 25 gives up at the
// fourth look, after about 30 ms.
bool BackgroundProcess::wait(int timeoutMs)
{
    if (m_pid <= 0)
        return true;
    for (int waited = 0; !m_reaped; waited += 10) {
        const pid_t r = waitpid(m_pid, &m_status, WNOHANG);
        if (r == m_pid) {
            m_reaped = true;
            break;
        }
        if (r < 0 && errno != EINTR)
            return false;
        if (waited >= timeoutMs)
            return false;
        usleep(10000);
    }
    return true;
}

int BackgroundProcess::exitCode() const
{
    // -1 also stands for a program not yet reaped by wait, or one ended by a signal.
    return m_reaped && WIFEXITED(m_status) ? WEXITSTATUS(m_status) : -1;
}

std::string BackgroundProcess::out() const
{
    // Reads the file afresh, so while the program runs this is what it has written so far.
    return readText(m_outPath);
}

std::string BackgroundProcess::err() const
{
    return readText(m_errPath);
}
