// The presentation server's costs: starting and quitting an office, opening a
// presentation, rendering one slide at the default movie size.
#include "platform/automation/powerpoint.h"

#include <benchmark/benchmark.h>

#include <string>

namespace {

// An absolute or build-time path fixed by the compiler's definition, so the current directory of
// the run is not what selects the sample.
const std::string kSample = std::string(SLIDORA_SOURCE_DIR) + "/samples/sample.fodp";

void BM_OfficeStartAndQuit(benchmark::State& state)
{
    for (auto _ : state) {
        // Both the start and the Quit below fall within the timed iteration.
        AutoOutcome<PptApplication> application = PptApplication::create({});
        if (!application) {
            state.SkipWithError(application.error().detail.c_str());
            return;
        }
        application.value().Quit();
    }
}
// A fixed count replaces the library's own search for a suitable number of iterations, which would
// start many more offices.
BENCHMARK(BM_OfficeStartAndQuit)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_OpenAndClose(benchmark::State& state)
{
    // One office serves the whole loop, so its start stays out of the timing.
    AutoOutcome<PptApplication> application = PptApplication::create({});
    if (!application) {
        state.SkipWithError(application.error().detail.c_str());
        return;
    }
    AutoOutcome<PptPresentations> presentations = application.value().Presentations();
    for (auto _ : state) {
        AutoOutcome<PptPresentation> presentation = presentations.value().Open(kSample, 0, 0, 0);
        if (!presentation) {
            state.SkipWithError(presentation.error().detail.c_str());
            // Leaves the loop rather than the function, so the office started above is still told
            // to quit.
            break;
        }
        // Closed in every iteration, so presentations do not pile up in the office and the close
        // is part of the measured cost.
        presentation.value().Close();
    }
    application.value().Quit();
}
BENCHMARK(BM_OpenAndClose)->Unit(benchmark::kMillisecond)->Iterations(10);

void BM_ExportSlide640x480(benchmark::State& state)
{
    AutoOutcome<PptApplication> application = PptApplication::create({});
    if (!application) {
        state.SkipWithError(application.error().detail.c_str());
        return;
    }
    AutoOutcome<PptPresentations> presentations = application.value().Presentations();
    AutoOutcome<PptPresentation> presentation = presentations.value().Open(kSample, 0, 0, 0);
    AutoOutcome<PptSlides> slides = presentation.value().Slides();
    // Read once before the loop, so asking for the count is not timed.
    const int32_t count = slides.value().Count().value();
    const std::string file = "/tmp/slidora-bench-slide.jpg";
    int32_t i = 0;
    for (auto _ : state) {
        // Items are numbered from 1 and the index wraps: with three slides the loop asks for 1, 2,
        // 3, then 1 again.
        AutoOutcome<PptSlide> slide = slides.value().Item(AutoValue::int32(i++ % count + 1));
        // The export is tried only when the slide was obtained, and each one goes to the same file
        // name.
        if (!slide || !slide.value().Export(file, "JPG", 640, 480)) {
            state.SkipWithError("export failed");
            break;
        }
    }
    // Reached after a failed export too; the presentation is closed before its office quits.
    std::remove(file.c_str());
    presentation.value().Close();
    application.value().Quit();
}
BENCHMARK(BM_ExportSlide640x480)->Unit(benchmark::kMillisecond)->Iterations(50);

}  // namespace

BENCHMARK_MAIN();
