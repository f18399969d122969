#include "tests/support/office_check.h"

#include "platform/office/office_process.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <filesystem>
#include <sstream>
#include <string>
#include <thread>

namespace fs = std::filesystem;

bool processGone(pid_t pid)
{
    return kill(pid, 0) != 0 && errno == ESRCH;
}

// The office led its own process group; nothing of the group may be left
// running. Helpers it started (gpg, for one) were handed to init when the
// group was killed and may linger as zombies until init reaps them: those are
// dead already.
bool groupGone(pid_t group)
{
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator("/proc", ec)) {
        const std::string name = entry.path().filename().string();
        if (name.find_first_not_of("0123456789") != std::string::npos)
            continue;
        // Plain reads: a process that ends meanwhile fails the read (ESRCH),
        // which a stream would turn into an exception.
        const int fd = open((entry.path() / "stat").c_str(), O_RDONLY | O_CLOEXEC);
        if (fd < 0)
            continue;
        char buffer[1024];
        const ssize_t n = read(fd, buffer, sizeof buffer);
        close(fd);
        if (n <= 0)
            continue;
        const std::string stat(buffer, size_t(n));
        const size_t end = stat.rfind(')');
        if (end == std::string::npos)
            continue;
        std::istringstream fields(stat.substr(end + 1));
        char state = 0;
        long parent = 0, pgrp = 0;
        fields >> state >> parent >> pgrp;
        if (pgrp == group && state != 'Z')
            return false;
    }
    return true;
}

void expectNoOfficeLeft(size_t from)
{
    const std::vector<OfficeInstanceRecord> started = officeInstancesStarted();
    ASSERT_GT(started.size(), from);
    for (size_t i = from; i < started.size(); ++i) {
        EXPECT_TRUE(processGone(started[i].pid)) << "office " << started[i].pid << " still running";
        EXPECT_TRUE(groupGone(started[i].pid)) << "process group " << started[i].pid << " still running";
        EXPECT_FALSE(fs::exists(started[i].folder)) << started[i].folder << " left behind";
    }
}

size_t officesStarted()
{
    return officeInstancesStarted().size();
}

namespace {

// The processes whose /proc/<pid>/<file>, a list of NUL-terminated strings, has `text`.
std::vector<pid_t> processesWhose(const char* file, const std::string& text)
{
    std::vector<pid_t> found;
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator("/proc", ec)) {
        const std::string name = entry.path().filename().string();
        if (name.find_first_not_of("0123456789") != std::string::npos)
            continue;
        // Read with plain calls: a process may end while it is read.
        std::string strings;
        const int fd = open((entry.path() / file).c_str(), O_RDONLY | O_CLOEXEC);
        if (fd < 0)
            continue;
        char buf[4096];
        for (ssize_t n; (n = read(fd, buf, sizeof buf)) > 0;)
            strings.append(buf, size_t(n));
        close(fd);
        if (strings.find(text) != std::string::npos)
            found.push_back(pid_t(std::stoi(name)));
    }
    return found;
}

}  // namespace

std::vector<pid_t> processesNaming(const std::string& text)
{
    return processesWhose("cmdline", text);
}

std::vector<pid_t> processesWithEnvironment(const std::string& entry)
{
    return processesWhose("environ", entry + '\0');
}

bool holdsOpen(pid_t pid, const std::string& path)
{
    std::error_code ec;
    const fs::path wanted = fs::weakly_canonical(path, ec);
    for (const auto& entry : fs::directory_iterator("/proc/" + std::to_string(pid) + "/fd", ec)) {
        std::error_code readEc;
        if (fs::read_symlink(entry.path(), readEc) == wanted)
            return true;
    }
    return false;
}

bool waitUntil(const std::function<bool()>& done, int timeoutMs)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (!done()) {
        if (std::chrono::steady_clock::now() >= deadline)
            return done();
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return true;
}
