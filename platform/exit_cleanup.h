// What a program must undo however it ends: temporary files and folders to
// remove, and the process groups of helper programs it started. Once
// InstallTerminationCleanup has run, SIGINT, SIGTERM and SIGHUP undo all of
// them and end the program as the signal itself would have.
#pragma once

#include <sys/types.h>

#include <string>

// False once a termination has begun: the caller must not create the path.
bool RegisterCleanupPath(const std::string& path);
// The path was removed or renamed by its owner.
void ForgetCleanupPath(const std::string& path);

// A process group to end with SIGKILL; its leader is our child.
void RegisterCleanupGroup(pid_t group);
void ForgetCleanupGroup(pid_t group);

// Blocks the termination signals in this thread and in every thread started
// after it (call it first thing in main), and starts the thread that waits
// for them. Children started through our spawning code get an open mask.
void InstallTerminationCleanup();
