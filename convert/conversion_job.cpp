/*
 * Runs one conversion from deck to movie: the slides are exported first, then the movie is built
 * from them. The entry points make a Job, which holds the status callback, the cancel token and
 * the offices' shutdown for the whole run, and pass the export's result to its buildMovie. Both
 * halves report on one scale through Job::report. Failures go through Job::failed, so that a
 * cancel looks the same wherever it struck.
 */
#include "convert/conversion_job.h"

#include "convert/page_content.h"

#include "convert/slide_export.h"
#include "convert/slide_show.h"
#include "platform/cancel_token.h"

namespace {

// The movie's limits, checked once the deck is open and before any slide is
// rendered, and again with the build steps once they are counted: a deck
// too long or too large is refused in seconds.
SlideCountCheck movieLimits(const AppSettings& settings)
{
    // The settings are captured by value, so the check does not depend on the caller's object. The
    // stage size is tested first, and its fault hides one about the slide count.
    return [settings](int32_t count, int32_t width, int32_t height,
                      const std::vector<int32_t>& buildSteps) -> std::optional<Fault> {
        if (auto problem = stageSizeProblem(width, height))
            return problem;
        return slideShowLimitProblem(settings, count, buildSteps);
    };
}

int percentOf(int done, int total, int span)
{
    // The product is taken in 64 bits so that a large count cannot overflow, and the division
    // rounds down: 3 of 8 with a span of 90 gives 33. total must not be 0.
    return int(int64_t(done) * span / total);
}

// Keeps a reference to the status callback, so that callback must outlive the job. Members are
// destroyed in reverse order of declaration: shutdown goes first, while the cancel scope is still
// in place, and m_cancel must stay declared before m_scope, which is built from it.
class Job {
public:
    // A token passed in wins over the one of the surrounding scope. Both may be missing, so
    // m_cancel can be null and cancelled() tests for that.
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
        // The bar follows the pictures, the words the slides.
        return [this](const ExportCount& c) {
            report(percentOf(c.picturesDone, c.pictures, kExportPercent), JobStep::exporting, c.slidesDone,
                   c.slides);
        };
    }
    bool cancelled() const { return m_cancel && m_cancel->cancelled(); }
    // Once the token is cancelled, the given fault is replaced: work broken off by a cancel may
    // fail with some error of its own, which would mislead the user.
    ConversionOutcome failed(const Fault& fault) const
    {
        ConversionOutcome outcome;
        outcome.cancelled = cancelled();
        outcome.fault = outcome.cancelled ? makeFault(FaultKind::cancelled) : fault;
        return outcome;
    }

    // The movie of the n exported slides.
    ConversionOutcome buildMovie(const AppSettings& settings, int n, const std::string& outputPath,
                                 const BeforeMovieCommit& beforeCommit, const DeckShow& deck,
                                 bool workingCopy) const
    {
        if (cancelled())
            return failed(makeFault(FaultKind::cancelled));
        // The export refuses a presentation without slides, and the build
        // reports slides only when it shows some (hidden ones may be left
        // out), so the count is never 0 here.
        AppSettings builtWith = settings;
        // The language and the slides' words go into a copy, leaving the caller's settings alone.
        // The language is set first because shownSlideContent is given this copy.
        builtWith.m_strDeckLanguage = deck.language;
        builtWith.m_pageContent = shownSlideContent(builtWith, n, deck);
        const BuildOutcome built = BuildSlideShow({
            .settings = builtWith,
            .slideCount = n,
            .outputPath = outputPath,
            .progress =
                [&](const BuildCount& c) {
                    // Starts where the export's share ends: with 10 pictures, 4 of them done, the
                    // bar is at 90 + 4 x 10 / 10 = 94.
                    report(kExportPercent + percentOf(c.picturesDone, c.pictures, 100 - kExportPercent),
                           JobStep::building, c.slidesDone, c.slides);
                },
            .beforeCommit = [&](const AppSettings& s, const std::string& stagedMovie) -> Result<> {
                // The last moment a cancel can keep the older movie.
                if (cancelled())
                    return makeFault(FaultKind::cancelled);
                // A missing callback counts as success, and a fault from a given one is passed on
                // to the build.
                return beforeCommit ? beforeCommit(s, stagedMovie) : Result<>();
            },
            .deck = deck,
            .workingCopy = workingCopy,
        });
        // failed() asks the token again, so a cancel noticed just before the commit comes out as a
        // cancelled outcome and not as a build fault.
        if (!built.ok)
            return failed(built.fault);
        report(100, JobStep::done, n, n);
        ConversionOutcome outcome;
        outcome.ok = true;
        outcome.slideCount = n;
        outcome.unreadableSound = built.unreadableSound;
        outcome.pageContent = builtWith.m_pageContent;
        return outcome;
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
    // An empty function must stay empty: wrapped in a lambda it would pass the test in report()
    // and throw when called.
    if (!progress)
        return {};
    return [progress](const JobStatus& status) { progress(status.percent); };
}

}  // namespace

