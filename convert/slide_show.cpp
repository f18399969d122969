#include "convert/slide_show.h"

#include "convert/movie_file.h"
#include "convert/navigation.h"
#include "convert/output_check.h"
#include "convert/page_counter.h"
#include "convert/show_plan.h"
#include "convert/slide_command.h"
#include "convert/slide_jpeg.h"
#include "convert/slide_links.h"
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

std::string tooManyFramesMessage(int64_t frames)
{
    return "슬라이드가 너무 많습니다: 무비는 최대 65535 프레임입니다 (지금 " + std::to_string(frames) + ").";
}

// "2시간 5분", "40초": whole seconds, the parts that are not zero.
std::string durationWords(double seconds)
{
    const int64_t whole = seconds >= 9e15 ? int64_t(9e15) : seconds < 1 ? 1 : int64_t(std::llround(seconds));
    const int64_t hours = whole / 3600, minutes = whole % 3600 / 60, rest = whole % 60;
    std::string words;
    auto part = [&](int64_t value, const char* unit) {
        if (value == 0)
            return;
        if (!words.empty())
            words += ' ';
        words += std::to_string(value) + unit;
    };
    part(hours, "시간");
    part(minutes, "분");
    part(rest, "초");
    return words;
}

// A plan past the frame limit: when its slides would fit with a frame for
// each rest, it is the timings that are too long, and the longest is named.
std::string planTooLongMessage(const ShowPlan& plan, const DeckShow* deck)
{
    int64_t framesWithoutRests = plan.loopFrame() + 1;
    const PlannedSlide* longest = nullptr;
    for (const PlannedSlide& slide : plan.slides) {
        framesWithoutRests -= slide.rest - 1;
        if (!slide.stops && (!longest || slide.rest > longest->rest))
            longest = &slide;
    }
    if (framesWithoutRests > kMaxFrames || !longest || !deck || size_t(longest->number) > deck->slides.size())
        return tooManyFramesMessage(plan.loopFrame() + 1);
    const int framesPerSecond = SwfMovie().frameRate;
    return "슬라이드 시간이 너무 깁니다: 무비는 최대 65535 프레임, 초당 " + std::to_string(framesPerSecond) +
           " 프레임으로 모두 " + durationWords(double(kMaxFrames) / framesPerSecond) + "까지입니다 (" +
           std::to_string(longest->number) + "번 슬라이드 " +
           durationWords(deck->slides[size_t(longest->number) - 1].advanceTime) + ").";
}

std::string stageLimitMessage(int32_t w, int32_t h)
{
    char text[160];
    std::snprintf(text, sizeof text,
                  "무비 크기는 가로, 세로 모두 1부터 %d 픽셀까지입니다 (지금 %d x %d).",
                  kMaxStagePixels, w, h);
    return text;
}

