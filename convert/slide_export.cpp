/*
 * Renders a deck's slides to JPG files through the office's automation objects and reads what the
 * movie needs to know about the show. Each public sequence checks the file first, then runs
 * internal steps that return an empty optional on success and pass the first Failure straight up.
 * Both exports end in exportEverySlide, which expects a started office, an open deck and its
 * slides already stored in the first office's OpenedObjects. The export at slide size measures the
 * deck as the probe does and fits the movie size before that. The objects owning the offices live
 * in an inner block, so they are gone before a sequence returns its result.
 */
#include "convert/slide_export.h"

#include "convert/deck_check.h"
#include "convert/deck_interaction_read.h"
#include "convert/deck_show_read.h"
#include "convert/export_failure.h"
#include "convert/office_pool.h"
#include "convert/page_content.h"
#include "convert/slide_density.h"
#include "convert/slide_show.h"
#include "convert/work_files.h"
#include "platform/automation/powerpoint.h"
#include "platform/machine_resources.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <filesystem>
#include <optional>
#include <system_error>

using namespace slide_export;

namespace {

// The folder for the working files; it stays visible (there is no hidden
// attribute to give it here).
std::optional<Failure> makeImageFolder(const AppSettings& settings)
{
    const std::string folder = imageTempFolder(settings.m_strWorkDir);
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    // create_directories returns false without an error when the folder already exists, so its
    // return value is ignored; ec and a look at the path itself decide.
    if (ec || !std::filesystem::is_directory(folder, ec))
        return fail(FaultKind::workFolder, folder, ec.message());
    return std::nullopt;
}

// Converting a float outside the int32_t range is undefined in C++, so NaN, infinities and such
// values give 0 instead. The upper bound is written as 2147483648.0f because INT32_MAX has no
// exact float. 719.9 gives 719.
int32_t truncatePoints(float value)
{
    if (!std::isfinite(value) || value <= -2147483648.0f || value >= 2147483648.0f)
        return 0;
    return int32_t(value);
}

// The pictures of `count` slides with these build steps.
int32_t picturesOf(int32_t count, const std::vector<int32_t>& steps)
{
    // Summed in 64 bits and capped at the end, so that large step counts can't overflow. 3 slides
    // with steps 0, 2 and 1 make 6 pictures.
    int64_t pictures = count;
    for (const int32_t n : steps)
        pictures += n;
    return int32_t(std::min<int64_t>(pictures, INT32_MAX));
}

// Steps 3 to 5 of the export, on a presentation whose slides were obtained.
std::optional<Failure> exportEverySlide(ExportOffices& offices, const AppSettings& settings, int32_t width,
                                        int32_t height, int32_t& slideCount, int& rendering, DeckShow& show,
                                        std::optional<Note>& memoryNote, const SlideCountCheck& check)
{
    // The caller must have started the offices, opened the deck and set objects.slides:
    // exportAllSlides does the last itself, exportAtSlideSize through measure.
    OpenedObjects& objects = *offices.first;
    SlideQueue& queue = offices.queue;
    // Limits known from the count and size refuse the deck before the slow part.
    if (check) {
        // This count serves the check alone, with an empty step list; step 4 asks for its own.
        AutoOutcome<int32_t> count = objects.slides.Count();
        if (!count)
            return automationFailed(step::measure, count.error());
        if (std::optional<Fault> problem = check(count.value(), width, height, {}))
            return Failure{*problem};
    }

    // 3: the image folder.
    if (auto failure = makeImageFolder(settings))
        return failure;

    // 4: every slide. The first count, with the slides' build steps, decides
    // the pictures' pixel size: the pixel budget holds for every picture.
    AutoOutcome<int32_t> first = objects.slides.Count();
    if (!first)
        return automationFailed(step::exportSlide(1), first.error());
    // Counted for the whole deck before any rendering, because one pixel size has to suit all the
    // pictures and it depends on their total.
    BuildStepCount counted = countBuildSteps(objects.slides, first.value(), settings);
    if (counted.failure)
        return interactionUnreadable(counted.failure->error);
    // The share starts with the movie's size and has it replaced by the denser bitmap size below.
    // The check that follows is still given the movie's size, not the bitmaps'.
    SlideShare share{first.value(), width, height, std::move(counted.steps)};
    const int32_t pictures = picturesOf(share.count, share.steps);
    // The steps' frames and characters count against the movie's limits too.
    if (check && pictures > share.count)
        if (std::optional<Fault> problem = check(share.count, width, height, share.steps))
            return Failure{*problem};
    const SlideBitmapSize render = slideBitmapSizeFor(width, height, pictures, settings.m_pagePlayer);
    share.width = render.width;
    share.height = render.height;
    // A deck without slides reaches no rendering in either branch below; step 5 then turns a count
    // of 0 into the noSlides failure.
    if (share.count > 0)
        queue.countPictures(share.count, pictures);

    if (offices.helpers) {
        // With the work shared: every slide of the first count.
        if (share.count > 0) {
            // The work is measured in pictures at their final pixel size, while the slide count is
            // passed separately, as slides are what the offices share out. The note is passed by
            // reference for the plan to fill.
            const OfficePlan plan =
                offices.helpersTaking(slideWork(pictures, share.width, share.height), share.count, memoryNote);
            if (auto failure =
                    exportWithHelpers(objects, settings, share, *offices.helpers, plan, queue, rendering))
                return failure;
        }
    } else {
        rendering = 1;
        // The count asked again before every pass.
        for (int32_t i = 1;; ++i) {
            // The first pass takes over the count already asked for, so it isn't asked twice.
            // Later passes follow a deck that changes meanwhile: if 3 slides have become 4 by the
            // fourth pass, slide 4 is rendered too, and if they have become 2 by the third, the
            // loop ends there.
            AutoOutcome<int32_t> count = i == 1 ? std::move(first) : objects.slides.Count();
            if (!count)
                return automationFailed(step::exportSlide(i), count.error());
            if (i > count.value())
                break;
            AutoValue index = AutoValue::int32(i);
            AutoOutcome<PptSlide> slide = objects.slides.Item(index);
            if (!slide)
                return exportFailed(i, slide.error());
            const std::string imagePath = slideImagePath(settings, i);
            AutoOutcome<AutoDone> exported = slide.value().Export(imagePath, "JPG", share.width, share.height);
            if (!exported)
                return exportFailed(i, exported.error(), imagePath);
            const int32_t steps = share.stepsOf(i);
            // The flag tells the queue whether this picture completes its slide. A slide with 2
            // steps reports false for itself, false for the first step and true for the second; a
            // slide without steps reports true at once.
            queue.rendered(steps == 0);
            int32_t stepsDone = 0;
            if (auto failure = renderBuildSteps(slide.value(), i, settings, share.width, share.height, steps,
                                                [&] { queue.rendered(++stepsDone == steps); }))
                return exportFailed(i, failure->error, failure->imagePath);
            // Released only now because renderBuildSteps renders the steps from this same slide
            // object.
            slide.value().release();
            index = AutoValue();
        }
    }

    // 5: the count once more; the build uses this one.
    AutoOutcome<int32_t> count = objects.slides.Count();
    if (!count)
        return automationFailed(step::measure, count.error());
    // Tested after rendering, so it also catches a deck that has lost its slides since the first
    // count. slideCount is assigned past this point and bounds the reads below.
    if (count.value() < 1)
        return noSlides(settings.m_strPptPath);
    slideCount = count.value();

    // The presentation's own show, once, by this office, for the slides counted last.
    if (needsDeckShow(settings)) {
        AutoOutcome<DeckShow> read = readDeckShow(objects.presentation, objects.slides, slideCount);
        if (!read)
            return showUnreadable(read.error());
        // This replaces the whole DeckShow, so it has to come before the language, content and
        // interaction, which set single fields that it would overwrite.
        show = std::move(read.value());
    }
    // Read whatever the settings are; no failure is taken from it, unlike the other reads here.
    show.language = readDeckLanguage(objects.presentation);
    if (needsSlideContent(settings)) {
        AutoOutcome<std::vector<SlideContent>> content = readDeckContent(objects.slides, slideCount);
        if (!content)
            return automationFailed(step::readContent, content.error());
        show.content = std::move(content.value());
    }
    // The settings go along, as they did to countBuildSteps, and a failure is reported in the same
    // way as one met while counting the steps.
    InteractionReadResult read = readDeckInteraction(objects.presentation, objects.slides, slideCount, settings);
    if (read.failure)
        return interactionUnreadable(read.failure->error);
    show.interaction = std::move(read.interaction);
    return std::nullopt;
}

// The export at a movie size given in the settings. That size is used as it is, without measuring
// the slides or adjusting to their aspect ratio. The slides are kept in objects because
// exportEverySlide works on them from there.
std::optional<Failure> exportAllSlides(ExportOffices& offices, const AppSettings& settings,
                                       SlideExportResult& result, const SlideCountCheck& check)
{
    // 1, 2: the application, the presentation and its slides.
    if (auto failure = offices.start(settings))
        return failure;
    OpenedObjects& objects = *offices.first;
    if (auto failure = openDeck(objects, settings.m_strPptPath))
        return failure;
    AutoOutcome<PptSlides> slides = objects.presentation.Slides();
    if (!slides)
        return automationFailed(step::open, slides.error());
    objects.slides = std::move(slides.value());

    return exportEverySlide(offices, settings, settings.m_nMovieWidth, settings.m_nMovieHeight, result.slideCount,
                            result.officesRendering, result.show, result.memoryNote, check);
}

// The probe's page setup, slides, count and size (its step 2), once the
// presentation is open.
std::optional<Failure> measure(OpenedObjects& objects, const std::string& path, PresentationProbeResult& result)
{
    // The page setup and slides are stored in objects, where the callers' later steps find the
    // slides. All three values are read before result is touched, so a failed call leaves it
    // unchanged; an empty deck fails after it is filled.
    AutoOutcome<PptPageSetup> pageSetup = objects.presentation.PageSetup();
    if (!pageSetup)
        return automationFailed(step::measure, pageSetup.error());
    objects.pageSetup = std::move(pageSetup.value());
    AutoOutcome<PptSlides> slides = objects.presentation.Slides();
    if (!slides)
        return automationFailed(step::measure, slides.error());
    objects.slides = std::move(slides.value());

    AutoOutcome<int32_t> count = objects.slides.Count();
    if (!count)
        return automationFailed(step::measure, count.error());
    AutoOutcome<float> width = objects.pageSetup.SlideWidth();
    if (!width)
        return automationFailed(step::measure, width.error());
    AutoOutcome<float> height = objects.pageSetup.SlideHeight();
    if (!height)
        return automationFailed(step::measure, height.error());
    result.slideCount = count.value();
    result.slideWidth = truncatePoints(width.value());
    result.slideHeight = truncatePoints(height.value());
    if (count.value() < 1)
        return noSlides(path);
    return std::nullopt;
}

// Renders slide 1 twice, once for each thumbnail rectangle in the settings. It runs on a single
// office of its own, without the queue or helpers of an export.
std::optional<Failure> probe(OpenedObjects& objects, const std::string& path, const AppSettings& settings,
                             const OfficeOptions& office, PresentationProbeResult& result)
{
    // 1, 2: the application, the presentation, its page setup and slides; count and size.
    if (auto failure = openPresentation(objects, path, office))
        return failure;
    // Fails for a deck without slides, so there is a first slide to ask for below.
    if (auto failure = measure(objects, path, result))
        return failure;

    // 3: the two thumbnails of the first slide.
    AutoOutcome<PptSlide> slide = objects.slides.Item(AutoValue::int32(1));
    if (!slide)
        return exportFailed(1, slide.error());
    // Made once the slide is in hand, so a deck that can't be opened or has no slides creates no
    // folder.
    if (auto failure = makeImageFolder(settings))
        return failure;
    const std::string mainThumb = mainThumbPath(settings.m_strWorkDir);
    AutoOutcome<AutoDone> main =
        slide.value().Export(mainThumb, "JPG", settings.m_rcMainThumb.width(), settings.m_rcMainThumb.height());
    if (!main)
        return exportFailed(1, main.error(), mainThumb);
    const std::string screenThumb = screenThumbPath(settings.m_strWorkDir);
    AutoOutcome<AutoDone> screen = slide.value().Export(screenThumb, "JPG", settings.m_rcScreenThumb.width(),
                                                        settings.m_rcScreenThumb.height());
    if (!screen)
        return exportFailed(1, screen.error(), screenThumb);
    slide.value().release();

    // 4: the count once more.
    AutoOutcome<int32_t> count = objects.slides.Count();
    if (!count)
        return automationFailed(step::measure, count.error());
    // Replaces the count that measure stored, so the result carries the latest one.
    result.slideCount = count.value();
    return std::nullopt;
}

// The application is started by offices.start, so the deck is opened with openDeck rather than
// openPresentation as in the probe. measure must come next: it gives the slide size to fit and the
// slides that exportEverySlide needs.
std::optional<Failure> exportAtSlideSize(ExportOffices& offices, const AppSettings& settings,
                                         PresentationProbeResult& result, const SlideCountCheck& check,
                                         ImageSize box)
{
    if (auto failure = offices.start(settings))
        return failure;
    if (auto failure = openDeck(*offices.first, settings.m_strPptPath))
        return failure;
    if (auto failure = measure(*offices.first, settings.m_strPptPath, result))
        return failure;
    // Fitted before any rendering: the office is never asked for an image
    // larger than the movie.
    const ImageSize image = box.width > 0 ? fitWithinBox(result.slideWidth, result.slideHeight, box)
                                          : fitWithinStage(result.slideWidth, result.slideHeight);
    // This is the movie's size; exportEverySlide may still render denser bitmaps for it without
    // changing these two.
    result.imageWidth = image.width;
    result.imageHeight = image.height;
    return exportEverySlide(offices, settings, image.width, image.height, result.slideCount,
                            result.officesRendering, result.show, result.memoryNote, check);
}

}  // namespace

