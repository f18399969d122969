/*
 * The constructor notes the current directory and fills the temporary folder. The destructor goes
 * back first; `m_dir` is destroyed only after its body, so the folder is no longer the current one
 * by then.
 */
#include "work_folder.h"

#include "platform/data_dir.h"

#include <fstream>

namespace fs = std::filesystem;

TestWorkFolder::TestWorkFolder(bool withSamples)
{
    std::error_code ec;
    m_previousCurrent = fs::current_path(ec);
    const fs::path data = dataDirectory();
    fs::create_directories(m_dir.path() / "ImageTemp");
    if (withSamples) {
        fs::copy_file(data / "ImageTemp/a.jpg", m_dir.path() / "ImageTemp/a.jpg");
        fs::copy_file(data / "ImageTemp/b.jpg", m_dir.path() / "ImageTemp/b.jpg");
    }
    // A link, unlike the copied pictures: writing below it would change the data folder itself.
    fs::create_directory_symlink(data / "Effect Sound", m_dir.path() / "Effect Sound");
}

TestWorkFolder::~TestWorkFolder()
{
    // With an error code a vanished directory is ignored; an exception leaving a destructor would
    // end the program.
    std::error_code ec;
    fs::current_path(m_previousCurrent, ec);
}

std::string TestWorkFolder::presentation(const std::string& name) const
{
    const fs::path folder = m_dir.path() / "decks";
    fs::create_directories(folder);
    std::ofstream(folder / name) << "a presentation the recording server plays";
    return (folder / name).string();
}
