/*
 * Checks that the built banner movie is valid, has no actions that could halt it, and shows its
 * name in white on a dark stage when played.
 */
#include "tests/support/peers.h"
#include "tests/support/ruffle.h"

#include <gtest/gtest.h>

namespace {

const std::string kBanner = std::string(SLIDORA_BUILD_DATA_DIR) + "/Effect Sound/banner.swf";

TEST(BannerMovie, LoopsTheNameOverTheDarkStage)
{
    const SwfCheck check = checkSwf(kBanner);
    ASSERT_TRUE(check.valid) << check.message;
    EXPECT_EQ(check.movie.at("header").at("frameCount"), 36);
    for (const auto& tag : check.movie.at("tags"))
        EXPECT_NE(tag.at("name"), "DoAction") << "a Stop would end the loop";

    // Once faded in, the name is white on the dark stage.
    const RuffleRun run =
        runRuffle(kBanner, {"--wait", "1500", "--pixel", "5,5", "--count", "40,30,140,40,ffffff,40"});
    ASSERT_TRUE(run.ok) << run.log;
    // One result for the pixel and one for the count of white pixels, in the order of the options.
    ASSERT_EQ(run.pixels.size(), 2u);
    EXPECT_TRUE(nearColor(run.pixels[0].rgb, {32, 56, 100})) << run.pixels[0].rgb;
    EXPECT_GT(run.pixels[1].count, 100);
}

}  // namespace
