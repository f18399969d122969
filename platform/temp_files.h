// Temporary files and folders with fresh names (prefix + six random
// characters), registered for removal on termination before they exist, so
// that a signal at any moment leaves nothing behind.
#pragma once

#include <string>

// Creates an empty file (mode 0666 less the umask) or a folder (mode 0700)
// in `folder`; its path, or "" with errno set. The owner removes it (or
// renames it away) and then calls ForgetTempPath.
std::string CreateTempFile(const std::string& folder, const std::string& prefix);
std::string CreateTempFolder(const std::string& folder, const std::string& prefix);

void ForgetTempPath(const std::string& path);

// $TMPDIR, or /tmp when it is unset or empty.
std::string TempRoot();
