// A private working folder for one command-line conversion: "ImageTemp" for
// the slides and the installed sound folder beside it. Removed on destruction.
#pragma once

#include "convert/work_files.h"
#include "platform/fault.h"

#include <string>

class WorkFolder {
public:
    WorkFolder();
    ~WorkFolder();
    WorkFolder(const WorkFolder&) = delete;
    WorkFolder& operator=(const WorkFolder&) = delete;

    bool ok() const { return !m_path.empty(); }
    const Fault& error() const { return m_error; }
    const std::string& path() const { return m_path; }
    std::string imageTemp() const { return imageTempFolder(m_path); }

private:
    std::string m_path;
    Fault m_error;
};
