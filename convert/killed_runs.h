// What runs of this user killed by SIGKILL left behind, removed by the next
// run of either program: a killed run had no chance to remove its own.
// Found by the pid in their names, which no longer lives, and by the lock
// nobody holds (platform/temp_files.h); another live run's are never touched.
#pragma once

#include <string>

// Their working and office folders in TMPDIR and their offices' pipes.
void RemoveTempFilesOfKilledRuns();
// Their hidden staged movies and pages in an output folder.
void RemoveStagedFilesOfKilledRuns(const std::string& folder);
