// The steps of a slide-show build: check the request, load what the movie
// is made of, compose the movie in memory, then stage and commit it.
#pragma once

#include "convert/page_counter.h"
#include "convert/show_plan.h"
#include "convert/slide_show.h"
#include "swf/sound.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

class SwfMovie;

constexpr int kMaxFrames = 65535;
constexpr uint32_t kMaxCharacters = 65535;

// A movie of `frames` frames, past the limit; `slides` when their count is known to be the cause.
Fault tooManyFramesFault(int64_t frames, int slides = 0);

// The plan of a request that may be built, or why it may not.
struct CheckedSlideShow {
    std::optional<Fault> problem = {};
    ShowPlan plan = {};
};
// Everything refused before a file is read: the slide count, the stage
// size, the movie's limits, the output path, the plan's length.
CheckedSlideShow checkSlideShow(const SlideShowRequest& request);

// One slide's JPEG bytes and its pixel size.
struct SlideBitmap {
    std::vector<uint8_t> jpeg;
    int32_t width = 0;
    int32_t height = 0;
};

// What a movie is composed from, in the plan's order of slides.
struct SlideShowParts {
    std::vector<SlideBitmap> slides;
    std::optional<CounterGlyphs> counterGlyphs;  // when the counter is shown
    std::optional<SwfEncodedSound> effectSound;  // when the transition sound was found
    std::optional<UnreadableSound> unreadableSound;
    const DeckInteraction* interaction = nullptr;  // the deck's links, when it has a show
};

// Reads the slides' bytes (or takes the request's), the transition sound
// and the counter's font, reporting progress before each slide. Returns why
// it failed, or nothing.
std::optional<Fault> loadSlideShow(SlideShowRequest& request, const ShowPlan& plan, SlideShowParts& parts);

// Fills the empty `movie` with the show of `plan` from `parts`; no file is
// touched. The slides' JPEG bytes in parts are referred to by the movie and
// must stay until it is written. Returns why the movie cannot be, or nothing.
std::optional<Fault> composeSlideShow(const AppSettings& settings, const ShowPlan& plan, SlideShowParts& parts,
                                      SwfMovie& movie);
