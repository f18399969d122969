// The slide shows as a viewer sees them: played in Ruffle, paged by clicks.
#include "convert/navigation.h"
#include "convert/page_counter.h"
#include "convert/slide_show.h"

#include "tests/convert/show_fixture.h"
#include "tests/support/ruffle.h"

#include <gtest/gtest.h>

#include <cstdio>

namespace {

// Stage size in pixels, used for the slides as well, so one slide covers the whole stage.
constexpr int W = 320, H = 240;

// Six digits and the terminating zero fit the eight bytes while the channels are 0 to 255: 10,
// 200, 30 gives "0ac81e".
std::string hex(const SlideColor& c)
{
    char text[8];
    std::snprintf(text, sizeof text, "%02x%02x%02x", c.r, c.g, c.b);
    return text;
}

Rgb rgb(const SlideColor& c)
{
    return {c.r, c.g, c.b};
}

std::string at(int x, int y)
{
    return std::to_string(x) + "," + std::to_string(y);
}

// Steps that wait until the slide colour fills the stage: the centre first,
// then, once the transition is over, three more points far apart.
void expectSlide(std::vector<std::string>& steps, const SlideColor& c)
{
    // Adds four pixel results per call, one from --until-pixel and three from --pixel, which is
    // the four that checkSlides divides by. For the 320 by 240 stage the points are 160,120 twice,
    // then 20,120 and 220,100.
    steps.insert(steps.end(), {"--until-pixel", at(W / 2, H / 2) + "," + hex(c) + ",4000", "--wait", "700",
                               "--pixel", at(W / 2, H / 2), "--pixel", at(20, H / 2), "--pixel", at(W - 100, 100)});
}

void checkSlides(const RuffleRun& run, const std::vector<SlideColor>& expected, const std::string& what)
{
    ASSERT_TRUE(run.ok) << what << ": " << run.log;
    // The count is checked before the loop so that i / 4 stays inside expected; results 4 to 7,
    // for instance, belong to expected[1]. A failed ASSERT leaves this function only, not the test
    // that called it.
    ASSERT_EQ(run.pixels.size(), expected.size() * 4) << what;
    for (size_t i = 0; i < run.pixels.size(); ++i) {
        const Rgb want = rgb(expected[i / 4]);
        EXPECT_TRUE(run.pixels[i].reached) << what << " step " << run.pixels[i].step;
        EXPECT_TRUE(nearColor(run.pixels[i].rgb, want))
            << what << " step " << run.pixels[i].step << ": " << run.pixels[i].rgb << " wanted " << want;
    }
}

// Stage pixels inside the next and previous arrows.
struct ArrowPoints {
    int nextX, nextY, previousX, previousY;
};

// The arrows' place depends on the width of the counter text, so the points are worked out anew
// for each slide number. Without a counter the width stays 0.
ArrowPoints arrowPoints(const AppSettings& s, int slide, int slides)
{
    int d = 0;
    if (s.m_bShowPageCount) {
        DeviceContext dc;
        const auto font = prepareCounterFont(dc);
        // The counter font measures in tenths of a pixel, hence the division.
        d = MeasureText(dc, font->description, std::to_string(slide) + "/" + std::to_string(slides)).width / 10;
    }
    const ArrowPosition a = arrowPositions(s.m_nNavCorner, W, H, d);
    // Positions come in twips, 20 to the pixel. The added pixels move the point from the arrow's
    // anchor to where a click hits it.
    return {a.nextX / 20 + 5, a.nextY / 20 + 15, a.previousX / 20 + 10, a.previousY / 20};
}

// One effect per run, each in another corner, with and without the counter.
class EffectInRuffle : public testing::TestWithParam<int> {};

TEST_P(EffectInRuffle, PagesBothWays)
{
    {
        const int effect = GetParam();
        ShowFolder folder(3, W, H);
        folder.settings.m_nEffect = effect;
        folder.settings.m_nEffectFrames = 4;
        // Effects 1 to 6 take corners 1, 2, 3, 4, 1, 2, and the odd effects show the counter.
        folder.settings.m_nNavCorner = (effect - 1) % 4 + 1;
        folder.settings.m_bShowPageCount = effect % 2;
        ASSERT_TRUE(BuildSlideShow({.settings = folder.settings, .slideCount = 3}).ok);

        const ArrowPoints one = arrowPoints(folder.settings, 1, 3);
        const ArrowPoints two = arrowPoints(folder.settings, 2, 3);
        std::vector<std::string> steps;
        // Every click waits for the slide before it, because an arrow's button exists only while
        // the movie rests on its slide. The path is 1, 2, 3 and back to 2, which makes 16 pixel
        // results.
        expectSlide(steps, kSlideColors[0]);
        steps.insert(steps.end(), {"--click", at(one.nextX, one.nextY)});
        expectSlide(steps, kSlideColors[1]);
        steps.insert(steps.end(), {"--click", at(two.nextX, two.nextY)});
        expectSlide(steps, kSlideColors[2]);
        const ArrowPoints three = arrowPoints(folder.settings, 3, 3);
        steps.insert(steps.end(), {"--click", at(three.previousX, three.previousY)});
        expectSlide(steps, kSlideColors[1]);
        checkSlides(runRuffle(folder.preview(), steps),
                    {kSlideColors[0], kSlideColors[1], kSlideColors[2], kSlideColors[1]},
                    "effect " + std::to_string(effect));
    }
}

// The end of Range is exclusive, so this runs effects 1 to 6.
INSTANTIATE_TEST_SUITE_P(SlideShowInRuffle, EffectInRuffle, testing::Range(1, 7));

// With the arrows off, a click in the left half of the stage pages back and one in the right half
// pages on.
TEST(SlideShowInRuffle, HalvesPageWithoutArrows)
{
    ShowFolder folder(3, W, H);
    folder.settings.m_bShowNavButtons = 0;
    folder.settings.m_nEffectFrames = 2;
    ASSERT_TRUE(BuildSlideShow({.settings = folder.settings, .slideCount = 3}).ok);
    std::vector<std::string> steps;
    expectSlide(steps, kSlideColors[0]);
    steps.insert(steps.end(), {"--click", at(W / 4, H / 2)});  // nothing before slide 1
    // The centre already has this colour, so --until-pixel returns at once; it is the 700 wait
    // after it that would let a wrong page turn show up in the three later points.
    expectSlide(steps, kSlideColors[0]);
    steps.insert(steps.end(), {"--click", at(3 * W / 4, H / 2)});
    expectSlide(steps, kSlideColors[1]);
    steps.insert(steps.end(), {"--click", at(W / 4, H / 2)});
    expectSlide(steps, kSlideColors[0]);
    checkSlides(runRuffle(folder.preview(), steps),
                {kSlideColors[0], kSlideColors[0], kSlideColors[1], kSlideColors[0]}, "halves");
}

// The counter of "1/10" in the arrow colour, and the hole of its 0 showing the slide.
TEST(SlideShowInRuffle, CounterGlyphsAreFilledWithEmptyHoles)
{
    // Ten slides make the text "1/10", whose 0 is the one glyph with a hole.
    ShowFolder folder(10, W, H);
    folder.settings.m_nNavCorner = navTopLeft;
    // The setting keeps blue in its high byte, while the player's steps below take red first, as
    // 0000ff.
    folder.settings.m_clrArrow = 0x00FF0000;  // blue
    ASSERT_TRUE(BuildSlideShow({.settings = folder.settings, .slideCount = 10}).ok);
    const auto movie = checkedMovie(folder.preview());

    // The glyph with two contours is the 0; its inner contour's centre is the hole.
    double holeX = -1, holeY = -1;
    for (const auto& place : tagsIn(movie, 0, "PlaceObject2")) {
        const auto shape = definitionOf(movie, place.at("characterId"));
        if (shape.at("name") != "DefineShape3" || !place.contains("matrix"))
            continue;
        // A moveTo opens a new contour and the end points that follow belong to it. The slide's
        // rectangle, the 1 and the slash have one contour each and drop out at the size check.
        std::vector<std::vector<nlohmann::json>> contours;
        for (const auto& r : shape.at("records")) {
            if (r.contains("moveTo"))
                contours.emplace_back();
            if (r.contains("to"))
                contours.back().push_back(r.at("to"));
        }
        if (contours.size() != 2)
            continue;
        // The middle of the inner contour's bounding box serves as the hole's centre.
        double minX = 1e9, maxX = -1e9, minY = 1e9, maxY = -1e9;
        for (const auto& p : contours[1]) {
            minX = std::min(minX, double(p.at("x")));
            maxX = std::max(maxX, double(p.at("x")));
            minY = std::min(minY, double(p.at("y")));
            maxY = std::max(maxY, double(p.at("y")));
        }
        // 6553 / 65536 is about 0.1 in 16.16, the scale the glyphs are placed with. A centre at
        // 400 with a translation of 300 twips lands at (40 + 300) / 20 = 17 pixels.
        const double scale = 6553.0 / 65536;
        holeX = ((minX + maxX) / 2 * scale + double(place.at("matrix").at("translateX"))) / 20;
        holeY = ((minY + maxY) / 2 * scale + double(place.at("matrix").at("translateY"))) / 20;
    }
    // Still -1 if no placed glyph had two contours.
    ASSERT_GT(holeX, 0);

    DeviceContext dc;
    const auto font = prepareCounterFont(dc);
    const int a = MeasureText(dc, font->description, "1/10").width;
    const CounterBox box = pageCounterBox(navTopLeft, W, H, a, font->tmHeight);
    // The counted area is the counter's box grown by 2 pixels on every side, so width and height
    // gain 4. The text width a is in tenths of a pixel: 230 would give 23 + 4 = 27.
    const std::string boxArea = at(box.left - 2, box.top - 2) + "," + std::to_string(a / 10 + 4) + "," +
                                std::to_string(box.bottom - box.top + 4);
    const RuffleRun run = runRuffle(folder.preview(), {"--wait", "300", "--count", boxArea + ",0000ff,60",
                                                       "--pixel", at(int(holeX), int(holeY))});
    ASSERT_TRUE(run.ok) << run.log;
    // One result for --count and one for --pixel, in the order of the steps.
    ASSERT_EQ(run.pixels.size(), 2u);
    EXPECT_GT(run.pixels[0].count, 20) << "blue counter pixels in its box";
    EXPECT_TRUE(nearColor(run.pixels[1].rgb, rgb(kSlideColors[0]), 40))
        << "hole of the 0 at " << holeX << "," << holeY << ": " << run.pixels[1].rgb;
}

}  // namespace
