// What runs of this user killed by SIGKILL left behind, removed by the next
// run of either program: a killed run had no chance to remove its own.
// Only what a dead run's record names is removed (platform/run_record.h):
// its working and office folders in TMPDIR, its hidden staged files beside
// an output or in a published player folder, its offices' sockets in /tmp,
// and a desktop program's working files. A live run's are never touched,
// and nothing is taken for ours by its name.
#pragma once

void removeLeftoversOfKilledRuns();
