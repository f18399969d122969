// The desktop shell's "open" verb.
#pragma once

#include <string>

// Opens a file with the user's preferred application (xdg-open), without
// waiting for it. The path is handed over as one argument, never through a
// shell. False when the opener could not be started.
bool ShellOpen(const std::string& path);
