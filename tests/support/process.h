// Runs a program with an argument vector (no shell) and collects its output.
#pragma once

#include <string>
#include <vector>

struct ProcessResult {
    int exitCode = -1;  // -1 when the program could not be started or was killed
    int signal = 0;     // the signal that ended it, when one did
    std::string out;
    std::string err;
};

ProcessResult runProcess(const std::vector<std::string>& argv, const std::string& input = "");

// A program started in the background with its output collected in files,
// for tests that run programs side by side or signal one while it works.
class BackgroundProcess {
public:
    explicit BackgroundProcess(const std::vector<std::string>& argv);
    // Kills the program if it still runs, and reaps it.
    ~BackgroundProcess();
    BackgroundProcess(const BackgroundProcess&) = delete;
    BackgroundProcess& operator=(const BackgroundProcess&) = delete;

    int pid() const { return m_pid; }
    // Waits up to timeoutMs for the end; false on timeout. Then status()
    // is the wait status (WIFEXITED, WIFSIGNALED...).
    bool wait(int timeoutMs);
    int status() const { return m_status; }
    // 0.. when it exited, -1 when it was ended by a signal or still runs.
    int exitCode() const;
    std::string out() const;
    std::string err() const;

private:
    int m_pid = -1;
    bool m_reaped = false;
    int m_status = 0;
    std::string m_outPath;
    std::string m_errPath;
};
