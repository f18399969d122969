#include "platform/office/office_process.h"

#include "platform/exit_cleanup.h"
#include "platform/temp_files.h"
#include "platform/url.h"

#include <rtl/digest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <thread>

extern char** environ;

const char* const kOfficeMallocTunables = "GLIBC_TUNABLES=glibc.malloc.top_pad=67108864";

namespace {

struct StartLog {
    std::mutex mutex;
    std::vector<OfficeInstanceRecord> records;
};

StartLog& startLog()
{
    static StartLog log;
    return log;
}

void recordStart(OfficeInstanceRecord record)
{
    std::lock_guard<std::mutex> lock(startLog().mutex);
    startLog().records.push_back(std::move(record));
}

std::string makeTempRoot()
{
    return createTempFolder(tempRoot(), "slidora-office-");
}

std::string uniquePipeName(const std::string& root)
{
    static std::atomic<int> counter{0};
    // The folder name is unique on this machine while the folder exists.
    const std::string suffix = root.substr(root.rfind('-') + 1);
    return "slidora-" + std::to_string(getpid()) + "-" + std::to_string(++counter) + "-" + suffix;
}

// Where the office puts the socket of a named pipe: a folder of the system's,
// whatever TMPDIR says, as the UNO runtime chooses it.
std::string pipeFolder()
{
    return access("/tmp", W_OK) == 0 ? "/tmp" : "/var/tmp";
}

std::string pipeFilePrefix()
{
    return "OSL_PIPE_" + std::to_string(geteuid()) + "_";
}

// The file URL of a folder as the office writes it itself: the real path,
// with every byte escaped but letters, digits and -._~!$&'()*+,:=@/. The
// office names its single-instance socket after a hash of this form of its
// profile's URL, so given in this form the name is known before it starts.
std::string officeFileUrl(const std::string& path)
{
    return "file://" + percentEncodeKeeping(path, "-._~!$&'()*+,:=@/");
}

// /tmp/OSL_PIPE_<uid>_SingleOfficeIPC_<hash>: the office's single-instance
// socket, named after the MD5 of the profile URL's UTF-16 code units, each
// byte in hex without leading zeros. A graceful quit removes it, a kill
// does not.
std::string singleInstanceSocket(const std::string& profileUrl)
{
    std::string units;
    for (const char c : profileUrl) {
        units += c;  // the URL is ASCII: the high byte is zero
        units += '\0';
    }
    sal_uInt8 digest[RTL_DIGEST_LENGTH_MD5] = {};
    if (rtl_digest_MD5(units.data(), sal_uInt32(units.size()), digest, sizeof digest) != rtl_Digest_E_None)
        return {};
    std::string hash;
    char byte[3];
    for (const sal_uInt8 b : digest) {
        std::snprintf(byte, sizeof byte, "%x", unsigned(b));
        hash += byte;
    }
    return pipeFolder() + "/" + pipeFilePrefix() + "SingleOfficeIPC_" + hash;
}

// Removes the office's sockets once it is gone; registered until then.
void removeSocket(std::string& path)
{
    if (path.empty())
        return;
    unlink(path.c_str());
    forgetCleanupPath(path);
    path.clear();
}

}  // namespace

std::vector<OfficeInstanceRecord> officeInstancesStarted()
{
    std::lock_guard<std::mutex> lock(startLog().mutex);
    return startLog().records;
}

std::unique_ptr<OfficeProcess> OfficeProcess::start(const std::string& program, const std::string& profileTemplate,
                                                    std::string& error)
{
    std::unique_ptr<OfficeProcess> process(new OfficeProcess);
    process->m_program = program;
    process->m_rootDir = makeTempRoot();
    if (process->m_rootDir.empty()) {
        error = std::string("cannot create a temporary folder: ") + std::strerror(errno);
        return nullptr;
    }
    // The real path, as the office resolves it, for the socket's name.
    char* real = realpath(process->m_rootDir.c_str(), nullptr);
    if (!real) {
        error = "cannot resolve " + process->m_rootDir + ": " + std::strerror(errno);
        return nullptr;
    }
    process->m_profileDir = std::string(real) + "/profile";
    std::free(real);
    process->m_profileUrl = officeFileUrl(process->m_profileDir);
    process->m_tmpDir = process->m_rootDir + "/tmp";
    std::error_code ec;
    std::filesystem::create_directory(process->m_tmpDir, ec);
    if (ec) {
        error = "cannot create " + process->m_tmpDir + ": " + ec.message();
        return nullptr;  // the destructor removes the folder
    }
    // A template that cannot be copied whole leaves an empty profile, which
    // the office fills itself.
    if (!profileTemplate.empty()) {
        std::filesystem::copy(profileTemplate, process->m_profileDir, std::filesystem::copy_options::recursive, ec);
        if (ec)
            std::filesystem::remove_all(process->m_profileDir, ec);
    }
    process->m_pipeName = uniquePipeName(process->m_rootDir);
    process->m_pipePath = pipeFolder() + "/" + pipeFilePrefix() + process->m_pipeName;
    // The office leaves both sockets behind when it is killed.
    if (!registerCleanupPath(process->m_pipePath, CleanupKind::socket)) {
        process->m_pipePath.clear();
        error = "the program is ending";
        return nullptr;
    }
    process->m_instanceSocket = singleInstanceSocket(process->m_profileUrl);
    if (!process->m_instanceSocket.empty() &&
        !registerCleanupPath(process->m_instanceSocket, CleanupKind::socket)) {
        process->m_instanceSocket.clear();
        error = "the program is ending";
        return nullptr;
    }
    if (!process->spawn(error))
        return nullptr;
    return process;
}

