/*
 * Gathers what a browser page must know about its movie from the settings the movie is built with.
 * The title and language are handed in, the title being the kind of name deckTitle makes from a
 * path. browserPageShowOf copies the stage and paging choices, places the arrows, and measures the
 * counter's characters only where the counter shifts the arrows.
 */
#include "convert/browser_page_show.h"

#include "convert/navigation.h"
#include "convert/page_counter.h"
#include "platform/device_context.h"

#include <filesystem>

std::string deckTitle(const std::string& presentationPath, const std::string& movieName)
{
    const std::string& named = presentationPath.empty() ? movieName : presentationPath;
    return std::filesystem::path(named).stem().string();
}

BrowserPageShow browserPageShowOf(const AppSettings& s, const std::string& title, const std::string& language)
{
    BrowserPageShow show;
    show.title = title;
    show.language = language;
    show.width = s.m_nMovieWidth;
    show.height = s.m_nMovieHeight;
    show.keyPaging = s.m_bKeyNavigation != 0;
    show.content = s.m_pageContent;
    show.arrows = s.m_bShowNavButtons != 0;
    const ArrowPosition at = arrowPositions(s.m_nNavCorner, s.m_nMovieWidth, s.m_nMovieHeight, 0);
    // The positions are in twips, 20 to a pixel, and the division drops the fraction: 250 becomes
    // 12.
    show.nextX = at.nextX / 20;
    show.nextY = at.nextY / 20;
    show.previousX = at.previousX / 20;
    show.previousY = at.previousY / 20;
    const bool leftCorner = s.m_nNavCorner == navTopLeft || s.m_nNavCorner == navBottomLeft;
    if (show.arrows && s.m_bShowPageCount && leftCorner) {
        DeviceContext dc;
        // Without a font the map stays empty, which reads as arrows that stay put.
        if (const std::optional<CounterFont> font = prepareCounterFont(dc))
            for (char c : std::string("0123456789/"))
                show.counterAdvances[c] = MeasureText(dc, font->description, std::string(1, c)).width;
    }
    return show;
}
