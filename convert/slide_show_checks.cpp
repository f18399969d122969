#include "convert/slide_show_steps.h"

#include "convert/movie_file.h"
#include "convert/output_check.h"
#include "convert/work_files.h"
#include "movie/movie.h"
#include "platform/file_system.h"
#include "swf/tags.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

Fault tooManyFramesFault(int64_t frames, int slides)
{
    Fault fault = makeFault(FaultKind::tooManyFrames);
    fault.count = frames;
    fault.limit = kMaxFrames;
    fault.slides = slides;
    return fault;
}

namespace {

// A plan past the frame limit: when its slides would fit with a frame for
// each rest, it is the timings that are too long, and the longest is named.
Fault planTooLong(const ShowPlan& plan, const DeckShow* deck)
{
    int64_t framesWithoutRests = plan.loopFrame() + 1;
    const PlannedSlide* longest = nullptr;
    for (const PlannedSlide& slide : plan.slides) {
        framesWithoutRests -= slide.rest - 1;
        if (!slide.stops && (!longest || slide.rest > longest->rest))
            longest = &slide;
    }
    if (framesWithoutRests > kMaxFrames || !longest || !deck || size_t(longest->number) > deck->slides.size())
        return tooManyFramesFault(plan.loopFrame() + 1);
    Fault fault = makeFault(FaultKind::slideTooLong);
    fault.slide = longest->number;
    const double seconds = deck->slides[size_t(longest->number) - 1].advanceTime;
    fault.count = seconds >= 9e15 ? int64_t(9e15) : int64_t(std::llround(seconds));
    fault.limit = SwfMovie().frameRate;  // frames a second: the movie's whole length follows
    return fault;
}

Fault stageLimit(int32_t w, int32_t h)
{
    Fault fault = makeFault(FaultKind::stageSize);
    fault.width = w;
    fault.height = h;
    fault.limit = kMaxStagePixels;
    return fault;
}

// The JPEG bytes alone of the slides, from the files' sizes.
uint64_t slideBytes(const AppSettings& s, int n)
{
    uint64_t total = 0;
    for (int k = 1; k <= n; ++k) {
        if (const FileInfo info = lookAtFile(slideImagePathIn(s.m_strWorkDir, k)))
            total += info.size;
    }
    return total;
}

}  // namespace

std::optional<Fault> stageSizeProblem(int32_t w, int32_t h)
{
    if (w <= 0 || h <= 0 || w > kMaxStagePixels || h > kMaxStagePixels)
        return stageLimit(w, h);
    return std::nullopt;
}

namespace {

int64_t digitsOf(int64_t value)
{
    int64_t digits = 1;
    for (; value >= 10; value /= 10)
        ++digits;
    return digits;
}

bool slidesIn(int32_t effect)
{
    return effect == effectSlideFromLeft || effect == effectSlideFromRight || effect == effectSlideFromTop ||
           effect == effectSlideFromBottom;
}

}  // namespace

namespace {

bool anySteps(const AppSettings& s, const std::vector<int32_t>& buildSteps)
{
    return s.m_bBuildSteps && std::any_of(buildSteps.begin(), buildSteps.end(), [](int32_t n) { return n > 0; });
}

// A show that knows only the slides' build steps: their entries come into
// the plan as they will once the deck's interaction is read.
DeckShow stepsOnly(const std::vector<int32_t>& buildSteps)
{
    DeckShow deck;
    deck.interaction.slides.resize(buildSteps.size());
    for (size_t i = 0; i < buildSteps.size(); ++i)
        deck.interaction.slides[i].buildSteps = std::max(buildSteps[i], 0);
    return deck;
}

}  // namespace

