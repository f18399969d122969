// The run's report as far as it is known, for a termination signal to write
// from the watcher thread while the program's thread goes on. The report is
// written once: by the run's own end or by the signal, whichever comes first.
#pragma once

#include "app/run_report.h"

#include <functional>
#include <mutex>
#include <optional>
#include <string>

class ReportSlot {
public:
    // What the report says so far, once --report has been read.
    void keep(const std::optional<std::string>& path, const RunReport& report);

    // Calls write with the path and the report kept, under the slot's lock,
    // unless the report has been written already (or is being written):
    // then false. Nothing and true when no report is asked for.
    bool writeOnce(const std::function<void(const std::string& path, const RunReport& kept)>& write);

private:
    std::mutex m_mutex;
    std::optional<std::string> m_path;
    RunReport m_report;
    bool m_written = false;
};
