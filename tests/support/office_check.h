// Checks that the offices a test started are gone: process, process group
// and temporary folder.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <sys/types.h>
#include <vector>

bool processGone(pid_t pid);
bool groupGone(pid_t group);
// Every office started after the first `from` of this program's offices has
// ended and left no folder behind; at least one was started.
void expectNoOfficeLeft(size_t from);
// How many offices this program has started so far.
size_t officesStarted();

// The processes whose command line names `text`: the offices started with a
// profile below a folder. A process that has ended has no command line.
std::vector<pid_t> processesNaming(const std::string& text);
// The processes whose environment ends an entry with `entry` ("NAME=value"):
// a program started with a unique one, and every process it started.
std::vector<pid_t> processesWithEnvironment(const std::string& entry);
// Whether process pid holds the file at path open.
bool holdsOpen(pid_t pid, const std::string& path);
// Polls every 10 ms until done() or timeoutMs have passed; done()'s last answer.
bool waitUntil(const std::function<bool()>& done, int timeoutMs);
