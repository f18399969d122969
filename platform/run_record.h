// The record of what one run has made and not yet removed or handed over:
// a file of the user's own (runs/run-XXXX below the user's cache folder),
// written line by line before each thing is made and held under an
// flock(2) while the run lives. A run killed by SIGKILL leaves its record
// unlocked, and the next run removes exactly what it names: nothing is ever
// taken for ours by its name alone.
#pragma once

#include <sys/types.h>

#include <string>

enum class MadeKind {
    tree,    // a folder of ours, removed with all it holds
    file,    // a regular file
    socket,  // a socket an office of ours listened on
};

class RunRecord {
public:
    // Creates a record in `folder` (made private to this user when missing)
    // and locks it; see ok(). Nothing is written where others may write.
    explicit RunRecord(const std::string& folder);
    // Closes the record: the lock goes with it, the file stays.
    ~RunRecord();
    RunRecord(const RunRecord&) = delete;
    RunRecord& operator=(const RunRecord&) = delete;

    bool ok() const { return m_fd >= 0; }
    // False in a child forked after the record was made: the record is its
    // parent's, which the child's writes or its end must not touch.
    bool ownedHere() const;
    const std::string& path() const { return m_path; }

    // Before `path` is made: what it will be. Its folder must exist.
    void add(MadeKind kind, const std::string& path);
    // `path` was removed or renamed away by its owner.
    void forget(const std::string& path);
    // The run ends with nothing left: the record goes.
    void remove();

private:
    void append(const std::string& line);

    std::string m_path;
    int m_fd = -1;
    pid_t m_owner = -1;
};

// Removes what the runs of this user recorded in `folder` and left when they
// were killed: only a path one of them recorded, still of the kind
// recorded, owned by this user, in the very folder (device and inode) it was
// made in, and a socket only once no office listens on it. A live run's
// record is locked and left alone; so is a record another run is working
// through. Returns how many things were removed.
int removeLeftoversOfDeadRuns(const std::string& folder);

// <cache>/runs: where both programs keep their records.
std::string defaultRunRecordFolder();