// Sides are rounded to the nearest pixel and kept at 1 or more, so a very thin slide doesn't
// vanish. A slide twice kMaxStagePixels wide has both sides halved. Sizes with a side below 1 come
// back unchanged.
ImageSize fitWithinStage(int32_t width, int32_t height)
{
    const int32_t longer = std::max(width, height);
    if (longer <= kMaxStagePixels || width < 1 || height < 1)
        return {width, height};
    auto scaled = [&](int32_t side) {
        return std::max<int32_t>(1, int32_t(std::lround(double(side) * kMaxStagePixels / longer)));
    };
    return {scaled(width), scaled(height)};
}

ImageSize fitWithinBox(int32_t width, int32_t height, ImageSize box)
{
    // A box without a width counts as no box, and a slide without a usable size has no aspect
    // ratio to keep.
    if (width < 1 || height < 1 || box.width < 1)
        return fitWithinStage(width, height);
    auto scaled = [](int32_t side, int32_t to, int32_t from) {
        return std::max<int32_t>(1, int32_t(std::lround(double(side) * to / from)));
    };
    // The slide is taller than the box when w / h < W / H.
    const bool byHeight = box.height > 0 && int64_t(width) * box.height < int64_t(height) * box.width;
    // The aspect ratios are compared by cross-multiplying in 64 bits, which needs no division and
    // can't overflow. For 720 x 540 in a 1280 x 720 box, 518400 < 691200, so the height decides
    // and the result is 960 x 720. With box height 0 the width decides: 1280 x 960.
    const ImageSize fitted = byHeight ? ImageSize{scaled(width, box.height, height), box.height}
                                      : ImageSize{box.width, scaled(height, box.width, width)};
    // The box itself may be larger than a stage, so the fitted size is limited once more.
    return fitWithinStage(fitted.width, fitted.height);
}