bool OfficeProcess::spawn(std::string& error)
{
    // Everything the child needs is prepared before fork: after it, only
    // async-signal-safe calls.
    const std::vector<std::string> args = {
        m_program,
        "--headless",
        "--invisible",
        "--nologo",
        "--nodefault",
        "--norestore",
        "--nolockcheck",
        "--nofirststartwizard",
        "-env:UserInstallation=" + m_profileUrl,
        "--accept=pipe,name=" + m_pipeName + ";urp;StarOffice.ComponentContext",
    };
    std::vector<char*> argv;
    for (const auto& a : args)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);

    std::vector<std::string> env;
    bool ownTunables = false;
    for (char** e = environ; *e; ++e) {
        if (std::strncmp(*e, "TMPDIR=", 7) != 0)
            env.emplace_back(*e);
        ownTunables = ownTunables || std::strncmp(*e, "GLIBC_TUNABLES=", 15) == 0;
    }
    env.push_back("TMPDIR=" + m_tmpDir);
    // Every slide the office renders takes and gives back tens of megabytes;
    // with the allocator's default it hands them to the system and faults
    // them in afresh each time, a fifth of a slide's cost. A user's own
    // allocator settings win.
    if (!ownTunables)
        env.push_back(kOfficeMallocTunables);
    std::vector<char*> envp;
    for (auto& e : env)
        envp.push_back(e.data());
    envp.push_back(nullptr);

    const std::string logPath = m_rootDir + "/office.log";
    const int log = open(logPath.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
    const int null = open("/dev/null", O_RDONLY | O_CLOEXEC);
    if (log < 0 || null < 0) {
        error = std::string("cannot open the office log: ") + std::strerror(errno);
        if (log >= 0)
            close(log);
        if (null >= 0)
            close(null);
        return false;
    }
    const pid_t parent = getpid();
    sigset_t noSignals;
    sigemptyset(&noSignals);
    const pid_t pid = fork();
    if (pid == 0) {
        setpgid(0, 0);
        prctl(PR_SET_PDEATHSIG, SIGKILL);
        if (getppid() != parent)
            _exit(127);
        // Our termination signals may be blocked for a watcher thread; the
        // office gets the mask a program normally starts with.
        sigprocmask(SIG_SETMASK, &noSignals, nullptr);
        // The UNO pipe's socket, and every file the office makes, are the
        // user's alone: anyone who may connect to the pipe drives the office.
        umask(077);
        dup2(null, 0);
        dup2(log, 1);
        dup2(log, 2);
        execve(argv[0], argv.data(), envp.data());
        _exit(127);
    }
    close(log);
    close(null);
    if (pid < 0) {
        error = std::string("cannot start the office: ") + std::strerror(errno);
        return false;
    }
    setpgid(pid, pid);  // also from here, so the group exists before we may signal it
    registerCleanupGroup(pid);
    {
        std::lock_guard<std::mutex> lock(m_pidMutex);
        m_pid = pid;
    }
    recordStart({pid, m_rootDir});
    return true;
}

bool OfficeProcess::running(int& exitCode) const
{
    if (m_pid <= 0)
        return false;
    siginfo_t info{};
    if (waitid(P_PID, id_t(m_pid), &info, WEXITED | WNOHANG | WNOWAIT) != 0)
        return false;
    if (info.si_pid == 0)
        return true;
    exitCode = info.si_code == CLD_EXITED ? info.si_status : -1;
    return false;
}

bool OfficeProcess::restart(std::string& error)
{
    killpg(m_pid, SIGKILL);
    reap();
    // The same profile, the same socket name: none of the first one's is left.
    if (!m_instanceSocket.empty())
        unlink(m_instanceSocket.c_str());
    return spawn(error);
}

bool OfficeProcess::exitsCleanly(int ms) const
{
    if (!waitForExit(ms))
        return false;
    int exitCode = -1;
    return !running(exitCode) && exitCode == 0;
}

bool OfficeProcess::waitForExit(int ms) const
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    int exitCode = 0;
    while (running(exitCode)) {
        if (std::chrono::steady_clock::now() >= deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
}

void OfficeProcess::reap()
{
    // Every caller has killed the group first, so the wait is short; the
    // lock keeps kill() from signalling the pid once it may be reused.
    std::lock_guard<std::mutex> lock(m_pidMutex);
    if (m_pid <= 0)
        return;
    int status = 0;
    while (waitpid(m_pid, &status, 0) < 0 && errno == EINTR) {
    }
    forgetCleanupGroup(m_pid);
    m_pid = -1;
}

void OfficeProcess::kill()
{
    std::lock_guard<std::mutex> lock(m_pidMutex);
    if (m_pid > 0)
        killpg(m_pid, SIGKILL);
}

void OfficeProcess::stop(int graceMs)
{
    if (m_pid > 0) {
        waitForExit(graceMs);
        // The leader is not reaped yet, so the group id is still ours to kill.
        killpg(m_pid, SIGKILL);
        reap();
    }
    // Only now that the office is gone: it cannot make them again.
    removeSocket(m_pipePath);
    removeSocket(m_instanceSocket);
    if (!m_rootDir.empty()) {
        std::error_code ec;
        std::filesystem::remove_all(m_rootDir, ec);
        forgetTempPath(m_rootDir);
        m_rootDir.clear();
    }
}

OfficeProcess::~OfficeProcess()
{
    stop(0);
}
