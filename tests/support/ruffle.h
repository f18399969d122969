// Plays a movie in Ruffle inside headless Chromium (tests/peers/ruffle-run-loosened.mjs)
// and hands back what the steps saw. Steps are the harness's own arguments:
// {"--wait", "500", "--click", "600,450", "--until-pixel", "10,10,0000ff,3000",
//  "--pixel", "10,10", "--shot", "/tmp/a.png"}; coordinates are stage pixels.
#pragma once

#include <optional>
#include <ostream>
#include <string>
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
    int step = 0;          // 1-based position of the step among all steps
    int x = 0;
    int y = 0;
    Rgb rgb;
    bool reached = true;   // for --until-pixel: the colour appeared in time
    int count = -1;        // for --count: pixels of the colour in the rectangle
    int ms = -1;           // for --until-pixel: how long it waited; for --key-latency: from the
                           // press to the colour on the stage, measured in the page
    std::optional<Rgb> before;  // for --key-latency: the colour seen last before the press
};

// What a page's --state step saw.
struct PageState {
    int step = 0;
    std::vector<std::string> audio;     // the state of each audio context the page made
    bool fullscreen = false;            // document.fullscreenElement was set
    std::vector<std::string> overlays;  // Ruffle's visible overlays (play button, error panel, ...)
};

struct RuffleRun {
    bool ran = false;      // the harness ran and played (or tried to play) the movie
    bool ok = false;       // loaded, and Ruffle logged no warning or error
    std::string log;       // Ruffle's complaints, or why the harness failed
    std::vector<RufflePixel> pixels;  // one per --pixel, --until-pixel and --count step, in order
    int playerWidth = 0;   // runRufflePage: the player's box on the page, pixels
    int playerHeight = 0;
    std::vector<PageState> states;    // one per --state step (pages only)
};

RuffleRun runRuffle(const std::string& swf, const std::vector<std::string>& steps);

// A published page opened as a first-time visitor's browser opens it
// (tests/peers/page-play.mjs): browser "chromium" or "firefox"; the folder
// served on 127.0.0.1 (runServedPage) or the page opened from a file: URL
// (runFilePage); the window the movie's size, so that steps' coordinates are
// stage pixels. Steps as above, plus {"--key", "PageDown"}, {"--state"} and
// {"--key-latency", "PageDown,10,10,0000c8,3000"} (a pixel line with ms and before).
RuffleRun runServedPage(const std::string& browser, const std::string& folder, const std::string& page,
                        int width, int height, const std::vector<std::string>& steps);
RuffleRun runFilePage(const std::string& browser, const std::string& pagePath, int width, int height,
                      const std::vector<std::string>& steps);
