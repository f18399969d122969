// One conversion: the slides exported by the presentation application, then
// the slide-show movie built from them.
#pragma once

#include "convert/settings.h"
#include "convert/slide_show.h"

#include <functional>
#include <string>

struct ConversionOutcome {
    bool ok = false;
    std::string message;  // for the user, when not ok
    int slideCount = 0;
};

// Progress in percent: 0 during the export, then (k - 1) x (100 / N) before
// slide k is loaded, then 100 once the movie is written.
using JobProgress = std::function<void(int percent)>;

// Exports m_strPptPath and writes the movie to outputPath (empty: the working
// copy "/ImageTemp/PreviewTemp.swf" only).
// beforeCommit as for BuildSlideShow.
ConversionOutcome RunConversionJob(const AppSettings& settings, const std::string& outputPath,
                                   const JobProgress& progress = {},
                                   const BeforeMovieCommit& beforeCommit = {});

// The command line's job when no movie size is given: the slides exported at
// the slide size in points within one application instance
// (ExportSlidesAtSlideSize), then the movie built as above. The movie size in
// settings becomes the slide size.
ConversionOutcome RunConversionJobAtSlideSize(AppSettings& settings, const std::string& outputPath,
                                              const JobProgress& progress = {},
                                              const BeforeMovieCommit& beforeCommit = {});
