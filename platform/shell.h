// The desktop shell's "open" verb.
#pragma once

#include <functional>
#include <string>

// Opens a file or folder with the user's preferred application (xdg-open),
// without waiting for it. The path is handed over as one argument, never
// through a shell. False when the opener could not be started. An opener
// that starts but gives up (no application found, or one that could not
// start) ends with a failure status: `failed`, when given, is then called,
// on a thread of its own. An opener still running after kOpenerVerdictSeconds
// runs the application itself, which has started.
bool ShellOpen(const std::string& path, std::function<void()> failed = {});

inline constexpr int kOpenerVerdictSeconds = 10;
