// Watches files through inotify for any open or read of them, by any
// process: what a test needs to know that no byte of a file was read.
#pragma once

#include <map>
#include <string>
#include <vector>

class FileOpens {
public:
    explicit FileOpens(const std::vector<std::string>& files);
    ~FileOpens();
    FileOpens(const FileOpens&) = delete;
    FileOpens& operator=(const FileOpens&) = delete;

    bool ok() const { return m_fd >= 0 && m_watches.size() == m_files.size(); }
    // The opens and reads seen since the last call, per file (files not
    // touched are left out).
    std::map<std::string, int> take();

private:
    int m_fd = -1;
    std::vector<std::string> m_files;
    std::map<int, std::string> m_watches;
};
