// What a program must undo however it ends: temporary files and folders to
// remove, and the process groups of helper programs it started. Once
// installTerminationCleanup has run, SIGINT, SIGTERM and SIGHUP undo all of
// them and end the program as the signal itself would have; a SIGKILL is
// undone by the next run, from the record the paths are written into.
#pragma once

#include <sys/types.h>

#include <functional>
#include <string>

enum class CleanupKind {
    tree,    // a folder of ours with a fresh name: removed with all it holds
    file,    // a file of ours with a fresh name
    socket,  // the socket of an office of ours
    // A folder of ours under a name of the user's kind (the published
    // player's folder): removed only while empty, so whatever another run
    // staged or published in it meanwhile keeps it. Never in the record.
    emptyFolder,
};

// Registered before the path is made. Every kind but emptyFolder is also
// written into this run's record (platform/run_record.h), from which the
// next run removes it should this one be killed outright. False once a
// termination has begun: the caller must not create the path.
bool registerCleanupPath(const std::string& path, CleanupKind kind);
// The path was removed or renamed by its owner.
void forgetCleanupPath(const std::string& path);

// A process group to end with SIGKILL; its leader is our child.
void registerCleanupGroup(pid_t group);
void forgetCleanupGroup(pid_t group);

// Undoes all of the above as a termination signal would, then ends the
// program with `status`: for a program that cannot go on.
[[noreturn]] void endAfterCleanup(int status);

// Blocks the termination signals in this thread and in every thread started
// after it (call it first thing in main), and starts the thread that waits
// for them. Children started through our spawning code get an open mask.
void installTerminationCleanup();

// A program with an event loop of its own (the desktop program) ends a run
// its own way: closing its windows deletes its files. On a signal the
// watcher thread calls `request`, which must only hand the signal to the
// program's thread, and gives the program `graceMs` to take the hook away
// (removeTerminationHook), which says it has ended its run. A second signal,
// or a program whose thread stays held (a synchronous job, a hung office),
// ends the run from the watcher instead: the process groups killed, the
// paths removed, then `removeFiles`, and the signal's own end. Both
// functions run on the watcher thread under the registry's lock, so they
// may not call the functions above.
struct TerminationHook {
    std::function<void(int signal)> request;
    std::function<void()> removeFiles;
    int graceMs = 3000;
};

// What a program ended by a termination signal still tells (the command
// line's report): called once on the watcher thread, before the process
// groups are killed and the paths removed, while the program's threads go
// on, so it may register and create files as usual. Not called for a run
// the program ends through its hook. One at a time; empty removes it.
void setTerminationReport(std::function<void(int signal)> report);

// One hook at a time: a second replaces the first.
void setTerminationHook(TerminationHook hook);
void removeTerminationHook();