const char* waveProblemWords(WaveProblem problem)
{
    switch (problem) {
    case WaveProblem::none: return "읽을 수 있는 파일입니다";
    case WaveProblem::missing: return "파일이 없거나 열 수 없습니다";
    case WaveProblem::notRiff: return "RIFF 파일이 아닙니다";
    case WaveProblem::notWave: return "웨이브 파일이 아닙니다";
    case WaveProblem::notPcm: return "압축된 형식입니다 (PCM만 읽습니다)";
    case WaveProblem::channels: return "모노나 스테레오가 아닙니다";
    case WaveProblem::sampleRate: return "샘플링 주파수가 5.5, 11, 22, 44 kHz가 아닙니다";
    case WaveProblem::sampleBits: return "샘플 크기가 8비트나 16비트가 아닙니다";
    case WaveProblem::noFormat: return "첫 청크가 fmt 청크가 아닙니다";
    case WaveProblem::noData: return "fmt 청크 바로 뒤에 data 청크가 없습니다";
    case WaveProblem::truncated: return "파일이 중간에 끝납니다";
    }
    return "읽을 수 없습니다";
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

std::string UnreadableSoundMessage(const UnreadableSound& sound)
{
    return "전환 효과음을 읽을 수 없어 효과음 없이 무비를 만들었습니다.\n" + sound.path + ": " +
           waveProblemWords(sound.problem) + ".";
}

std::optional<std::string> StageSizeProblem(int32_t w, int32_t h)
{
    if (w <= 0 || h <= 0 || w > kMaxStagePixels || h > kMaxStagePixels)
        return stageLimitMessage(w, h);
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

std::optional<std::string> SlideShowLimitProblem(const AppSettings& s, int n)
{
    if (n <= 0)
        return std::nullopt;
    const MovieNeeds needs = SlideShowNeeds(s, n);
    if (needs.frames > kMaxFrames)
        return "슬라이드가 너무 많습니다: 무비는 최대 65535 프레임입니다 (슬라이드 " + std::to_string(n) +
               "장이면 " + std::to_string(needs.frames) + " 프레임).";
    if (needs.characters > int64_t(kMaxCharacters))
        return std::string("슬라이드가 너무 많습니다: 무비는 최대 65535개의 캐릭터를 담습니다.");
    if (needs.placements > int64_t(SwfMovie::maxPlacements))
        return std::string("무비에 배치가 너무 많습니다: 최대 65536개입니다.");
    return std::nullopt;
}

BuildOutcome BuildSlideShow(const AppSettings& s, int n, const std::string& outputPath,
                            const SlideProgress& progress, const BeforeMovieCommit& beforeCommit,
                            const DeckShow* deck, SlideShowInput* input)
{
    std::vector<std::vector<uint8_t>>* given = input && !input->jpegs.empty() ? &input->jpegs : nullptr;
    if (given && given->size() != size_t(std::max(n, 0)))
        return {false, "슬라이드 그림의 수가 슬라이드 수와 다릅니다."};
    const int32_t w = s.m_nMovieWidth, h = s.m_nMovieHeight;
    if (auto problem = StageSizeProblem(w, h))
        return {false, *problem};
    if (n <= 0)
        return {false, "변환할 슬라이드가 없습니다."};
    if (auto problem = SlideShowLimitProblem(s, n))
        return {false, *problem};
    uint64_t jpegBytes = 0;
    if (given)
        for (const std::vector<uint8_t>& jpeg : *given)
            jpegBytes += jpeg.size();
    else
        jpegBytes = slideBytes(s, n);
    if (jpegBytes > SwfFileWriter::kMaxFileLength)
        return {false, MovieTooLongMessage()};
    if (!outputPath.empty())
        if (auto problem = OutputReplacesInput(outputPath, {s.m_strPptPath}))
            return {false, *problem};
    const ShowPlan plan = MakeShowPlan(s, n, deck);
    if (plan.slides.empty())
        return {false, "변환할 슬라이드가 없습니다."};
    // Long rests are refused before their frames are made.
    if (plan.loopFrame() + 1 > kMaxFrames)
        return {false, planTooLongMessage(plan, deck)};
    const int shown = int(plan.slides.size());

    std::optional<CounterGlyphs> counterGlyphs;
    if (s.m_bShowPageCount) {
        DeviceContext dc;
        const std::optional<CounterFont> counterFont = PrepareCounterFont(dc);
        if (!counterFont)
            return {false, "페이지 번호를 그릴 글꼴(한글 TrueType 글꼴)을 찾을 수 없습니다."};
        counterGlyphs.emplace(*counterFont);
    }

    const CharacterIdScope ids;

    std::vector<SlideImageHolder> holders;
    holders.reserve(size_t(shown));
    for (int k = 1; k <= shown; ++k) {
        if (progress)
            progress(k, shown);
        SlideImageHolder holder;
        const PlannedSlide& entry = plan.slides[size_t(k) - 1];
        const int number = entry.number;
        if (given) {
            holder.jpeg = std::move((*given)[size_t(number) - 1]);
        } else {
            const std::string path = entry.isBuildStep() ? SlideStepImagePath(s.m_strWorkDir, number, entry.step)
                                                         : SlideImagePath(s.m_strWorkDir, number);
            if (!ReadWholeFile(path, holder.jpeg))
                return {false, "슬라이드 그림을 읽을 수 없습니다: " + path};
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
            movie.getFrame(a).addAction(SwfGetURLMaker(kSlideCommandUrl, SlideCommandArgs(planned.ordinal, plan.shownSlides)));

        const SwfGotoFrameMaker gotoNext(t), gotoPrevious(k > 0 ? int(plan.slides[size_t(k) - 1].start) : 0);
        const SwfPlayMaker play;
        const PageActions next{&gotoNext, &play}, previous{&gotoPrevious, &play};
        const SwfGotoFrameMaker gotoFirst(0), gotoLast(int(plan.slides.back().start));
        const PageActions first{&gotoFirst, &play}, last{&gotoLast, &play};
        const PageJumps jumps{&first, &last};

        int32_t counterWidth = 0;
        if (counterGlyphs)
            counterWidth = AddPageCounter(movie, a, planned.ordinal, plan.shownSlides, *counterGlyphs, s);
        const SlideInteraction* links = deck ? deck->interaction.slide(planned.number) : nullptr;
        if (links && s.m_bShowNavButtons)
            AddSlideLinks(movie, plan, size_t(k), *links, s);
        // In a loop the last slide's next arrow leads on to the first.
        AddNavigation(movie, a, k, shown, goesOn ? &next : nullptr, k > 0 ? &previous : nullptr,
                      counterWidth, s, &jumps, int(planned.rest));
        if (links && !s.m_bShowNavButtons)
            AddSlideLinks(movie, plan, size_t(k), *links, s);

        if (effectSound && !planned.isBuildStep()) {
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
        return {false, tooManyFramesMessage(movie.frameCount())};
    if (characterIdsIssued() > kMaxCharacters)
        return {false, "슬라이드가 너무 많습니다: 무비는 최대 65535개의 캐릭터를 담습니다."};

    // The build leaves the working folder's ImageTemp current, as the program
    // always has; nothing below relies on it, every path is a full one.
    const std::string imageTemp = ImageTempFolder(s.m_strWorkDir);
    if (chdir(imageTemp.c_str()) != 0)
        return {false, "작업 폴더가 없습니다: " + imageTemp};
    movie.width = 20 * w;
    movie.height = 20 * h;

    // The working copy is made from the finished movie before the movie
    // takes its place, so that a failure of either leaves both older files.
    const std::string preview = PreviewMoviePath(s.m_strWorkDir);
    StagedFile file(outputPath.empty() ? preview : outputPath);
    if (FileOutcome written = WriteStagedMovie(movie, file); !written)
        return {false, written.message};
    if (beforeCommit) {
        if (FileOutcome staged = beforeCommit(s, file.tempPath()); !staged)
            return {false, staged.message};
    }
    if (!outputPath.empty() && (!input || input->workingCopy)) {
        if (FileOutcome copied = CopyFileReplacing(file.tempPath(), preview); !copied)
            return {false, copied.message};
    }
    if (FileOutcome committed = file.commit(); !committed)
        return {false, committed.message};
    return {true, "", unreadableSound};
}
