#include "convert/slide_show_steps.h"

#include "convert/movie_file.h"
#include "convert/output_check.h"
#include "convert/work_files.h"
#include "movie/movie.h"
#include "swf/tags.h"

#include <sys/stat.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

std::string tooManyFramesMessage(int64_t frames)
{
    return "슬라이드가 너무 많습니다: 무비는 최대 65535 프레임입니다 (지금 " + std::to_string(frames) + ").";
}

namespace {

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

CheckedSlideShow CheckSlideShow(const SlideShowRequest& request)
{
    const AppSettings& s = request.settings;
    const int n = request.slideCount;
    const std::vector<std::vector<uint8_t>>* given = request.jpegs.empty() ? nullptr : &request.jpegs;
    if (given && given->size() != size_t(std::max(n, 0)))
        return {"슬라이드 그림의 수가 슬라이드 수와 다릅니다."};
    const int32_t w = s.m_nMovieWidth, h = s.m_nMovieHeight;
    if (auto problem = StageSizeProblem(w, h))
        return {*problem};
    if (n <= 0)
        return {"변환할 슬라이드가 없습니다."};
    if (auto problem = SlideShowLimitProblem(s, n))
        return {*problem};
    uint64_t jpegBytes = 0;
    if (given)
        for (const std::vector<uint8_t>& jpeg : *given)
            jpegBytes += jpeg.size();
    else
        jpegBytes = slideBytes(s, n);
    if (jpegBytes > SwfFileWriter::kMaxFileLength)
        return {MovieTooLongMessage()};
    if (!request.outputPath.empty())
        if (auto problem = OutputReplacesInput(request.outputPath, {s.m_strPptPath}))
            return {*problem};
    const DeckShow* deck = request.deck ? &*request.deck : nullptr;
    CheckedSlideShow checked{std::nullopt, MakeShowPlan(s, n, deck)};
    if (checked.plan.slides.empty())
        checked.problem = "변환할 슬라이드가 없습니다.";
    // Long rests are refused before their frames are made.
    else if (checked.plan.loopFrame() + 1 > kMaxFrames)
        checked.problem = planTooLongMessage(checked.plan, deck);
    return checked;
}
