/*
 * Fills a temporary folder from the program's data directory, builds the default effect movie
 * there last, and on destruction returns to the earlier current directory.
 */
#include "tests/ui/settings_fixture.h"

#include "convert/effect_preview.h"
#include "platform/data_dir.h"

namespace fs = std::filesystem;

SettingsFolder::SettingsFolder() : m_previousCurrent(fs::current_path())
{
    settings = makeDefaultSettings(m_dir.path().string());
    const fs::path data = dataDirectory();
    std::error_code ec;
    fs::create_directory(m_dir.path() / "ImageTemp", ec);
    fs::create_directory(m_dir.path() / "Effect Sound", ec);
    for (const char* name : {"a.jpg", "b.jpg"})
        fs::copy_file(data / "ImageTemp" / name, m_dir.path() / "ImageTemp" / name, ec);
    for (const char* name : {"1.wav", "2.wav", "3.wav", "4.wav"})
        fs::copy_file(data / "Effect Sound" / name, m_dir.path() / "Effect Sound" / name, ec);
    m_bOk = !ec && BuildDefaultEffectMovie(settings).ok();
}

SettingsFolder::~SettingsFolder()
{
    std::error_code ec;
    // Runs before m_dir is destroyed, so the process has left that folder; the error code avoids
    // throwing from a destructor.
    fs::current_path(m_previousCurrent, ec);
}