int defaultExportOffices()
{
    // About what an office takes on a long deck (420 MB), with room to spare.
    constexpr long long kOfficeBytes = 1LL << 30;
    // The processors and memory this process may use: under `taskset` or in
    // a container with a CPU quota, offices beyond them only slow each other.
    long long offices = usableProcessors();
    // When the memory can't be told, the processors alone decide. The division rounds down: 12
    // processors with 5.5 GiB available give 5 offices.
    if (const std::optional<long long> memory = availableMemoryBytes())
        offices = std::min(offices, *memory / kOfficeBytes);
    // Less than 1 GiB available gives 0 above, which becomes 1 here; 16 processors with ample
    // memory become 8.
    return int(std::clamp(offices, 1LL, 8LL));
}

// A file refused by the check never gets as far as creating ExportOffices. The result is filled in
// place during the export, through references to its fields.
SlideExportResult ExportSlides(const AppSettings& settings, const OfficeOptions& office,
                               const ExportProgress& progress, const SlideCountCheck& check,
                               OfficeShutdown* shutdown)
{
    SlideExportResult result;
    std::optional<Failure> failure = checkPresentationFile(settings.m_strPptPath);
    if (!failure) {
        // Declared before run so that it is destroyed after it: offices that run hands over for
        // closing still have a live object to go to, and its destructor waits for them. With the
        // caller's shutdown this one stays empty and the wait is the caller's.
        OfficeShutdown here;
        // Closed and quit when it goes, also after a failure.
        ExportOffices run(progress, office, shutdown ? *shutdown : here);
        failure = exportAllSlides(run, settings, result, check);
    }
    // The export may have stored a count, a show or a memory note before it failed; they are
    // cleared so that a failed result doesn't carry partial data.
    if (failure) {
        result.failed = true;
        result.problem = std::move(failure->problem);
        result.slideCount = 0;
        result.show = {};
        result.memoryNote.reset();
    }
    return result;
}

