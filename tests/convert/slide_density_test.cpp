#include "convert/slide_density.h"

#include <gtest/gtest.h>

namespace {

TEST(SlideBitmapSize, DenserForThePagesOfTodaysBrowsersWithinTheScreenAndThePixelBudget)
{
    struct Case {
        int32_t w, h, slides;
        PagePlayer player;
        SlideBitmapSize expected;
    };
    const Case cases[] = {
        // The classic page keeps the stage's pixels, however few slides.
        {720, 540, 25, PagePlayer::plugin, {720, 540}},
        // A 4:3 and a 16:9 stage fitted into 2880 x 1620.
        {720, 540, 25, PagePlayer::inlined, {2160, 1620}},
        {720, 540, 25, PagePlayer::ruffle, {2160, 1620}},
        {960, 540, 25, PagePlayer::inlined, {2880, 1620}},
        {640, 480, 1, PagePlayer::inlined, {2160, 1620}},
        // Tall: the width decides.
        {540, 720, 10, PagePlayer::inlined, {1215, 1620}},
        // A long deck shares the budget: 300 slides of 0.67 Mpx at most.
        {720, 540, 300, PagePlayer::inlined, {942, 707}},
        {640, 480, 400, PagePlayer::inlined, {816, 612}},
        // Never below the stage: a stage as large as the screen, or a deck
        // too long for any more pixels.
        {1638, 1638, 5, PagePlayer::inlined, {1638, 1638}},
        {720, 540, 5000, PagePlayer::inlined, {720, 540}},
        // No count yet, or a refused stage: the stage.
        {720, 540, 0, PagePlayer::inlined, {2160, 1620}},
        {0, 540, 5, PagePlayer::inlined, {0, 540}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h) + ", " + std::to_string(c.slides) + " slides");
        const SlideBitmapSize got = slideBitmapSizeFor(c.w, c.h, c.slides, c.player);
        EXPECT_EQ(got.width, c.expected.width);
        EXPECT_EQ(got.height, c.expected.height);
        EXPECT_LE(int64_t(got.width) * got.height * std::max(c.slides, 1),
                  std::max<int64_t>(kSlidePixelBudget, int64_t(c.w) * c.h * std::max(c.slides, 1)));
    }
}

}  // namespace
