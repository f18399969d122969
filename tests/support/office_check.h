// Checks that the offices a test started are gone: process, process group
// and temporary folder.
#pragma once

#include <cstddef>
#include <sys/types.h>

bool processGone(pid_t pid);
bool groupGone(pid_t group);
// Every office started after the first `from` of this program's offices has
// ended and left no folder behind; at least one was started.
void expectNoOfficeLeft(size_t from);
// How many offices this program has started so far.
size_t officesStarted();
