// Plays a movie in Ruffle inside headless Chromium (tests/peers/ruffle-run-loosened.mjs)
// and hands back what the steps saw. Steps are the harness's own arguments:
// {"--wait", "500", "--click", "600,450", "--until-pixel", "10,10,0000ff,3000",
//  "--pixel", "10,10", "--shot", "/tmp/a.png"}; coordinates are stage pixels.
#pragma once

#include <optional>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

struct Rgb {
    int r = 0;
    int g = 0;
    int b = 0;
    bool operator==(const Rgb&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Rgb& c);

// Each channel within the tolerance: anti-aliasing and colour conversion
// keep rendered colours from being exact.
bool nearColor(const Rgb& a, const Rgb& b, int tolerance = 24);

struct RufflePixel {
    int step = 0;  // 1-based position of the step among all steps
    int x = 0;
    int y = 0;
    Rgb rgb;
    bool reached = true;        // for --until-pixel: the colour appeared in time
    int count = -1;             // for --count: pixels of the colour in the rectangle
    int ms = -1;                // for --until-pixel: how long it waited; for --key-latency: from the
                                // press to the colour on the stage, measured in the page
    std::optional<Rgb> before;  // for --key-latency: the colour seen last before the press
};

// What a page's --state step saw.
struct PageState {
    int step = 0;
    std::vector<std::string> audio;     // the state of each audio context the page made
    bool fullscreen = false;            // document.fullscreenElement was set
    std::vector<std::string> overlays;  // Ruffle's visible overlays (play button, error panel, ...)
    std::string touchAction;            // the player's CSS touch-action: what a finger may do to the page
};

// What a page showed from its first paint on (--loading).
struct PageLoading {
    int firstPaintMs = -1;      // the browser's first contentful paint, from the navigation's start
    std::string title;          // document.title then
    std::string titleShown;     // the deck's name on screen then, empty if none
    bool barShown = false;      // the progress bar on screen then
    bool stillLoading = false;  // the page did not yet say slide 1 was up
    std::vector<int> values;    // the bar's values seen until then, -1 for "working" without one
    int doneMs = -1;            // when the page said slide 1 was up
};

// The page's announced slide number (--announced).
struct PageAnnouncement {
    int step = 0;
    std::string text;
    std::string live;  // the element's aria-live
};

// One axe-core finding (--axe).
struct AxeFinding {
    std::string id;
    std::string impact;  // minor, moderate, serious, critical
    std::vector<std::string> nodes;
};

// The deck's words on the page (--content): the address, the announced
// slide and its text, the notes panel, and how the show's region is named.
struct PageContentLook {
    int step = 0;
    std::string address;    // location.hash
    std::string announced;  // "3 / 5"
    std::string slideText;
    bool notesShown = false;
    std::vector<std::string> notes;  // the panel's paragraphs
    std::vector<int> playerBox;      // left, top, right, bottom (CSS pixels); empty when not shown
    std::vector<int> notesBox;
    std::string showRole;
    std::string showName;
    std::string showNameFrom;  // "accessibility" (the browser's tree) or "aria" (the attributes)
};

// The presenter window (--presenter, --presenter-key).
struct PresenterLook {
    int step = 0;
    std::string title;
    std::string count;
    std::string clock;
    std::vector<std::string> current;
    std::vector<std::string> notes;
    std::vector<std::string> next;
};

// --until-slide
struct SlideWait {
    int step = 0;
    int number = 0;
    bool reached = false;
};

// The addresses other tabs were opened at by then, and the show's own (--tabs).
struct PageTabs {
    int step = 0;
    std::vector<std::string> opened;
    std::string show;
    std::string asked;  // the windows the page asked for (JSON: url, and whether one was given)
};

struct RuffleRun {
    bool ran = false;                 // the harness ran and played (or tried to play) the movie
    bool ok = false;                  // loaded, and Ruffle logged no warning or error
    std::string log;                  // Ruffle's complaints, or why the harness failed
    std::vector<RufflePixel> pixels;  // one per --pixel, --until-pixel and --count step, in order
    int playerWidth = 0;              // runRufflePage: the player's box on the page, pixels
    int playerHeight = 0;
    std::vector<PageState> states;  // one per --state step (pages only)
    std::optional<PageLoading> loading;
    std::vector<PageAnnouncement> announced;
    std::vector<std::vector<AxeFinding>> axe;  // one list per --axe step
    std::vector<PageContentLook> content;
    std::vector<PresenterLook> presenter;
    std::vector<SlideWait> slides;
    std::vector<PageTabs> tabs;  // one per --tabs step
};

RuffleRun runRuffle(const std::string& swf, const std::vector<std::string>& steps);

// A published page opened as a first-time visitor's browser opens it
// (tests/peers/page-play.mjs): browser "chromium" or "firefox"; the folder
// served on 127.0.0.1 (runServedPage) or the page opened from a file: URL
// (runFilePage); the window the movie's size, so that steps' coordinates are
// stage pixels. Steps as above, plus {"--key", "PageDown"}, {"--state"} and
// {"--key-latency", "PageDown,10,10,0000c8,3000"} (a pixel line with ms and before).
RuffleRun runServedPage(const std::string& browser, const std::string& folder, const std::string& page, int width,
                        int height, const std::vector<std::string>& steps);
RuffleRun runFilePage(const std::string& browser, const std::string& pagePath, int width, int height,
                      const std::vector<std::string>& steps);

// A page visit with more of a visitor's circumstances: a phone (device
// "phone": touch, its viewport and pixels, in place of width x height), a
// slow line (throttle bytes a second, served pages only), and the look at
// the page from its first paint (loading). Steps also take {"--tap", "X,Y"},
// {"--swipe", "X1,Y1,X2,Y2"}, {"--announced"}, {"--axe"} and {"--tabs", "MS"}.
struct PageVisit {
    PageVisit() = default;
    PageVisit(std::string browser, std::string folder, std::string page, int width = 0, int height = 0)
        : browser(std::move(browser)),
          folder(std::move(folder)),
          page(std::move(page)),
          width(width),
          height(height)
    {
    }
    std::string browser = "chromium";
    std::string folder;  // served: the folder and the page in it
    std::string page;    // or, with folder empty, the page's file
    int width = 0;
    int height = 0;
    std::string device;
    int throttle = 0;
    bool loading = false;
    std::string hash;  // "#3": the page opened at that address
};
RuffleRun runPage(const PageVisit& visit, const std::vector<std::string>& steps);
