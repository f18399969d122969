#include "convert/conversion_job.h"

#include "convert/slide_export.h"
#include "convert/slide_show.h"

ConversionOutcome RunConversionJob(const AppSettings& settings, const std::string& outputPath,
                                   const JobProgress& progress)
{
    auto report = [&](int percent) {
        if (progress)
            progress(percent);
    };
    report(0);

    const SlideExportResult exported = ExportSlides(settings);
    if (!exported.ok())
        return {false, exported.message, 0};
    // The export refuses a presentation without slides, so the step below never divides by 0.
    const int n = exported.slideCount;
    const int step = 100 / n;

    const BuildOutcome built = BuildSlideShow(settings, n, outputPath,
                                              [&](int k, int) { report((k - 1) * step); });
    if (!built.ok)
        return {false, built.message, n};
    report(100);
    return {true, "", n};
}
