// Plays a movie in Ruffle inside headless Chromium (tests/peers/ruffle-run.mjs)
// and hands back what the steps saw. Steps are the harness's own arguments:
// {"--wait", "500", "--click", "600,450", "--until-pixel", "10,10,0000ff,3000",
//  "--pixel", "10,10", "--shot", "/tmp/a.png"}; coordinates are stage pixels.
#pragma once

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
};

struct RuffleRun {
    bool ran = false;      // the harness ran and played (or tried to play) the movie
    bool ok = false;       // loaded, and Ruffle logged no warning or error
    std::string log;       // Ruffle's complaints, or why the harness failed
    std::vector<RufflePixel> pixels;  // one per --pixel, --until-pixel and --count step, in order
    int playerWidth = 0;   // runRufflePage: the player's box on the page, pixels
    int playerHeight = 0;
};

RuffleRun runRuffle(const std::string& swf, const std::vector<std::string>& steps);

// A published folder served on 127.0.0.1 and its page opened; the page's own
// script line loads Ruffle (tests/peers/page-run.mjs). Steps as above, on the
// stage of the page's player.
RuffleRun runRufflePage(const std::string& folder, const std::string& page,
                        const std::vector<std::string>& steps);
