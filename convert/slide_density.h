// The pixel size the slide bitmaps of a movie are rendered at. The stage
// keeps its size (the arrows and the counter theirs on it); a page that
// scales the movie up to a large screen shows denser bitmaps sharper, so
// the pages for today's browsers get slides rendered for a large screen
// and placed scaled down, as many pixels as the player's memory affords.
#pragma once

#include "convert/settings.h"

#include <cstdint>

struct SlideBitmapSize {
    int32_t width = 0;
    int32_t height = 0;
    bool operator==(const SlideBitmapSize&) const = default;
};

// The size the slides are rendered for (the stage's aspect fitted inside
// it): 1.5 times a 1920 x 1080 screen, 1.125 times a 2560 x 1440 one. The
// office lays text out a little differently at every pixel size, so a slide
// rendered at one size and scaled to another never quite matches its
// rendering at the size shown; denser slides, scaled down, come closest
// (measured: 0.94-0.96 SSIM at both screens, 0.92 for slides rendered for
// 2560 x 1440 shown at 1920 x 1080).
constexpr int32_t kSharpScreenWidth = 2880;
constexpr int32_t kSharpScreenHeight = 1620;

// Ruffle keeps every slide bitmap it has shown decoded, 4 bytes a pixel:
// the pixels of all pictures together (each slide's, and one for each of its
// build steps) stay within this, so that a long show paged to the end fits
// the browser's memory (measured in Chromium, a 300-slide
// show paged to the end: 0.9-1.1 GB at 720 x 540, 1.2 GB at 936 x 702, 1.6-1.7 GB
// at 1152 x 864). A long deck, or one of many build steps, gets less dense
// slides.
constexpr int64_t kSlidePixelBudget = 200'000'000;

// The stage size itself for the plugin page (its movie stays as it always
// was) and for a stage as large as the screen or larger; otherwise the stage
// scaled up by one factor for both sides, to fit the screen above and the
// pixel budget for `pictures` pictures, never below the stage size.
SlideBitmapSize slideBitmapSizeFor(int32_t stageWidth, int32_t stageHeight, int32_t pictures, PagePlayer player);
