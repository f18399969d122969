// The table from the presentation's transitions to the movie's six effects,
// and the frames of a transition's duration.
#include "convert/deck_show.h"
#include "platform/automation/powerpoint.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

// Several transitions share one effect, so the table cannot be turned round: push, cover and wipe
// to the right all become the slide from the left.
TEST(DeckShow, EveryTransitionHasItsNearestEffect)
{
    struct Case {
        int32_t entryEffect;
        int32_t effect;
    };
    // A transition without a counterpart becomes a cross-fade rather than no effect. The last two
    // rows pass bare numbers to show that this also holds for values outside the named constants.
    const Case cases[] = {
        {PptEffect::None, effectNone},
        {PptEffect::Cut, effectNone},
        // The side in the name is where the slide moves to.
        {PptEffect::PushRight, effectSlideFromLeft},
        {PptEffect::PushLeft, effectSlideFromRight},
        {PptEffect::PushDown, effectSlideFromTop},
        {PptEffect::PushUp, effectSlideFromBottom},
        {PptEffect::CoverRight, effectSlideFromLeft},
        {PptEffect::CoverLeft, effectSlideFromRight},
        {PptEffect::CoverDown, effectSlideFromTop},
        {PptEffect::CoverUp, effectSlideFromBottom},
        {PptEffect::WipeRight, effectSlideFromLeft},
        {PptEffect::WipeLeft, effectSlideFromRight},
        {PptEffect::WipeDown, effectSlideFromTop},
        {PptEffect::WipeUp, effectSlideFromBottom},
        {PptEffect::FadeSmoothly, effectOverlap},
        {PptEffect::FadeThroughBlack, effectOverlap},
        {PptEffect::Dissolve, effectOverlap},
        // Anything else.
        {PptEffect::UncoverLeft, effectOverlap},
        {PptEffect::Random, effectOverlap},
        {PptEffect::BlindsVertical, effectOverlap},
        {PptEffect::Zoom, effectOverlap},
        {-2, effectOverlap},
        {123456, effectOverlap},
    };
    for (const Case& c : cases)
        EXPECT_EQ(effectOfEntryEffect(c.entryEffect), c.effect) << c.entryEffect;
}

TEST(DeckShow, DurationsBecomeEvenFrameCountsFromTwoToTwenty)
{
    struct Case {
        float seconds;
        int32_t frames;
    };
    // The movie runs at 12 frames a second, and an odd count goes up to the next even one: 0.75 s
    // is 9 frames and becomes 10, 0.25 s is 3 and becomes 4. The result is then held between 2 and
    // 20, so even 1e30 seconds gives 20.
    const Case cases[] = {
        {1.0f, 12},
        {0.5f, 6},
        {0.75f, 10},
        {0.25f, 4},
        {0.1f, 2},
        {0.01f, 2},
        {1.5f, 18},
        {1.625f, 20},
        {2.0f, 20},
        {600.0f, 20},
        {1e30f, 20},
        {0.0f, 10},
        {-1.0f, 10},
        {std::numeric_limits<float>::quiet_NaN(), 10},
        {std::numeric_limits<float>::infinity(), 10},
    };
    // The second argument is the count to use when the duration says nothing: zero, negative, NaN
    // and infinity all return this 10.
    for (const Case& c : cases)
        EXPECT_EQ(framesOfDuration(c.seconds, 10), c.frames) << c.seconds;
}

}  // namespace