namespace {

// Builds a fresh result instead of clearing the old one, so sizes, counts and show data gathered
// before the failure are dropped.
PresentationProbeResult probeFailure(Failure failure)
{
    PresentationProbeResult result;
    result.failed = true;
    result.problem = std::move(failure.problem);
    return result;
}

}  // namespace

PresentationProbeResult ProbePresentation(const std::string& path, const AppSettings& settings,
                                          const OfficeOptions& office)
{
    PresentationProbeResult result;
    std::optional<Failure> failure = checkPresentationFile(path);
    if (!failure) {
        // Closed and quit when it goes, also after a failure.
        OpenedObjects objects;
        // Fills result as it goes; the block then ends and closes the office before the outcome is
        // returned.
        failure = probe(objects, path, settings, office, result);
    }
    return failure ? probeFailure(std::move(*failure)) : result;
}

// Follows ExportSlides in its setup, including the order of here and run, but returns the probe's
// result type, since the slide and movie sizes are found along the way.
PresentationProbeResult exportSlidesAtSlideSize(const AppSettings& settings, const OfficeOptions& office,
                                                const ExportProgress& progress, const SlideCountCheck& check,
                                                OfficeShutdown* shutdown, ImageSize box)
{
    PresentationProbeResult result;
    std::optional<Failure> failure = checkPresentationFile(settings.m_strPptPath);
    if (!failure) {
        OfficeShutdown here;
        // Closed and quit when it goes, also after a failure.
        ExportOffices run(progress, office, shutdown ? *shutdown : here);
        failure = exportAtSlideSize(run, settings, result, check, box);
    }
    return failure ? probeFailure(std::move(*failure)) : result;
}
