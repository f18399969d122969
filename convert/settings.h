// The one settings record of a run: what a slide-show build depends on, the
// working folder, the fixed thumbnail rectangles and the last-build snapshot.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

enum EffectCode : int32_t {
    effectSlideFromLeft = 1,
    effectSlideFromRight = 2,
    effectSlideFromTop = 3,
    effectSlideFromBottom = 4,
    effectOverlap = 5,
    effectNone = 6,
    effectDeck = 7,  // each slide's own transition, mapped to the nearest of 1..6
};

enum NavCorner : int32_t {
    navTopLeft = 1,
    navTopRight = 2,
    navBottomLeft = 3,
    navBottomRight = 4,
};

enum EffectSoundCode : int32_t {
    effectSound1 = 1,
    effectSound2 = 2,
    effectSound3 = 3,
    effectSound4 = 4,
    effectSoundNone = 5,
};

// What plays the movie: the browser's Flash plug-in (the classic page, which
// no current browser plays); the Ruffle player from the folder
// kRufflePageFolder next to the page (for a web server: browsers run Ruffle on
// no page opened from the file system that fetches its files); or the Ruffle
// player and the movie carried inside the page itself, which plays anywhere.
enum class PagePlayer { plugin, ruffle, inlined };

struct PageContent;

struct SettingsRect {
    int32_t left, top, right, bottom;
    int32_t width() const { return right - left; }
    int32_t height() const { return bottom - top; }
};

// The presentation path and every value a slide-show build depends on: a
// field added here counts for the rebuild check without further code.
struct BuildValues {
    std::string m_strPptPath;
    int32_t m_nMovieWidth = 640;
    int32_t m_nMovieHeight = 480;
    int32_t m_nNavCorner = navBottomRight;
    int32_t m_nEffect = effectNone;
    int32_t m_nEffectFrames = 10;
    int32_t m_nEffectSound = effectSoundNone;
    uint32_t m_clrArrow = 0x000000FF;  // 0x00BBGGRR
    int32_t m_bShowPageCount = 1;
    int32_t m_bShowNavButtons = 1;
    // Paging from the keyboard and presenter remotes (PageDown, PageUp,
    // arrows, Home, End, ...) too, with every press counted: presses during a
    // transition end it, and a slide without a transition effect shows at
    // once. Off, the movie is the classic one.
    int32_t m_bKeyNavigation = 1;
    // The presentation's own show: slides that move on by themselves after
    // their time (and its endless setting), hidden slides left out, the last
    // slide going on to the first.
    int32_t m_bUseTimings = 0;
    int32_t m_bSkipHidden = 0;
    int32_t m_bLoop = 0;
    // The page written beside the movie: the pages for today's browsers get
    // denser slide bitmaps (slide_density.h), so it counts for a rebuild.
    PagePlayer m_pagePlayer = PagePlayer::inlined;
    // A slide's clicks that reveal its shapes one after another become a
    // resting frame each; off, every slide is shown whole at once.
    int32_t m_bBuildSteps = 1;
    // Links to web addresses open them; off (--no-links), they are left out.
    int32_t m_bWebLinks = 1;

    bool operator==(const BuildValues& other) const = default;
};

// The build values (a base, so that they read as the record's own fields),
// the working folder, the fixed thumbnail rectangles and the values of the
// last build.
struct AppSettings : BuildValues {
    int32_t m_nMaxSlideCount = 0;
    std::string m_strWorkDir;
    double m_dAspectWH = 4.0 / 3.0;
    double m_dAspectHW = 0.75;
    SettingsRect m_rcScreenThumb = {8, 12, 170, 124};
    SettingsRect m_rcMainThumb = {17, 72, 409, 325};
    // Empty until the first build, so that the first one always happens.
    std::optional<BuildValues> m_lastBuild;
    // The deck's language (BCP 47) as the export found it, for the page; not
    // part of the build.
    std::string m_strDeckLanguage;
    // The words of the slides shown (page_content.h) as the export read
    // them, for the page; not part of the build.
    std::shared_ptr<const PageContent> m_pageContent;
    // A page is written with the movie (the command line's --no-html writes
    // none): only then are the slides' words read. Not part of the build.
    bool m_bWritesPage = true;
    // The speaker notes go on the page with the slides' words (the command
    // line's --no-notes leaves them off). Not part of the build.
    bool m_bSpeakerNotes = true;

    // The build values are compared whole with the last build's.
    bool IsRebuildNeeded() const { return !m_lastBuild || !(buildValues() == *m_lastBuild); }
    void RememberLastBuild() { m_lastBuild = buildValues(); }
    const BuildValues& buildValues() const { return *this; }

    // m_strWorkDir followed by a fixed relative name such as "/ImageTemp/Slide1.jpg".
    std::string workPath(const std::string& relative) const { return m_strWorkDir + relative; }
};

// A working folder's settings with every other field at its default.
AppSettings makeDefaultSettings(const std::string& workDir);
