/*
 * Builds the folder in the constructor and takes it away in the destructor; a failed step leaves
 * the path empty, which is how both ok() and the destructor know there is nothing to use or
 * remove.
 */
#include "app/work_folder.h"

#include "platform/data_dir.h"
#include "platform/temp_files.h"

#include <cerrno>
#include <cstring>
#include <filesystem>

namespace fs = std::filesystem;

WorkFolder::WorkFolder()
{
    const std::string root = tempRoot();
    m_path = createTempFolder(root, "slidora-");
    if (m_path.empty()) {
        m_error = makeFault(FaultKind::workFolder, root, errno);
        return;
    }
    std::error_code ec;
    fs::create_directory(imageTemp(), ec);
    const fs::path sounds = effectSoundFolder(dataDirectory());
    if (!ec && fs::is_directory(sounds))
        fs::create_directory_symlink(sounds, effectSoundFolder(m_path), ec);
    if (ec) {
        // The fault is made first, because remove_all overwrites ec and the path is cleared
        // afterwards.
        m_error = makeFault(FaultKind::workFolder, m_path, ec.value());
        fs::remove_all(m_path, ec);
        forgetTempPath(m_path);
        m_path.clear();
    }
}

WorkFolder::~WorkFolder()
{
    std::error_code ec;
    if (!m_path.empty()) {
        fs::remove_all(m_path, ec);
        forgetTempPath(m_path);
    }
}
