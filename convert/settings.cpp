/*
 * Starts a settings record from its defaults plus a working folder.
 */
#include "convert/settings.h"

AppSettings makeDefaultSettings(const std::string& workDir)
{
    AppSettings settings;
    settings.m_strWorkDir = workDir;
    return settings;
}
