// One soffice.bin process of our own: its own process group, a fresh user
// profile and TMPDIR in a private temporary folder, a unique pipe name, and
// the umask 077, so that only this user can reach its pipe. The process,
// the folder and the office's two sockets in /tmp are gone when stop()
// returns or the object dies.
// The profile starts empty, or as a copy of a profile template.
#pragma once

#include <sys/types.h>

#include <memory>
#include <mutex>
#include <string>
#include <vector>

class OfficeProcess {
public:
    // Creates the folders, copies profileTemplate (a complete profile folder;
    // empty for none) into the private profile and starts the program;
    // nullptr and error when it cannot. A template that cannot be copied
    // leaves the profile empty.
    static std::unique_ptr<OfficeProcess> start(const std::string& program, const std::string& profileTemplate,
                                                std::string& error);
    ~OfficeProcess();
    OfficeProcess(const OfficeProcess&) = delete;
    OfficeProcess& operator=(const OfficeProcess&) = delete;

    pid_t pid() const { return m_pid; }
    const std::string& pipeName() const { return m_pipeName; }
    // The pipe's socket, which only this user may connect to; removed by stop().
    const std::string& pipePath() const { return m_pipePath; }
    // The office's single-instance socket, named after its profile; removed
    // by stop() too, should the office not have removed it.
    const std::string& instanceSocketPath() const { return m_instanceSocket; }
    // The private user profile, copied or made by the office.
    const std::string& profileDir() const { return m_profileDir; }

    // False once the process has exited; exitCode then holds its status
    // (-1 for a signal). The process is not reaped, so its group stays ours.
    bool running(int& exitCode) const;
    // Starts the program again, as a fresh profile needs: its first run only
    // creates the profile and exits with code 81.
    bool restart(std::string& error);
    // Waits up to ms for the process to exit; true when it exited with code 0.
    // The process stays unreaped, as with running().
    bool exitsCleanly(int ms) const;
    // Waits up to ms for the process to exit; true when it has.
    bool endsWithin(int ms) const { return waitForExit(ms); }
    // Waits up to graceMs for the process to exit, kills what is left of its
    // group, reaps it and removes the temporary folder.
    void stop(int graceMs);
    // Kills the process group at once, from any thread; the owner still
    // stops the process. A process already reaped is left alone, so a
    // reused pid is never signalled.
    void kill();

private:
    OfficeProcess() = default;
    bool spawn(std::string& error);
    bool waitForExit(int ms) const;
    void reap();

    std::string m_program;
    std::string m_rootDir;
    std::string m_profileDir;
    std::string m_profileUrl;
    std::string m_tmpDir;
    std::string m_pipeName;
    std::string m_pipePath;
    std::string m_instanceSocket;
    pid_t m_pid = -1;
    // Held while m_pid changes and while it is signalled from another thread.
    mutable std::mutex m_pidMutex;
};

// Every office process this program started, with its temporary folder, so
// that the tests can see that none of them survives.
struct OfficeInstanceRecord {
    pid_t pid;
    std::string folder;
};
std::vector<OfficeInstanceRecord> officeInstancesStarted();
