// Temporary files and folders with fresh names (prefix, the pid of this run
// and six random characters), registered for removal on termination before
// they exist, so that a signal at any moment leaves nothing behind. Each is
// held under an flock(2) for as long as this run owns it: a run killed by
// SIGKILL leaves names whose pid is gone and whose lock nobody holds, which
// the next run removes (RemoveLeftoversOfKilledRuns).
#pragma once

#include <sys/types.h>

#include <string>

// Creates an empty file (mode 0666 less the umask) or a folder (mode 0700)
// in `folder`; its path, or "" with errno set. The owner removes it (or
// renames it away) and then calls ForgetTempPath.
std::string CreateTempFile(const std::string& folder, const std::string& prefix);
std::string CreateTempFolder(const std::string& folder, const std::string& prefix);

void ForgetTempPath(const std::string& path);

// The hidden temporary name a staged file of `fileName` gets beside it, up
// to the random part: short whatever the name's length, so any name the
// file system takes for the file itself works.
std::string StagedFilePrefix(const std::string& fileName);

// Removes what runs of this user that were killed left in `folder`: our
// temporary names whose pid no longer lives and whose lock is free. Returns
// how many were removed. Another live run's files are never touched.
int RemoveLeftoversOfKilledRuns(const std::string& folder);

// The pid recorded in one of our temporary names, or 0 when it is not one.
pid_t TempNameOwner(const std::string& name);

// $TMPDIR, or /tmp when it is unset or empty.
std::string TempRoot();
