// A stand-in for xdg-open: while it lives, a script of that name comes first
// on PATH and records the arguments of every run.
#pragma once

#include "tests/support/temp_dir.h"

#include <string>
#include <vector>

class FakeOpener {
public:
    FakeOpener();
    ~FakeOpener();
    FakeOpener(const FakeOpener&) = delete;
    FakeOpener& operator=(const FakeOpener&) = delete;

    // The arguments of the next run once it has finished; empty when no run
    // finished within the timeout.
    std::vector<std::string> nextArguments(int timeoutMs = 10000);

    const std::filesystem::path& dir() const { return m_dir.path(); }

private:
    TempDir m_dir;
    std::string m_log;
    std::string m_oldPath;
};
