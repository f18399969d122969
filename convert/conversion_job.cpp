#include "convert/conversion_job.h"

#include "convert/slide_export.h"
#include "convert/slide_show.h"

namespace {

// Steps 3 and 4 of the job: the movie of the n exported slides.
ConversionOutcome buildMovie(const AppSettings& settings, int n, const std::string& outputPath,
                             const std::function<void(int)>& report,
                             const BeforeMovieCommit& beforeCommit)
{
    // The export refuses a presentation without slides, so the step below never divides by 0.
    const int step = 100 / n;
    const BuildOutcome built = BuildSlideShow(
        settings, n, outputPath, [&](int k, int) { report((k - 1) * step); }, beforeCommit);
    if (!built.ok)
        return {false, built.message, n};
    report(100);
    return {true, "", n};
}

}  // namespace

ConversionOutcome RunConversionJob(const AppSettings& settings, const std::string& outputPath,
                                   const JobProgress& progress, const BeforeMovieCommit& beforeCommit)
{
    auto report = [&](int percent) {
        if (progress)
            progress(percent);
    };
    report(0);

    const SlideExportResult exported = ExportSlides(settings);
    if (!exported.ok())
        return {false, exported.message, 0};
    return buildMovie(settings, exported.slideCount, outputPath, report, beforeCommit);
}

ConversionOutcome RunConversionJobAtSlideSize(AppSettings& settings, const std::string& outputPath,
                                              const JobProgress& progress,
                                              const BeforeMovieCommit& beforeCommit)
{
    auto report = [&](int percent) {
        if (progress)
            progress(percent);
    };
    report(0);

    const PresentationProbeResult exported = ExportSlidesAtSlideSize(settings);
    if (!exported.ok())
        return {false, exported.message, 0};
    settings.m_nMovieWidth = exported.slideWidth;
    settings.m_nMovieHeight = exported.slideHeight;
    return buildMovie(settings, exported.slideCount, outputPath, report, beforeCommit);
}