MovieNeeds slideShowNeeds(const AppSettings& s, int n, const std::vector<int32_t>& buildSteps)
{
    if (n <= 0)
        return {};
    // Without the deck's own show every slide waits for a press, for the
    // shortest rests; a deck's own transitions are at least as long as the
    // jump or the settings' frames.
    const std::optional<DeckShow> steps =
        anySteps(s, buildSteps) ? std::optional<DeckShow>(stepsOnly(buildSteps)) : std::nullopt;
    const ShowPlan plan = makeShowPlan(s, n, steps ? &*steps : nullptr);
    const int64_t slides = int64_t(plan.slides.size());
    const PlannedSlide& last = plan.slides.back();
    MovieNeeds needs;
    // The last slide's removal frame ends the movie.
    needs.frames = last.transitionStart() + last.frames + 1;
    for (int64_t k = 0; k < slides; ++k) {
        const PlannedSlide& slide = plan.slides[size_t(k)];
        const bool next = k + 1 < slides || plan.loops, previous = k > 0;
        // The bitmap (its JPEG and its shape), placed once, and a sound
        // (none between the steps of a slide).
        needs.characters += s.m_nEffectSound != effectSoundNone && !slide.isBuildStep() ? 3 : 2;
        needs.placements += 1;
        if (s.m_bShowPageCount) {
            // The counter counts slides, not steps.
            const int64_t glyphs = digitsOf(slide.ordinal) + 1 + digitsOf(plan.shownSlides);
            needs.characters += glyphs;
            needs.placements += glyphs;
        }
        // A paging button is four state shapes and itself; a half that does
        // not act is a plain shape.
        if (s.m_bShowNavButtons) {
            needs.characters += 5 * (int64_t(next) + int64_t(previous));
            needs.placements += int64_t(next) + int64_t(previous);
        } else {
            needs.characters += (next ? 5 : 1) + (previous ? 5 : 1);
            needs.placements += 2;
        }
        if (!next || slide.jumps)
            continue;
        // Each step of a transition places the incoming slide, a cross-fade
        // both, whose last pair is removed ten frames after the resting one.
        const int64_t steps = int64_t(slide.frames) + 1;
        if (slidesIn(slide.effect)) {
            needs.placements += steps;
        } else if (slide.effect == effectOverlap) {
            needs.placements += 2 * steps;
            needs.frames = std::max(needs.frames, slide.transitionStart() + slide.frames + 11);
        }
        // The first slide coming in again after the last is a bitmap of its own.
        if (k + 1 == slides && (slidesIn(slide.effect) || slide.effect == effectOverlap))
            needs.characters += 2;
        // The two invisible buttons over it, a shape and a button each.
        if (plan.countsPresses) {
            needs.characters += 4;
            needs.placements += 2;
        }
    }
    return needs;
}

std::optional<Fault> slideShowLimitProblem(const AppSettings& s, int n, const std::vector<int32_t>& buildSteps)
{
    if (n <= 0)
        return std::nullopt;
    const MovieNeeds needs = slideShowNeeds(s, n, buildSteps);
    // With steps it is not the slides alone that are too many: said as the
    // build would say it.
    if (needs.frames > kMaxFrames)
        return tooManyFramesFault(needs.frames, anySteps(s, buildSteps) ? 0 : n);
    if (needs.characters > int64_t(kMaxCharacters))
        return makeFault(FaultKind::tooManyCharacters);
    if (needs.placements > int64_t(SwfMovie::kMaxPlacements))
        return makeFault(FaultKind::tooManyPlacements);
    return std::nullopt;
}

CheckedSlideShow checkSlideShow(const SlideShowRequest& request)
{
    const AppSettings& s = request.settings;
    const int n = request.slideCount;
    const std::vector<std::vector<uint8_t>>* given = request.jpegs.empty() ? nullptr : &request.jpegs;
    if (given && given->size() != size_t(std::max(n, 0)))
        return {makeFault(FaultKind::imageCount)};
    const int32_t w = s.m_nMovieWidth, h = s.m_nMovieHeight;
    if (auto problem = stageSizeProblem(w, h))
        return {*problem};
    if (n <= 0)
        return {makeFault(FaultKind::noSlidesToConvert)};
    if (auto problem = slideShowLimitProblem(s, n))
        return {*problem};
    uint64_t jpegBytes = 0;
    if (given)
        for (const std::vector<uint8_t>& jpeg : *given)
            jpegBytes += jpeg.size();
    else
        jpegBytes = slideBytes(s, n);
    if (jpegBytes > SwfFileWriter::kMaxFileLength)
        return {makeFault(FaultKind::movieTooLarge, request.outputPath)};
    if (!request.outputPath.empty())
        if (auto problem = outputReplacesInput(request.outputPath, {s.m_strPptPath}))
            return {*problem};
    const DeckShow* deck = request.deck ? &*request.deck : nullptr;
    CheckedSlideShow checked{std::nullopt, makeShowPlan(s, n, deck)};
    if (checked.plan.slides.empty())
        checked.problem = makeFault(FaultKind::noSlidesToConvert);
    // Long rests are refused before their frames are made.
    else if (checked.plan.loopFrame() + 1 > kMaxFrames)
        checked.problem = planTooLong(checked.plan, deck);
    return checked;
}