ConversionOutcome runConversionJob(const AppSettings& settings, const OfficeOptions& office,
                                   const std::string& outputPath, const JobProgress& progress,
                                   const BeforeMovieCommit& beforeCommit, CancelToken* cancel, bool workingCopy)
{
    // percentOnly returns a JobStatusReport, which selects the overload below. The temporary lives
    // until that call returns, long enough for the job's reference to it.
    return runConversionJob(settings, office, outputPath, percentOnly(progress), beforeCommit, cancel, workingCopy);
}

ConversionOutcome runConversionJob(const AppSettings& settings, const OfficeOptions& office,
                                   const std::string& outputPath, const JobStatusReport& status,
                                   const BeforeMovieCommit& beforeCommit, CancelToken* cancel, bool workingCopy)
{
    // The job is const, yet its shutdown can be handed to the exporter because that member is
    // mutable.
    const Job job(status, cancel);
    job.report(0);
    const SlideExportResult exported =
        ExportSlides(settings, office, job.exportProgress(), movieLimits(settings), &job.shutdown);
    if (!exported.ok())
        return job.failed(exported.problem);
    ConversionOutcome outcome =
        job.buildMovie(settings, exported.slideCount, outputPath, beforeCommit, exported.show, workingCopy);
    // The office count and the links left out are filled in even when the build failed, but the
    // notes only go with a finished movie.
    outcome.offices = exported.officesRendering;
    outcome.addressesLeftOut = exported.show.interaction.addressesLeftOut;
    if (outcome.ok && exported.memoryNote)
        outcome.notes.push_back(*exported.memoryNote);
    return outcome;
}

ConversionOutcome runConversionJobAtSlideSize(AppSettings& settings, const OfficeOptions& office,
                                              const std::string& outputPath, const JobProgress& progress,
                                              const BeforeMovieCommit& beforeCommit, CancelToken* cancel,
                                              bool workingCopy, ImageSize box)
{
    // Kept in a named variable because the job holds only a reference to it.
    const JobStatusReport status = percentOnly(progress);
    const Job job(status, cancel);
    job.report(0);
    const PresentationProbeResult exported =
        exportSlidesAtSlideSize(settings, office, job.exportProgress(), movieLimits(settings), &job.shutdown, box);
    if (!exported.ok())
        return job.failed(exported.problem);
    // The caller's settings change only after a successful export, and before buildMovie copies
    // them, so that the movie gets the size the pictures were rendered at.
    settings.m_nMovieWidth = exported.imageWidth;
    settings.m_nMovieHeight = exported.imageHeight;
    ConversionOutcome outcome =
        job.buildMovie(settings, exported.slideCount, outputPath, beforeCommit, exported.show, workingCopy);
    outcome.offices = exported.officesRendering;
    outcome.addressesLeftOut = exported.show.interaction.addressesLeftOut;
    // A box width of 0 means that no box was given. With a box a different size is expected, and
    // telling the user is left to the caller.
    if (outcome.ok && box.width == 0 &&
        (exported.imageWidth != exported.slideWidth || exported.imageHeight != exported.slideHeight)) {
        Note scaled;
        scaled.kind = NoteKind::scaledDown;
        scaled.width = exported.slideWidth;
        scaled.height = exported.slideHeight;
        scaled.toWidth = exported.imageWidth;
        scaled.toHeight = exported.imageHeight;
        scaled.limit = kMaxStagePixels;
        outcome.notes.push_back(scaled);
    }
    if (outcome.ok && exported.memoryNote)
        outcome.notes.push_back(*exported.memoryNote);
    return outcome;
}
