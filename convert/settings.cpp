#include "convert/settings.h"

AppSettings MakeDefaultSettings(const std::string& workDir)
{
    AppSettings settings;
    settings.m_strWorkDir = workDir;
    return settings;
}
