// What the settings sheet's tests share: a working folder laid out as the
// program's (the sample slides and the still picture in ImageTemp, copies of
// the transition sounds in "Effect Sound", which a test may replace), and a
// wait that runs the event loop.
#pragma once

#include "convert/settings.h"
#include "tests/support/temp_dir.h"
#include "tests/ui/event_loop.h"

#include <filesystem>
#include <functional>
#include <string>

class SettingsFolder {
public:
    SettingsFolder();
    // Puts the current directory back: the sheet changes it.
    ~SettingsFolder();

    bool ok() const { return m_bOk; }
    std::string file(const std::string& relative) const { return m_dir.file(relative); }

    AppSettings settings;  // the defaults, working in this folder

private:
    TempDir m_dir;
    std::filesystem::path m_previousCurrent;
    bool m_bOk = false;
};
