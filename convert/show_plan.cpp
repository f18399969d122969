#include "convert/show_plan.h"

#include <cmath>

namespace {

constexpr double kFramesPerSecond = 12.0;
// Far beyond any movie's frames, and far from overflowing the sums below.
constexpr double kRestCap = 1e9;
constexpr int32_t kShortestTransition = 2;
constexpr int32_t kJumpFrames = 1;

const DeckSlideShow* slideOf(const DeckShow* deck, int number)
{
    if (!deck || number < 1 || size_t(number) > deck->slides.size())
        return nullptr;
    return &deck->slides[size_t(number) - 1];
}

int64_t restFrames(float seconds)
{
    if (!std::isfinite(seconds) || seconds <= 0.0f)
        return 1;
    const double frames = std::round(double(seconds) * kFramesPerSecond);
    return frames < 1 ? 1 : frames > kRestCap ? int64_t(kRestCap) : int64_t(frames);
}

}  // namespace

ShowPlan makeShowPlan(const AppSettings& s, int n, const DeckShow* deck)
{
    ShowPlan plan;
    const int32_t settingsFrames = s.m_nEffectFrames > 0 ? s.m_nEffectFrames : 1;
    for (int number = 1; number <= n; ++number) {
        const DeckSlideShow* own = slideOf(deck, number);
        if (s.m_bSkipHidden && own && own->hidden)
            continue;
        PlannedSlide slide;
        slide.number = number;
        slide.effect = s.m_nEffect;
        slide.frames = settingsFrames;
        if (s.m_bUseTimings && own && own->advanceOnTime) {
            slide.stops = false;
            slide.rest = restFrames(own->advanceTime);
        }
        slide.ordinal = int(++plan.shownSlides);
        const SlideInteraction* builds = deck && s.m_bBuildSteps ? deck->interaction.slide(number) : nullptr;
        for (int32_t step = 0; builds && step < builds->buildSteps; ++step) {
            PlannedSlide shown = slide;
            shown.step = step;
            shown.steps = builds->buildSteps;
            plan.slides.push_back(shown);
        }
        if (builds)
            slide.step = slide.steps = builds->buildSteps;
        plan.slides.push_back(slide);
    }
    plan.loops = s.m_bLoop || (s.m_bUseTimings && deck && deck->loopUntilStopped);
    plan.countsPresses = s.m_bKeyNavigation != 0;

    const size_t count = plan.slides.size();
    int64_t start = 0;
    for (size_t k = 0; k < count; ++k) {
        PlannedSlide& slide = plan.slides[k];
        const bool last = k + 1 == count;
        // A step goes on to the next one at once, without a sound or an effect.
        if (slide.isBuildStep()) {
            slide.effect = effectNone;
            slide.frames = kJumpFrames;
            slide.jumps = true;
            slide.start = start;
            start += slide.rest + slide.frames;
            continue;
        }
        // The transition belongs to the slide it leads into, as in the presentation.
        if (s.m_nEffect == effectDeck) {
            const PlannedSlide& next = plan.slides[last ? 0 : k + 1];
            const DeckSlideShow* into = slideOf(deck, next.number);
            slide.effect = into ? effectOfEntryEffect(into->entryEffect) : effectNone;
            slide.frames = into ? framesOfDuration(into->duration, settingsFrames) : settingsFrames;
            // A slide without a transition comes as soon as the movie can show it.
            if (into && slide.effect == effectNone)
                slide.frames = kShortestTransition;
            if (last && !plan.loops) {
                slide.effect = effectNone;
                slide.frames = settingsFrames;
            }
        }
        // Without a loop the last slide has nowhere to go and waits.
        if (last && !plan.loops) {
            slide.stops = true;
            slide.rest = 1;
        }
        if (plan.countsPresses && slide.effect == effectNone) {
            slide.jumps = true;
            slide.frames = kJumpFrames;
        }
        slide.start = start;
        start += slide.rest + slide.frames;
    }
    return plan;
}
