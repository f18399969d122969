// The slide-show movie: one resting frame per slide that stops and waits,
// transition frames between them, paging buttons and the page counter.
#pragma once

#include "convert/deck_show.h"
#include "convert/settings.h"
#include "convert/staged_file.h"
#include "swf/wave_file.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

// The transition sound a movie was built without: the file could not be read.
// A missing file gives a movie without sounds, an unreadable one silent sounds.
struct UnreadableSound {
    std::string path;
    WaveProblem problem = WaveProblem::none;
};

struct [[nodiscard]] BuildOutcome {
    bool ok = false;
    Fault fault;                                          // why not, when not ok
    std::optional<UnreadableSound> unreadableSound = {};  // when ok, to be told to the user
};

// How far the loading is, told before each picture is loaded: a slide
// with build steps is a picture per step and one of the slide whole.
struct BuildCount {
    int picturesDone = 0;
    int pictures = 0;  // the slides shown and their build steps
    int slidesDone = 0;
    int slides = 0;  // the slides shown
};
using SlideProgress = std::function<void(const BuildCount& count)>;

// Called once the movie is complete under its temporary name, before the
// working copy is made and the movie takes the place of an older one, with
// the settings it was built with and the movie's temporary path: the caller
// stages what goes with the movie (its page). A failure it returns stops the
// build and leaves the older movie.
using BeforeMovieCommit = std::function<Result<>(const AppSettings& settings, const std::string& stagedMovie)>;

// One build: what it makes, from what, and whom it tells.
struct SlideShowRequest {
    AppSettings settings = {};
    int slideCount = 0;
    // The movie's path; empty writes the working copy
    // "/ImageTemp/PreviewTemp.swf" only.
    std::string outputPath = {};
    SlideProgress progress = {};
    BeforeMovieCommit beforeCommit = {};
    // The presentation's own show, for --effect deck, the timings and the
    // hidden slides (see show_plan.h); without it every slide waits for a click.
    std::optional<DeckShow> deck = {};
    // The slides' JPEG bytes, slide k at index k - 1, read by the caller
    // already (the command line's image folder): taken over by the build and
    // kept until the movie is written. Empty: "/ImageTemp/Slide%d.jpg".
    std::vector<std::vector<uint8_t>> jpegs = {};
    // The working copy "/ImageTemp/PreviewTemp.swf" of a movie written to an
    // output path, which only the desktop program uses.
    bool workingCopy = true;
};

// Builds the movie of slides 1..slideCount and writes it to outputPath, then
// copies it to "/ImageTemp/PreviewTemp.swf" (workingCopy): it checks the
// request, loads the slides, the sound and the counter's font, composes the
// movie in memory (slide_show_steps.h), stages it and puts it in place.
BuildOutcome BuildSlideShow(SlideShowRequest request);

// The largest stage side that fits the movie header's 16-bit twips fields.
constexpr int32_t kMaxStagePixels = 1638;

// The refusal of a stage size outside 1..kMaxStagePixels.
std::optional<Fault> stageSizeProblem(int32_t width, int32_t height);
// What the movie of slideCount slides holds with these settings, known
// before any slide is exported or read: exactly, unless the deck's own show
// (its timings, transitions and hidden slides) makes it longer or shorter.
struct MovieNeeds {
    int64_t frames = 0;
    int64_t characters = 0;
    int64_t placements = 0;
};
// buildSteps: slide i's build steps at i - 1, once the export has counted
// them (with m_bBuildSteps every step is a resting frame of its own);
// empty when not known.
MovieNeeds slideShowNeeds(const AppSettings& settings, int slideCount, const std::vector<int32_t>& buildSteps = {});
// The refusal of a slide count (and its build steps) whose movie would pass
// the frame, character id or placement limits with these settings.
std::optional<Fault> slideShowLimitProblem(const AppSettings& settings, int slideCount,
                                           const std::vector<int32_t>& buildSteps = {});
