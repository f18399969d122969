#include "convert/conversion_job.h"

#include "convert/slide_export.h"
#include "convert/slide_show.h"
#include "platform/cancel_token.h"

namespace {

// The movie's limits, checked once the deck is open and before any slide is
// rendered: a deck too long or too large is refused in seconds.
SlideCountCheck movieLimits(const AppSettings& settings)
{
    return [settings](int32_t count, int32_t width, int32_t height) -> std::optional<std::string> {
        if (auto problem = StageSizeProblem(width, height))
            return problem;
        return SlideShowLimitProblem(settings, count);
    };
}

const char* const kCancelled = "변환을 취소했습니다.";

int percentOf(int done, int total, int span)
{
    return int(int64_t(done) * span / total);
}

class Job {
public:
    Job(const JobStatusReport& status, CancelToken* cancel)
        : m_status(status), m_cancel(cancel ? cancel : CancelScope::current()), m_scope(m_cancel)
    {
    }

    void report(int percent, JobStep step = JobStep::opening, int done = 0, int total = 0) const
    {
        if (m_status)
            m_status({step, done, total, percent});
    }
    ExportProgress exportProgress() const
    {
        return [this](int32_t i, int32_t n) {
            report(percentOf(i - 1, n, kExportPercent), JobStep::exporting, i - 1, n);
        };
    }
    bool cancelled() const { return m_cancel && m_cancel->cancelled(); }
    ConversionOutcome failed(const std::string& message) const
    {
        if (cancelled())
            return {false, kCancelled, 0, true, ""};
        return {false, message, 0, false, ""};
    }

    // The movie of the n exported slides.
    ConversionOutcome buildMovie(const AppSettings& settings, int n, const std::string& outputPath,
                                 const BeforeMovieCommit& beforeCommit, const DeckShow& deck,
                                 bool workingCopy) const
    {
        if (cancelled())
            return failed("");
        report(kExportPercent, JobStep::exporting, n, n);
        // The export refuses a presentation without slides, and the build
        // reports slides only when it shows some (hidden ones may be left
        // out), so the count is never 0 here.
        AppSettings builtWith = settings;
        builtWith.m_strDeckLanguage = deck.language;
        const BuildOutcome built = BuildSlideShow({
            .settings = builtWith,
            .slideCount = n,
            .outputPath = outputPath,
            .progress =
                [&](int k, int shown) {
                    report(kExportPercent + percentOf(k - 1, shown, 100 - kExportPercent), JobStep::building,
                           k - 1, shown);
                },
            .beforeCommit = [&](const AppSettings& s, const std::string& stagedMovie) -> FileOutcome {
                // The last moment a cancel can keep the older movie.
                if (cancelled())
                    return {false, kCancelled};
                return beforeCommit ? beforeCommit(s, stagedMovie) : FileOutcome{true, ""};
            },
            .deck = deck,
            .workingCopy = workingCopy,
        });
        if (!built.ok)
            return failed(built.message);
        report(100, JobStep::done, n, n);
        return {true, "", n, false, "", built.unreadableSound};
    }

private:
    const JobStatusReport& m_status;
    CancelToken* m_cancel;
    CancelScope m_scope;  // the offices of this job end with its token

public:
    // The offices close and quit while the movie is built; the job ends
    // once they have.
    mutable OfficeShutdown shutdown;
};

// The bar alone, from the fuller report.
JobStatusReport percentOnly(const JobProgress& progress)
{
    if (!progress)
        return {};
    return [progress](const JobStatus& status) { progress(status.percent); };
}

}  // namespace

ConversionOutcome RunConversionJob(const AppSettings& settings, const std::string& outputPath,
                                   const JobProgress& progress, const BeforeMovieCommit& beforeCommit,
                                   CancelToken* cancel, int offices, bool workingCopy)
{
    return RunConversionJob(settings, outputPath, percentOnly(progress), beforeCommit, cancel, offices,
                            workingCopy);
}

ConversionOutcome RunConversionJob(const AppSettings& settings, const std::string& outputPath,
                                   const JobStatusReport& status, const BeforeMovieCommit& beforeCommit,
                                   CancelToken* cancel, int offices, bool workingCopy)
{
    const Job job(status, cancel);
    job.report(0);
    const SlideExportResult exported = ExportSlides(settings, job.exportProgress(), offices,
                                                       movieLimits(settings), &job.shutdown);
    if (!exported.ok())
        return job.failed(exported.message);
    ConversionOutcome outcome =
        job.buildMovie(settings, exported.slideCount, outputPath, beforeCommit, exported.show, workingCopy);
    outcome.addressesLeftOut = exported.show.interaction.addressesLeftOut;
    if (outcome.ok)
        outcome.notice = exported.notice;
    return outcome;
}

ConversionOutcome RunConversionJobAtSlideSize(AppSettings& settings, const std::string& outputPath,
                                              const JobProgress& progress, const BeforeMovieCommit& beforeCommit,
                                              CancelToken* cancel, int offices, bool workingCopy,
                                              ImageSize box)
{
    const JobStatusReport status = percentOnly(progress);
    const Job job(status, cancel);
    job.report(0);
    const PresentationProbeResult exported = ExportSlidesAtSlideSize(settings, job.exportProgress(), offices,
                                                                     movieLimits(settings), &job.shutdown, box);
    if (!exported.ok())
        return job.failed(exported.message);
    settings.m_nMovieWidth = exported.imageWidth;
    settings.m_nMovieHeight = exported.imageHeight;
    ConversionOutcome outcome =
        job.buildMovie(settings, exported.slideCount, outputPath, beforeCommit, exported.show, workingCopy);
    outcome.addressesLeftOut = exported.show.interaction.addressesLeftOut;
    if (outcome.ok && box.width == 0 && (exported.imageWidth != exported.slideWidth || exported.imageHeight != exported.slideHeight))
        outcome.notice = "슬라이드 크기 " + std::to_string(exported.slideWidth) + " x " +
                         std::to_string(exported.slideHeight) + "이(가) 무비의 한계(가로, 세로 " +
                         std::to_string(kMaxStagePixels) + " 픽셀)보다 커서 " +
                         std::to_string(exported.imageWidth) + " x " + std::to_string(exported.imageHeight) +
                         "(으)로 줄였습니다.";
    if (outcome.ok && !exported.notice.empty())
        outcome.notice += (outcome.notice.empty() ? "" : "\n") + exported.notice;
    return outcome;
}
