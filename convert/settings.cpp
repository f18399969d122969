#include "convert/settings.h"

BuildSnapshot AppSettings::current() const
{
    return {m_strPptPath,  m_nMovieWidth,   m_nMovieHeight,  m_nNavCorner,     m_nEffect,
            m_nEffectFrames, m_nEffectSound, m_clrArrow,     m_bShowPageCount, m_bShowNavButtons};
}

bool AppSettings::IsRebuildNeeded() const
{
    return !(current() == m_lastBuild);
}

void AppSettings::RememberLastBuild()
{
    m_lastBuild = current();
}

AppSettings MakeDefaultSettings(const std::string& workDir)
{
    AppSettings settings;
    settings.m_strWorkDir = workDir;
    return settings;
}
