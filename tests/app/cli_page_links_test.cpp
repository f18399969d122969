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

std::vector<std::string> visitSteps()
{
    std::vector<std::string> steps = {
        // Slide 1: the shape linking to https://example.com/shape (6..19.4 cm, 11..14 cm).
        // Drawn is not yet answering: on a loaded machine Ruffle takes a moment
        // after the first picture before its buttons take a click.
        "--until-pixel", "170,290,a0c0ff,15000,40", "--wait", "1500", "--click", "170,290", "--tabs", "10000",
        "--wait", "500", "--pixel", "170,290",
        // Back at the show: slide 2 (its table), whose shape goes to slide 3
        // (6..19.4 cm, 12..15 cm), with its red square.
        "--key", "PageDown", "--until-pixel", "300,150,e0e0e0,10000,20", "--click", "320,340", "--until-pixel",
        "400,227,c81e1e,10000", "--key", "PageDown"};
    for (int step = 0; step <= 3; ++step) {
        steps.insert(steps.end(), {"--wait", "1200"});
        for (const char* row : kBulletRows)
            steps.insert(steps.end(), {"--count", row});
        steps.insert(steps.end(), {"--key", "PageDown"});
    }
    steps.insert(steps.end(), {"--wait", "1200", "--count", kEndTitle, "--count", kBulletRows[0]});
    return steps;
}

void expectVisit(const RuffleRun& run, const std::string& page)
{
    ASSERT_TRUE(run.ok) << run.log;
    ASSERT_EQ(run.tabs.size(), 1u);
    EXPECT_EQ(run.tabs[0].opened, (std::vector<std::string>{"https://example.com/shape"}));
    EXPECT_EQ(run.tabs[0].show, "file://" + page);
    // pixels: the first slide, still there after the click, the slide link's two, then the counts.
    ASSERT_EQ(run.pixels.size(), 4u + 4 * 3 + 2);
    EXPECT_TRUE(run.pixels[0].reached) << run.pixels[0].rgb;
    EXPECT_TRUE(nearColor(run.pixels[1].rgb, {0xa0, 0xc0, 0xff}, 40))
        << "the show left slide 1: " << run.pixels[1].rgb;
    EXPECT_TRUE(run.pixels[2].reached) << "slide 2: " << run.pixels[2].rgb;
    EXPECT_TRUE(run.pixels[3].reached) << "the slide link did not reach slide 3: " << run.pixels[3].rgb;
    // 0, 1, 2, 3 bullets, then the next slide.
    for (int step = 0; step <= 3; ++step)
        for (int bullet = 0; bullet < 3; ++bullet) {
            const int dark = run.pixels[size_t(4 + step * 3 + bullet)].count;
            if (bullet < step)
                EXPECT_GT(dark, 100) << "step " << step << ", bullet " << bullet + 1;
            else
                EXPECT_LT(dark, 10) << "step " << step << ", bullet " << bullet + 1;
        }
    EXPECT_GT(run.pixels[16].count, 100) << "the slide after the bullets";
    EXPECT_LT(run.pixels[17].count, 10);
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
                         testing::Combine(testing::Values("chromium", "firefox"), testing::Values("odp", "pptx")));

}  // namespace
