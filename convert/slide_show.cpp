#include "convert/slide_show.h"

#include "convert/movie_file.h"
#include "convert/navigation.h"
#include "convert/output_check.h"
#include "convert/page_counter.h"
#include "convert/show_plan.h"
#include "convert/slide_command.h"
#include "convert/slide_jpeg.h"
#include "convert/transition_steps.h"
#include "convert/work_files.h"
#include "movie/action_maker.h"
#include "movie/movie.h"
#include "movie/shape.h"
#include "movie/sound.h"
#include "platform/device_context.h"
#include "platform/whole_file.h"
#include "swf/tags.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>

#include <cstdio>
#include <optional>

SlideImageHolder::SlideImageHolder() = default;
SlideImageHolder::~SlideImageHolder() = default;
SlideImageHolder::SlideImageHolder(SlideImageHolder&&) noexcept = default;
SlideImageHolder& SlideImageHolder::operator=(SlideImageHolder&&) noexcept = default;

namespace {

constexpr int kMaxFrames = 65535;
constexpr uint32_t kMaxCharacters = 65535;

Fault tooManyFrames(int64_t frames, int slides = 0)
{
    Fault fault = MakeFault(FaultKind::tooManyFrames);
    fault.count = frames;
    fault.limit = kMaxFrames;
    fault.slides = slides;
    return fault;
}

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
        return tooManyFrames(plan.loopFrame() + 1);
    Fault fault = MakeFault(FaultKind::slideTooLong);
    fault.slide = longest->number;
    const double seconds = deck->slides[size_t(longest->number) - 1].advanceTime;
    fault.count = seconds >= 9e15 ? int64_t(9e15) : int64_t(std::llround(seconds));
    fault.limit = SwfMovie().frameRate;  // frames a second: the movie's whole length follows
    return fault;
}

Fault stageLimit(int32_t w, int32_t h)
{
    Fault fault = MakeFault(FaultKind::stageSize);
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
        struct stat info {};
        if (stat(SlideImagePath(s.m_strWorkDir, k).c_str(), &info) == 0)
            total += uint64_t(info.st_size);
    }
    return total;
}

}  // namespace

std::optional<Fault> StageSizeProblem(int32_t w, int32_t h)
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
    return effect == EffectSlideFromLeft || effect == EffectSlideFromRight || effect == EffectSlideFromTop ||
           effect == EffectSlideFromBottom;
}

}  // namespace

MovieNeeds SlideShowNeeds(const AppSettings& s, int n)
{
    if (n <= 0)
        return {};
    // Without the deck's own show every slide waits for a press, for the
    // shortest rests; a deck's own transitions are at least as long as the
    // jump or the settings' frames.
    const ShowPlan plan = MakeShowPlan(s, n, nullptr);
    const int64_t slides = int64_t(plan.slides.size());
    const PlannedSlide& last = plan.slides.back();
    MovieNeeds needs;
    // The last slide's removal frame ends the movie.
    needs.frames = last.transitionStart() + last.frames + 1;
    for (int64_t k = 0; k < slides; ++k) {
        const PlannedSlide& slide = plan.slides[size_t(k)];
        const bool next = k + 1 < slides || plan.loops, previous = k > 0;
        // The bitmap (its JPEG and its shape), placed once, and a sound.
        needs.characters += s.m_nEffectSound != EffectSoundNone ? 3 : 2;
        needs.placements += 1;
        if (s.m_bShowPageCount) {
            const int64_t glyphs = digitsOf(k + 1) + 1 + digitsOf(slides);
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
        } else if (slide.effect == EffectOverlap) {
            needs.placements += 2 * steps;
            needs.frames = std::max(needs.frames, slide.transitionStart() + slide.frames + 11);
        }
        // The first slide coming in again after the last is a bitmap of its own.
        if (k + 1 == slides && (slidesIn(slide.effect) || slide.effect == EffectOverlap))
            needs.characters += 2;
        // The two invisible buttons over it, a shape and a button each.
        if (plan.countsPresses) {
            needs.characters += 4;
            needs.placements += 2;
        }
    }
    return needs;
}

std::optional<Fault> SlideShowLimitProblem(const AppSettings& s, int n)
{
    if (n <= 0)
        return std::nullopt;
    const MovieNeeds needs = SlideShowNeeds(s, n);
    if (needs.frames > kMaxFrames)
        return tooManyFrames(needs.frames, n);
    if (needs.characters > int64_t(kMaxCharacters))
        return MakeFault(FaultKind::tooManyCharacters);
    if (needs.placements > int64_t(SwfMovie::maxPlacements))
        return MakeFault(FaultKind::tooManyPlacements);
    return std::nullopt;
}

