#include "app/work_folder.h"

#include "platform/data_dir.h"

#include <cstdlib>
#include <filesystem>
#include <vector>

namespace fs = std::filesystem;

WorkFolder::WorkFolder()
{
    const char* tmp = std::getenv("TMPDIR");
    std::string pattern = (fs::path(tmp && *tmp ? tmp : "/tmp") / "slidora-XXXXXX").string();
    std::vector<char> buf(pattern.begin(), pattern.end());
    buf.push_back('\0');
    if (!mkdtemp(buf.data())) {
        m_error = "cannot create a temporary working folder in " + fs::path(pattern).parent_path().string();
        return;
    }
    m_path = buf.data();
    std::error_code ec;
    fs::create_directory(imageTemp(), ec);
    const fs::path sounds = fs::path(DataDirectory()) / "Effect Sound";
    if (!ec && fs::is_directory(sounds))
        fs::create_directory_symlink(sounds, fs::path(m_path) / "Effect Sound", ec);
    if (ec) {
        m_error = "cannot prepare the working folder " + m_path + ": " + ec.message();
        fs::remove_all(m_path, ec);
        m_path.clear();
    }
}

WorkFolder::~WorkFolder()
{
    std::error_code ec;
    if (!m_path.empty())
        fs::remove_all(m_path, ec);
}
