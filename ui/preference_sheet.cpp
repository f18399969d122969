/*
 * Runs the settings dialog and copies what its pages hold into the caller's settings after OK. The
 * slide count and image go in before the dialog runs, because the sheet hands them to the screen
 * page when it builds that page on showing.
 */
#include "ui/preference_sheet.h"

#include "ui/desktop_words.h"
#include "ui/preference_sheet_dlg.h"

bool RunPreferenceSheet(QWidget* parent, AppSettings& settings, int32_t slideCount, const CImage* screenImage)
{
    CPreferenceSheet sheet(DesktopWords(Word::appSettingsTitle), settings, parent);
    sheet.m_nSlideCount = slideCount;
    sheet.m_pScreenImage = screenImage;
    if (sheet.exec() != QDialog::Accepted)
        return false;

    const CScreenSettingPage& screen = sheet.m_pageScreen;
    settings.m_nNavCorner = screen.m_nCorner;
    settings.m_bShowNavButtons = screen.m_bShowNavButtons;
    settings.m_bShowPageCount = screen.m_bShowPageCount;
    settings.m_clrArrow = screen.m_clrArrow;
    settings.m_bKeyNavigation = screen.m_bKeyNavigation;
    // The transition values only when that page was shown during this run.
    const CConvertEffectPage& effect = sheet.m_pageEffect;
    if (effect.m_bVisited) {
        settings.m_nEffectFrames = effect.m_nEffectFrames;
        settings.m_nEffectSound = effect.m_nEffectSound;
        settings.m_nEffect = effect.m_nEffect;
        settings.m_pagePlayer = effect.m_pagePlayer;
        settings.m_bSkipHidden = effect.m_bSkipHidden;
        settings.m_bBuildSteps = effect.m_bBuildSteps;
    }
    // The sheet's accept has already refused a size out of range, so both texts give allowed
    // numbers here.
    settings.m_nMovieWidth = SizeTextValue(screen.m_strWidth);
    settings.m_nMovieHeight = SizeTextValue(screen.m_strHeight);
    return true;
}