BuildOutcome BuildSlideShow(const AppSettings& s, int n, const std::string& outputPath,
                            const SlideProgress& progress, const BeforeMovieCommit& beforeCommit,
                            const DeckShow* deck, SlideShowInput* input)
{
    std::vector<std::vector<uint8_t>>* given = input && !input->jpegs.empty() ? &input->jpegs : nullptr;
    if (given && given->size() != size_t(std::max(n, 0)))
        return {false, MakeFault(FaultKind::imageCount)};
    const int32_t w = s.m_nMovieWidth, h = s.m_nMovieHeight;
    if (auto problem = StageSizeProblem(w, h))
        return {false, *problem};
    if (n <= 0)
        return {false, MakeFault(FaultKind::noSlidesToConvert)};
    if (auto problem = SlideShowLimitProblem(s, n))
        return {false, *problem};
    uint64_t jpegBytes = 0;
    if (given)
        for (const std::vector<uint8_t>& jpeg : *given)
            jpegBytes += jpeg.size();
    else
        jpegBytes = slideBytes(s, n);
    if (jpegBytes > SwfFileWriter::kMaxFileLength)
        return {false, MakeFault(FaultKind::movieTooLarge, outputPath)};
    if (!outputPath.empty())
        if (auto problem = OutputReplacesInput(outputPath, {s.m_strPptPath}))
            return {false, *problem};
    const ShowPlan plan = MakeShowPlan(s, n, deck);
    if (plan.slides.empty())
        return {false, MakeFault(FaultKind::noSlidesToConvert)};
    // Long rests are refused before their frames are made.
    if (plan.loopFrame() + 1 > kMaxFrames)
        return {false, planTooLong(plan, deck)};
    const int shown = int(plan.slides.size());

    std::optional<CounterGlyphs> counterGlyphs;
    if (s.m_bShowPageCount) {
        DeviceContext dc;
        const std::optional<CounterFont> counterFont = PrepareCounterFont(dc);
        if (!counterFont)
            return {false, MakeFault(FaultKind::noFont)};
        counterGlyphs.emplace(*counterFont);
    }

    const CharacterIdScope ids;

    std::vector<SlideImageHolder> holders;
    holders.reserve(size_t(shown));
    for (int k = 1; k <= shown; ++k) {
        if (progress)
            progress(k, shown);
        SlideImageHolder holder;
        const int number = plan.slides[size_t(k) - 1].number;
        if (given) {
            holder.jpeg = std::move((*given)[size_t(number) - 1]);
        } else {
            const std::string path = SlideImagePath(s.m_strWorkDir, number);
            if (!ReadWholeFile(path, holder.jpeg))
                return {false, MakeFault(FaultKind::imageUnreadable, path)};
        }
        // The office renders slides for the pages of today's browsers
        // denser than the stage (slide_density.h): the fill matrix places
        // the JPEG's own pixels on the stage-sized shape.
        int32_t bitmapWidth = w, bitmapHeight = h;
        if (!given) {
            const JpegPixelSize pixels = ReadJpegPixelSize(holder.jpeg.data(), holder.jpeg.size());
            if (pixels.width > 0 && pixels.height > 0) {
                bitmapWidth = pixels.width;
                bitmapHeight = pixels.height;
            }
        }
        holder.image = std::make_unique<SwfImage>(-10 * w, -10 * h, 10 * w, 10 * h, bitmapWidth, bitmapHeight,
                                                  holder.jpeg.data(),
                                                  uint32_t(holder.jpeg.size()));
        holders.push_back(std::move(holder));
    }
    // The first slide coming in again after the last one is a character of
    // its own: placed anew at the end it would lie below every later slide.
    std::unique_ptr<SwfImage> firstAgain;
    if (plan.loops)
        firstAgain = std::make_unique<SwfImage>(-10 * w, -10 * h, 10 * w, 10 * h, holders[0].image->bitmapWidth,
                                                holders[0].image->bitmapHeight, holders[0].jpeg.data(),
                                                uint32_t(holders[0].jpeg.size()));

    // Every slide's transition sound defines the same samples again: they
    // are read and encoded once. A file that does not open leaves the slides
    // without sounds, one that does not read gives them silent ones; the
    // outcome tells of either.
    std::optional<SwfEncodedSound> effectSound;
    std::optional<UnreadableSound> unreadableSound;
    if (s.m_nEffectSound != EffectSoundNone) {
        const std::string path = EffectSoundPath(s.m_strWorkDir, s.m_nEffectSound);
        if (std::FILE* wav = std::fopen(path.c_str(), "rb")) {
            effectSound = EncodeWaveFile(wav, 5);
            std::fclose(wav);
            if (effectSound->problem != WaveProblem::none)
                unreadableSound = UnreadableSound{path, effectSound->problem};
        } else {
            unreadableSound = UnreadableSound{path, WaveProblem::missing};
        }
    }

    SwfMovie movie;
    for (int k = 0; k < shown; ++k) {
        const PlannedSlide& planned = plan.slides[size_t(k)];
        SwfImage& slide = *holders[size_t(k)].image;
        const int a = int(planned.start);
        const int t = int(planned.transitionStart());
        const int32_t frames = planned.frames;
        const bool lastShown = k == shown - 1;
        const bool goesOn = !lastShown || plan.loops;

        slide.x = int32_t(10.0 * w);
        slide.y = int32_t(10.0 * h);
        movie.getFrame(a).add(slide);
        movie.getFrame(t + frames).remove(slide);

        if (planned.stops)
            movie.getFrame(a).addAction(SwfStopMaker());
        // Tells the page which slide is up (its announcement for screen readers).
        if (s.m_bKeyNavigation)
            movie.getFrame(a).addAction(SwfGetURLMaker(kSlideCommandUrl, SlideCommandArgs(k + 1, shown)));

        const SwfGotoFrameMaker gotoNext(t), gotoPrevious(k > 0 ? int(plan.slides[size_t(k) - 1].start) : 0);
        const SwfPlayMaker play;
        const PageActions next{&gotoNext, &play}, previous{&gotoPrevious, &play};
        const SwfGotoFrameMaker gotoFirst(0), gotoLast(int(plan.slides.back().start));
        const PageActions first{&gotoFirst, &play}, last{&gotoLast, &play};
        const PageJumps jumps{&first, &last};

        int32_t counterWidth = 0;
        if (counterGlyphs)
            counterWidth = AddPageCounter(movie, a, k + 1, shown, *counterGlyphs, s);
        // In a loop the last slide's next arrow leads on to the first.
        AddNavigation(movie, a, k, shown, goesOn ? &next : nullptr, k > 0 ? &previous : nullptr,
                      counterWidth, s, &jumps, int(planned.rest));

        if (effectSound) {
            SwfSound sound(*effectSound);
            movie.getFrame(t).add(sound);
        }

        if (goesOn && planned.jumps) {
            // The jump frame is never drawn: its sound starts and its
            // actions go on before the player shows it (after the last
            // slide of a loop, straight back to the first).
            movie.getFrame(t).addAction(SwfGotoFrameMaker(lastShown ? 0 : t + frames));
            movie.getFrame(t).addAction(SwfPlayMaker());
        } else if (goesOn) {
            // Transition steps in frames t .. t+frames, the last one the
            // next slide's resting frame (or, after the last slide, the
            // frame that goes back to the first).
            const TransitionSteps steps{.effect = planned.effect,
                                        .stageWidth = w,
                                        .stageHeight = h,
                                        .firstFrame = t,
                                        .steps = frames + 1,
                                        .divisor = frames,
                                        .restRemovedAfter = planned.effect == EffectOverlap ? 10 : 0,
                                        .incomingOnTop = true};
            AddTransitionSteps(movie, steps, slide, lastShown ? *firstAgain : *holders[size_t(k) + 1].image);
            if (plan.countsPresses) {
                // A press during the transition counts from the slide coming
                // in: next goes on into that slide's own transition (or to it
                // at rest when it is the end), previous back to this slide.
                const size_t into = lastShown ? 0 : size_t(k) + 1;
                const PlannedSlide& incoming = plan.slides[into];
                const bool incomingEnds = into + 1 == plan.slides.size() && !plan.loops;
                const SwfGotoFrameMaker onward(int(incomingEnds ? incoming.start : incoming.transitionStart())),
                    back(a);
                const PageActions during{&onward, &play}, undo{&back, &play};
                AddTransitionNavigation(movie, t, frames, during, undo, counterWidth, s, jumps);
            }
        }
    }
    if (plan.loops) {
        const int end = int(plan.loopFrame());
        movie.getFrame(end).addAction(SwfGotoFrameMaker(0));
        movie.getFrame(end).addAction(SwfPlayMaker());
    }

    if (movie.frameCount() > kMaxFrames)
        return {false, tooManyFrames(movie.frameCount())};
    if (characterIdsIssued() > kMaxCharacters)
        return {false, MakeFault(FaultKind::tooManyCharacters)};

    // The build leaves the working folder's ImageTemp current, as the program
    // always has; nothing below relies on it, every path is a full one.
    const std::string imageTemp = ImageTempFolder(s.m_strWorkDir);
    if (chdir(imageTemp.c_str()) != 0)
        return {false, MakeFault(FaultKind::workFolderMissing, imageTemp)};
    movie.width = 20 * w;
    movie.height = 20 * h;

    // The working copy is made from the finished movie before the movie
    // takes its place, so that a failure of either leaves both older files.
    const std::string preview = PreviewMoviePath(s.m_strWorkDir);
    StagedFile file(outputPath.empty() ? preview : outputPath);
    if (Result<> written = WriteStagedMovie(movie, file); !written)
        return {false, written.fault()};
    if (beforeCommit) {
        if (Result<> staged = beforeCommit(s, file.tempPath()); !staged)
            return {false, staged.fault()};
    }
    if (!outputPath.empty() && (!input || input->workingCopy)) {
        if (Result<> copied = CopyFileReplacing(file.tempPath(), preview); !copied)
            return {false, copied.fault()};
    }
    if (Result<> committed = file.commit(); !committed)
        return {false, committed.fault()};
    return {true, {}, unreadableSound};
}
