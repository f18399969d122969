// Temporary files and folders with fresh names (prefix, the pid of this run
// and sixteen random letters and digits), registered for removal on
// termination and written into this run's record before they exist
// (platform/exit_cleanup.h): a signal at any moment leaves nothing behind,
// and what a run killed by SIGKILL made is removed by the next run, by its
// record (platform/run_record.h). A name alone never makes a file ours.
#pragma once

#include <string>

// Creates an empty file (mode 0666 less the umask) or a folder (mode 0700)
// in `folder`; its path, or "" with errno set. The owner removes it (or
// renames it away) and then calls forgetTempPath.
std::string createTempFile(const std::string& folder, const std::string& prefix);
std::string createTempFolder(const std::string& folder, const std::string& prefix);

void forgetTempPath(const std::string& path);

// The hidden temporary name a staged file of `fileName` gets beside it, up
// to the pid and the random part: short whatever the name's length, so any
// name the file system takes for the file itself works.
std::string stagedFilePrefix(const std::string& fileName);

// Sixteen random letters and digits.
std::string randomNamePart();

// $TMPDIR, or /tmp when it is unset or empty.
std::string tempRoot();
