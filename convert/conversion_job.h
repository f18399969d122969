// One conversion: the slides exported by the presentation application, then
// the slide-show movie built from them.
#pragma once

#include "convert/settings.h"
#include "convert/slide_export.h"
#include "convert/slide_show.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

class CancelToken;

struct [[nodiscard]] ConversionOutcome {
    bool ok = false;
    Fault fault;  // why not, when not ok
    int slideCount = 0;
    bool cancelled = false;  // ended by its cancel token: nothing was written
    // When ok, the changes made to fit (a slide scaled down, fewer offices
    // for the memory), to be told to the user.
    std::vector<Note> notes;
    std::optional<UnreadableSound> unreadableSound = {};  // for the user when ok, as BuildOutcome's
    int offices = 0;                                      // the offices that rendered slides
    // When ok: the slides' words the page was written with, for a later
    // page of the same movie (AppSettings::m_pageContent).
    std::shared_ptr<const PageContent> pageContent = {};
    int addressesLeftOut = 0;  // links to web addresses the movie leaves out (DeckInteraction)
};

// The export is the first part of the bar, the build the rest, and both go
// by the pictures (the slides and their build steps), whose every one costs
// about as much: once P pictures are counted and j of them are rendered the
// bar is at j x kExportPercent / P, before picture k is loaded at
// kExportPercent + (k - 1) x (100 - kExportPercent) / P, and at 100 once
// the movie is written.
inline constexpr int kExportPercent = 90;
using JobProgress = std::function<void(int percent)>;

// Where a job is, for a dialog that says it in words: the step, and once the
// slides are counted how many of them the step has done.
enum class JobStep { opening, exporting, building, done };
struct JobStatus {
    JobStep step = JobStep::opening;
    // Slides, not pictures: those exported (every step of theirs too), or
    // put into the movie.
    int done = 0;
    int total = 0;  // 0 until the slides are counted
    int percent = 0;
};
using JobStatusReport = std::function<void(const JobStatus& status)>;

// Exports m_strPptPath and writes the movie to outputPath (empty: the working
// copy "/ImageTemp/PreviewTemp.swf" only).
// beforeCommit as for BuildSlideShow. A cancelled token (from any thread)
// ends the offices at once and the job before the movie takes its place;
// without one the job follows the CancelScope it runs in, if any. office as
// for ExportSlides. workingCopy false leaves out the working copy of a movie
// written to outputPath (only the desktop program's preview uses it).
ConversionOutcome runConversionJob(const AppSettings& settings, const OfficeOptions& office,
                                   const std::string& outputPath, const JobProgress& progress = {},
                                   const BeforeMovieCommit& beforeCommit = {}, CancelToken* cancel = nullptr,
                                   bool workingCopy = true);
// The same, telling the step and the slides done as well as the bar.
ConversionOutcome runConversionJob(const AppSettings& settings, const OfficeOptions& office,
                                   const std::string& outputPath, const JobStatusReport& status,
                                   const BeforeMovieCommit& beforeCommit, CancelToken* cancel = nullptr,
                                   bool workingCopy = true);

// The command line's job when no movie size is given: the slides exported at
// the slide size in points within one application instance
// (exportSlidesAtSlideSize), then the movie built as above. The movie size in
// settings becomes the slide size, scaled down to fit a movie when it is
// larger (a note says so). With a box (see exportSlidesAtSlideSize) the
// movie size is the slide size fitted into it, and the caller says so.
ConversionOutcome runConversionJobAtSlideSize(AppSettings& settings, const OfficeOptions& office,
                                              const std::string& outputPath, const JobProgress& progress = {},
                                              const BeforeMovieCommit& beforeCommit = {},
                                              CancelToken* cancel = nullptr, bool workingCopy = true,
                                              ImageSize box = {});
