/*
 * Runs of the script and the test meet in a single log file: the script writes it, and
 * nextArguments polls for it, reads it and deletes it.
 */
#include "tests/support/fake_opener.h"

#include <sys/stat.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <thread>

FakeOpener::FakeOpener()
{
    m_log = m_dir.file("argv");
    const std::string script = m_dir.file("xdg-open");
    // Arguments NUL-separated; the log appears whole, by rename.
    std::ofstream(script) << "#!/bin/sh\n"
                             "for a in \"$@\"; do printf '%s\\0' \"$a\"; done > \"$FAKE_OPEN_LOG.part\"\n"
                             "mv \"$FAKE_OPEN_LOG.part\" \"$FAKE_OPEN_LOG\"\n";
    chmod(script.c_str(), 0755);
    const char* path = std::getenv("PATH");
    m_oldPath = path ? path : "";
    setenv("PATH", (m_dir.path().string() + ":" + m_oldPath).c_str(), 1);
    setenv("FAKE_OPEN_LOG", m_log.c_str(), 1);
}

FakeOpener::~FakeOpener()
{
    setenv("PATH", m_oldPath.c_str(), 1);
    unsetenv("FAKE_OPEN_LOG");
}

std::vector<std::string> FakeOpener::nextArguments(int timeoutMs)
{
    std::vector<std::string> args;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (!std::filesystem::exists(m_log) && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    std::ifstream in(m_log, std::ios::binary);
    std::string arg;
    // A NUL ends each argument, so empty arguments and ones with line breaks survive; a run
    // without arguments gives an empty list, as a timeout does.
    while (std::getline(in, arg, '\0'))
        args.push_back(arg);
    // Without the removal the next call would return these same arguments at once instead of
    // waiting for a new run.
    std::error_code ec;
    std::filesystem::remove(m_log, ec);
    return args;
}
