// The content deck (and the .pptx LibreOffice makes of it) converted by the
// command line and played as a first visit plays it, in Chromium and
// Firefox: a web link opens a tab of its own and the show stays, a slide
// link jumps, and the build slide shows one more bullet per press.
#include "tests/app/cli_run.h"
#include "tests/support/decks.h"
#include "tests/support/ruffle.h"

#include <gtest/gtest.h>

namespace {

constexpr int W = 640, H = 480;

// Rows of the bullets (2..22 cm across, 2 cm high at 5, 8 and 11 cm of 19.05),
// and of the last slide's title (at 7 cm): dark pixels counted in each.
const char* const kBulletRows[] = {"50,130,500,40,000000,100", "50,205,500,40,000000,100",
                                   "50,281,500,40,000000,100"};
const char* const kEndTitle = "50,180,540,55,000000,100";

std::string atLeast(const char* row, int pixels, int ms)
{
    return std::string(row) + "," + std::to_string(pixels) + "," + std::to_string(ms);
}

// Each look waits for what the press should bring (the slide the page
// announces, the bullet that should appear) before it counts: a loaded
// machine takes its time, and a fixed pause only guesses at it.
std::vector<std::string> visitSteps()
{
    std::vector<std::string> steps = {
        // Slide 1: the shape linking to https://example.com/shape (6..19.4 cm, 11..14 cm),
        // clicked once the movie runs (it has told the page it rests on slide 1).
        // The pointer comes to rest on a link before it clicks, as a hand's does.
        "--until-pixel", "170,290,a0c0ff,15000,40", "--until-slide", "1,15000", "--move", "175,295", "--wait",
        "500", "--click", "175,295", "--tabs", "10000", "--wait", "500", "--pixel", "170,290",
        // Back at the show: slide 2 (its table), whose shape goes to slide 3
        // (6..19.4 cm, 12..15 cm), with its red square; clicked left of the
        // middle, where a click that missed the link would go back a slide.
        "--key", "PageDown", "--until-pixel", "300,150,e0e0e0,10000,20", "--move", "250,340", "--wait", "300",
        "--click", "250,340", "--until-pixel", "400,227,c81e1e,10000", "--key", "PageDown", "--until-slide",
        "4,10000"};
    for (int step = 0; step <= 3; ++step) {
        if (step > 0)
            steps.insert(steps.end(), {"--until-count", atLeast(kBulletRows[step - 1], 100, 10000)});
        steps.insert(steps.end(), {"--wait", "300"});
        for (const char* row : kBulletRows)
            steps.insert(steps.end(), {"--count", row});
        steps.insert(steps.end(), {"--key", "PageDown"});
    }
    steps.insert(steps.end(), {"--until-slide", "5,10000", "--until-count", atLeast(kEndTitle, 100, 10000),
                               "--wait", "300", "--count", kEndTitle, "--count", kBulletRows[0]});
    return steps;
}

void expectVisit(const RuffleRun& run, const std::string& page)
{
    ASSERT_TRUE(run.ok) << run.log;
    ASSERT_EQ(run.tabs.size(), 1u);
    EXPECT_EQ(run.tabs[0].opened, (std::vector<std::string>{"https://example.com/shape"}))
        << "windows asked for: " << run.tabs[0].asked;
    EXPECT_EQ(run.tabs[0].show, "file://" + page);
    ASSERT_EQ(run.slides.size(), 3u);
    for (const SlideWait& slide : run.slides)
        EXPECT_TRUE(slide.reached) << "the page never announced slide " << slide.number;
    // pixels: the first slide, still there after the click, the slide link's
    // two; then each step's wait (from the second on) and counts; then the
    // last slide's wait and counts.
    ASSERT_EQ(run.pixels.size(), 4u + 3 + 3 * 4 + 3);
    EXPECT_TRUE(run.pixels[0].reached) << run.pixels[0].rgb;
    EXPECT_TRUE(nearColor(run.pixels[1].rgb, {0xa0, 0xc0, 0xff}, 40))
        << "the show left slide 1: " << run.pixels[1].rgb;
    EXPECT_TRUE(run.pixels[2].reached) << "slide 2: " << run.pixels[2].rgb;
    EXPECT_TRUE(run.pixels[3].reached) << "the slide link did not reach slide 3: " << run.pixels[3].rgb;
    // 0, 1, 2, 3 bullets, then the next slide.
    size_t at = 4;
    for (int step = 0; step <= 3; ++step) {
        if (step > 0) {
            EXPECT_TRUE(run.pixels[at++].reached) << "bullet " << step << " never appeared";
        }
        for (int bullet = 0; bullet < 3; ++bullet) {
            const int dark = run.pixels[at++].count;
            if (bullet < step)
                EXPECT_GT(dark, 100) << "step " << step << ", bullet " << bullet + 1;
            else
                EXPECT_LT(dark, 10) << "step " << step << ", bullet " << bullet + 1;
        }
    }
    EXPECT_TRUE(run.pixels[at++].reached) << "the slide after the bullets";
    EXPECT_GT(run.pixels[at++].count, 100) << "the slide after the bullets";
    EXPECT_LT(run.pixels[at++].count, 10);
}

class PageLinks : public testing::TestWithParam<std::tuple<const char*, const char*>> {};

TEST_P(PageLinks, WebLinksOpenATabOfTheirOwnSlideLinksJumpAndBulletsComeAPressEach)
{
    const auto [browser, kind] = GetParam();
    CliRun cli;
    const std::string page = cli.out() + "/show.htm";
    const ProcessResult r =
        cli.run({"convert", testDeck(std::string("content.") + kind), "-o", cli.out() + "/show.swf", "--size",
                 std::to_string(W) + "x" + std::to_string(H)});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    expectVisit(runFilePage(browser, page, W, H, visitSteps()), page);
}

INSTANTIATE_TEST_SUITE_P(Browsers, PageLinks,
                         testing::Combine(testing::Values("chromium", "firefox"), testing::Values("odp", "pptx")),
                         [](const auto& info) {
                             return std::string(std::get<0>(info.param)) + "_" + std::get<1>(info.param);
                         });

}  // namespace
