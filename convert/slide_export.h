// Slide images through the presentation application's automation objects:
// the full export at the start of a conversion and the short probe made when
// a presentation is chosen. Both start their own application instance and
// close the presentation and quit the application whatever happens.
#pragma once

#include "convert/deck_show.h"
#include "convert/settings.h"
#include "platform/automation/office_options.h"
#include "platform/fault.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

// Asked once the slide count and the size the slides are rendered at are
// known, before the first slide is rendered, and again once their build
// steps are counted when there are any (slide i's at i - 1; empty the first
// time): a fault refuses them.
using SlideCountCheck = std::function<std::optional<Fault>(int32_t count, int32_t width, int32_t height,
                                                           const std::vector<int32_t>& buildSteps)>;

struct [[nodiscard]] SlideExportResult {
    bool failed = false;
    Fault problem;  // what went wrong, when failed; its detail is the automation layer's reason
    int32_t slideCount = 0;
    int officesRendering = 0;        // the offices that rendered at least one slide
    DeckShow show;                   // read only when the settings need it (needsDeckShow)
    std::optional<Note> memoryNote;  // when ok: fewer offices than asked for, as the memory allows

    bool ok() const { return !failed; }
};

struct [[nodiscard]] PresentationProbeResult {
    bool failed = false;
    Fault problem;  // as in SlideExportResult
    int32_t slideCount = 0;
    int32_t slideWidth = 0;   // points, truncated toward zero
    int32_t slideHeight = 0;  // points, truncated toward zero
    DeckShow show;            // as in SlideExportResult, for the export at slide size
    // exportSlidesAtSlideSize: the movie size the images were rendered for,
    // the slide size, or that size scaled down to fit a movie.
    int32_t imageWidth = 0;
    int32_t imageHeight = 0;
    int officesRendering = 0;        // as in SlideExportResult
    std::optional<Note> memoryNote;  // as in SlideExportResult

    bool ok() const { return !failed; }
};

// How far an export is. A slide with build steps is several pictures, so
// the pictures measure the work; the slides are what a user counts.
struct ExportCount {
    int32_t slidesDone = 0;  // slides whose every picture is rendered
    int32_t slides = 0;
    int32_t picturesDone = 0;
    int32_t pictures = 0;  // the slides and their build steps
};
// Called once the pictures are counted, before the first is rendered, and
// after each picture.
using ExportProgress = std::function<void(const ExportCount& count)>;

// Every sequence below runs its offices as `office` says (the program's
// time limits and links; for an export, office.offices). Every sequence below checks the file first: a presentation encrypted with
// a password is refused before the application starts. Inside a CancelScope
// whose token is cancelled, the application is ended and the sequence fails
// with FaultKind::cancelled.

// How many office processes an export may run side by side on this machine:
// one per processor this process may use, as many as the memory it may
// still take affords at about 1 GiB each, at most 8, at least 1. An export
// uses no more than its deck's slides and memory allow (office_plan.h).
int defaultExportOffices();

// Offices done with an export that still close the presentation and quit,
// each on a thread of its own, while the caller goes on (builds the movie).
// Destroying it (or wait) waits until every one has ended; it must go before
// the CancelScope the export ran in.
class OfficeShutdown {
public:
    // Ends its office in its destructor.
    struct Closing {
        virtual ~Closing() = default;
    };

    OfficeShutdown() = default;
    ~OfficeShutdown();
    OfficeShutdown(const OfficeShutdown&) = delete;
    OfficeShutdown& operator=(const OfficeShutdown&) = delete;

    void add(std::unique_ptr<Closing> closing);
    void wait();

private:
    std::vector<std::unique_ptr<Closing>> m_closing;
};

// Renders slides 1..N of m_strPptPath to m_strWorkDir + "/ImageTemp/Slide%d.jpg"
// at m_nMovieWidth x m_nMovieHeight, or denser for the pages of today's
// browsers (slide_density.h), and with m_bBuildSteps each slide's build
// steps after it. The steps of every slide are counted before the first
// picture: the density and the progress go by the pictures, slides and
// steps together. A presentation without slides is a failure.
// With office.offices > 1, a deck long enough for it is rendered by up to that many
// office processes at once, each with the deck open read-only and its own
// watchdog, under the caller's CancelScope: as many as the deck's file
// promises room for start together with the first and open the deck
// alongside it; the first opens it and counts the slides, and from its
// memory and the machine's decides how many take part (one office per 12
// slides at most, office_plan.h): the others not needed quit after the step
// they are in (at once when the memory has no room for them), those missing
// start now, and the memory note says when the memory allowed fewer than the
// slides would use. The first starts rendering, the others join as they
// come up, and each takes the next slide not yet taken. The files and the
// progress (reported from whichever thread rendered the picture, one call at
// a time, only forward) are the same as with one office. The first failure of any office fails the
// export with its fault; the other offices stop after their current slide
// and all quit. With `shutdown` the offices close and quit on its threads
// after the export has returned; without, before.
SlideExportResult ExportSlides(const AppSettings& settings, const OfficeOptions& office,
                               const ExportProgress& progress = {}, const SlideCountCheck& check = {},
                               OfficeShutdown* shutdown = nullptr);

// Reads the slide count and size of path and renders its first slide to
// "/ImageTemp/MainSlide.jpg" and "/ImageTemp/ScreenSlide.jpg" below
// m_strWorkDir, at the sizes of m_rcMainThumb and m_rcScreenThumb.
PresentationProbeResult ProbePresentation(const std::string& path, const AppSettings& settings,
                                          const OfficeOptions& office);

// For the command line without a movie size: one application instance that
// reads the slide count and size as ProbePresentation does (its steps 1 and 2)
// and then renders slides 1..N as ExportSlides does (its steps 3 to 6), at the
// slide size in points (denser for the pages of today's browsers, as
// ExportSlides), to "/ImageTemp/Slide%d.jpg". Saves the second start
// of the application that a probe followed by an export costs; the slide
// count returned is the one the export asks last. A slide larger than a
// movie (kMaxStagePixels a side) is rendered for a movie scaled down to fit,
// with its aspect ratio; imageWidth and imageHeight tell the movie's size.
// With a box (width above 0) the slides are rendered for fitWithinBox of the
// slide size instead.
struct ImageSize {
    int32_t width = 0;
    int32_t height = 0;
};
PresentationProbeResult exportSlidesAtSlideSize(const AppSettings& settings, const OfficeOptions& office,
                                                const ExportProgress& progress = {},
                                                const SlideCountCheck& check = {},
                                                OfficeShutdown* shutdown = nullptr, ImageSize box = {});

// The size w x h scaled down to fit a movie's stage, keeping the aspect
// ratio (the longer side becomes kMaxStagePixels); a size that fits stays.
ImageSize fitWithinStage(int32_t width, int32_t height);
// The size w x h scaled to the largest that fits inside box, keeping the
// aspect ratio; a box of height 0 gives the box's width and the height that
// goes with it. The result then fits within the stage, as above.
ImageSize fitWithinBox(int32_t width, int32_t height, ImageSize box);
