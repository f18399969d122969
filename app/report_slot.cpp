/*
 * One mutex covers the path, the report and the written flag, so a write sees the pair from a
 * single keep call.
 */
#include "app/report_slot.h"

void ReportSlot::keep(const std::optional<std::string>& path, const RunReport& report)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_path = path;
    m_report = report;
}

bool ReportSlot::writeOnce(const std::function<void(const std::string& path, const RunReport& kept)>& write)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_written)
        return false;
    // Set before the write and even without a path, so a later call returns false.
    m_written = true;
    if (m_path)
        write(*m_path, m_report);
    return true;
}
