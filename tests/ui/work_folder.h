// A working folder for one test of the program: the installed working files
// of the build's data folder ("ImageTemp/a.jpg", "b.jpg", "Effect Sound/")
// below a fresh temporary folder. The current directory, which the program
// changes, is put back afterwards.
#pragma once

#include "convert/settings.h"
#include "tests/support/temp_dir.h"

#include <filesystem>
#include <string>

class TestWorkFolder {
public:
    // Without the sample pictures when `withSamples` is false.
    explicit TestWorkFolder(bool withSamples = true);
    ~TestWorkFolder();
    TestWorkFolder(const TestWorkFolder&) = delete;
    TestWorkFolder& operator=(const TestWorkFolder&) = delete;

    std::string path() const { return m_dir.path().string(); }
    std::string file(const std::string& relative) const { return path() + relative; }
    bool exists(const std::string& relative) const { return std::filesystem::exists(file(relative)); }
    // A non-empty stand-in for a presentation file, which the recording
    // server plays; its full path.
    std::string presentation(const std::string& name) const;
    AppSettings settings() const { return makeDefaultSettings(path()); }

private:
    TempDir m_dir;
    std::filesystem::path m_previousCurrent;
};
