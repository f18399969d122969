// The pages for today's browsers as their visitors meet them, opened as a
// first visit opens them (nothing loosened, nothing injected): on a slow
// line the deck's name and a moving bar show from the first paint; on a
// phone a swipe or a tap pages, a tap on an arrow once; a screen reader
// hears the slide number change; axe-core finds nothing serious.
#include "tests/app/cli_run.h"
#include "tests/support/ruffle.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;

namespace {

const Rgb kSlides[] = {{0, 160, 0}, {0, 0, 200}, {230, 200, 0}, {0, 180, 180}};

std::string rgbHex(const Rgb& c)
{
    char text[8];
    std::snprintf(text, sizeof text, "%02x%02x%02x", c.r, c.g, c.b);
    return text;
}

std::vector<std::string> untilSlide(int number)
{
    return {"--until-pixel", "10,10," + rgbHex(kSlides[number - 1]) + ",10000"};
}

// Four 640 x 480 slides with key paging (the arrows, the default corner
// bottom right) as a page of either kind under out()/"Quarterly review.htm".
void convert(const CliRun& cli, const std::string& player)
{
    cli.addSlides(4, 640, 480);
    const ProcessResult r = cli.run({"convert", "--images", cli.images(), "-o", cli.out() + "/Quarterly review.swf",
                                     "--player", player, "--keys", "--frames", "2", "--quiet"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
}

struct Visit {
    const char* browser;
    const char* player;
};

void PrintTo(const Visit& v, std::ostream* out)
{
    *out << v.browser << " " << v.player;
}

class PageVisitors : public testing::TestWithParam<Visit> {};

std::string visitName(const testing::TestParamInfo<Visit>& info)
{
    return std::string(info.param.browser) + "_" + info.param.player;
}

// 10 Mbit/s: 1.25 MB a second.
constexpr int kSlowLine = 1250000;

TEST_P(PageVisitors, ShowTheDecksNameAndHowFarLoadingHasComeFromTheFirstPaint)
{
    CliRun cli;
    convert(cli, GetParam().player);
    PageVisit visit{GetParam().browser, cli.out(), "Quarterly review.htm", 1280, 720};
    visit.throttle = kSlowLine;
    visit.loading = true;
    const RuffleRun run = runPage(visit, untilSlide(1));
    ASSERT_TRUE(run.ok) << run.log;
    ASSERT_TRUE(run.loading);
    const PageLoading& l = *run.loading;
    EXPECT_GE(l.firstPaintMs, 0);
    EXPECT_LE(l.firstPaintMs, 1000);
    EXPECT_EQ(l.title, "Quarterly review");
    EXPECT_EQ(l.titleShown, "Quarterly review");
    EXPECT_TRUE(l.barShown);
    EXPECT_TRUE(l.stillLoading) << "the page was complete at its first paint: the line was not slow";
    // A bar that moves: values on the way, then full once slide 1 is up.
    int between = 0;
    for (int v : l.values)
        between += v > 0 && v < 100;
    EXPECT_GE(between, 3) << "the bar did not move";
    ASSERT_FALSE(l.values.empty());
    EXPECT_EQ(l.values.back(), 100);
    ASSERT_EQ(run.pixels.size(), 1u);
    EXPECT_TRUE(run.pixels[0].reached) << run.pixels[0].rgb;
}

// No serious or critical finding on the page as it plays, and the slide
// number announced follows the slide.
TEST_P(PageVisitors, ScreenReadersHearTheSlideAndAxeFindsNothingSerious)
{
    CliRun cli;
    convert(cli, GetParam().player);
    std::vector<std::string> steps = untilSlide(1);
    steps.insert(steps.end(), {"--wait", "300", "--announced", "--axe", "--key", "PageDown"});
    for (const std::string& s : untilSlide(2))
        steps.push_back(s);
    steps.insert(steps.end(), {"--wait", "300", "--announced", "--key", "End"});
    for (const std::string& s : untilSlide(4))
        steps.push_back(s);
    steps.insert(steps.end(), {"--wait", "300", "--announced", "--axe"});
    PageVisit visit{GetParam().browser, cli.out(), "Quarterly review.htm", 640, 480};
    const RuffleRun run = runPage(visit, steps);
    ASSERT_TRUE(run.ok) << run.log;
    for (const RufflePixel& p : run.pixels)
        EXPECT_TRUE(p.reached) << "step " << p.step << ": " << p.rgb;
    ASSERT_EQ(run.announced.size(), 3u);
    EXPECT_EQ(run.announced[0].text, "1 / 4");
    EXPECT_EQ(run.announced[1].text, "2 / 4");
    EXPECT_EQ(run.announced[2].text, "4 / 4");
    EXPECT_EQ(run.announced[0].live, "polite");
    ASSERT_EQ(run.axe.size(), 2u);
    for (const auto& findings : run.axe)
        for (const AxeFinding& f : findings)
            EXPECT_TRUE(f.impact != "serious" && f.impact != "critical")
                << f.id << " (" << f.impact << ") at " << (f.nodes.empty() ? "" : f.nodes.front());
}

// On a phone (touch, 390 CSS pixels wide: the 640-pixel stage at 0.61) with
// the arrows shown: swipes and taps on either half page; a tap on an arrow
// does what that arrow does, once, even the previous arrow on the right half.
TEST_P(PageVisitors, PhonesPageBySwipeAndTap)
{
    CliRun cli;
    convert(cli, GetParam().player);
    // The arrows' centres: next at stage (605, 455), previous at (587, 455).
    const std::vector<std::pair<std::vector<std::string>, int>> gestures = {
        {{}, 1},
        {{"--swipe", "300,100,80,110"}, 2},
        {{"--tap", "300,100"}, 3},
        {{"--swipe", "80,100,300,90"}, 2},
        {{"--tap", "60,100"}, 1},
        {{"--tap", "369,277"}, 2},
        {{"--tap", "358,277"}, 1},
    };
    std::vector<std::string> steps = {"--state"};
    for (const auto& [gesture, slide] : gestures) {
        steps.insert(steps.end(), gesture.begin(), gesture.end());
        for (const std::string& s : untilSlide(slide))
            steps.push_back(s);
        // Time for a second, wrong page turn to show.
        steps.insert(steps.end(), {"--wait", "500", "--pixel", "10,10", "--announced"});
    }
    PageVisit visit{GetParam().browser, cli.out(), "Quarterly review.htm"};
    visit.device = "phone";
    const RuffleRun run = runPage(visit, steps);
    ASSERT_TRUE(run.ok) << run.log;
    EXPECT_EQ(run.playerWidth, 390);
    // Two fingers still zoom the page over the stage (Ruffle's own style forbids it).
    ASSERT_EQ(run.states.size(), 1u);
    EXPECT_EQ(run.states[0].touchAction, "manipulation");
    ASSERT_EQ(run.pixels.size(), 2 * gestures.size());
    ASSERT_EQ(run.announced.size(), gestures.size());
    for (size_t i = 0; i < gestures.size(); ++i) {
        const int slide = gestures[i].second;
        EXPECT_TRUE(run.pixels[2 * i].reached) << "gesture " << i << ": " << run.pixels[2 * i].rgb;
        EXPECT_TRUE(nearColor(run.pixels[2 * i + 1].rgb, kSlides[slide - 1]))
            << "gesture " << i << " paged on: " << run.pixels[2 * i + 1].rgb;
        EXPECT_EQ(run.announced[i].text, std::to_string(slide) + " / 4") << "gesture " << i;
    }
}

// In a left corner the counter pushes the arrows right by a tenth of its
// width, slide by slide: a tap on the next arrow, on the left half, still
// goes on (the pixel under the finger is the arrow's red).
TEST_P(PageVisitors, PhonesFindTheArrowsBesideTheCounter)
{
    CliRun cli;
    cli.addSlides(4, 640, 480);
    const ProcessResult r =
        cli.run({"convert", "--images", cli.images(), "-o", cli.out() + "/show.swf", "--player", GetParam().player,
                 "--keys", "--corner", "top-left", "--frames", "2", "--quiet"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    // The counter's advances as the page carries them; on slide 1 of 4 the
    // arrows move by a tenth of those of "1/4".
    const std::string page = [&] {
        std::ifstream in(cli.out() + "/show.htm", std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }();
    int width = 0;
    for (const char* c : {"\"1\": ", "\"/\": ", "\"4\": "}) {
        const size_t at = page.find(c);
        ASSERT_NE(at, std::string::npos) << c;
        width += std::stoi(page.substr(at + 5));
    }
    const int shift = width / 10;
    // Far enough that the arrows' place without the shift (and its finger's
    // margin) misses the tap.
    ASSERT_GT(shift, 30);
    // The next arrow's centre: stage (67 + shift, 25), at 390 / 640 on the phone.
    const std::string next = std::to_string((67 + shift) * 390 / 640) + "," + std::to_string(25 * 390 / 640);
    std::vector<std::string> steps = untilSlide(1);
    steps.insert(steps.end(), {"--wait", "300", "--pixel", next, "--tap", next});
    for (const std::string& s : untilSlide(2))
        steps.push_back(s);
    PageVisit visit{GetParam().browser, cli.out(), "show.htm"};
    visit.device = "phone";
    const RuffleRun run = runPage(visit, steps);
    ASSERT_TRUE(run.ok) << run.log;
    ASSERT_EQ(run.pixels.size(), 3u);
    EXPECT_TRUE(nearColor(run.pixels[1].rgb, {255, 0, 0}, 60))
        << "no arrow at " << next << ": " << run.pixels[1].rgb;
    EXPECT_TRUE(run.pixels[2].reached) << "the tap on the next arrow did not go on: " << run.pixels[2].rgb;
}

// Without key paging the page leaves the touches to the movie: with the
// arrows off its halves page by a tap; a swipe is no tap on either and pages
// nothing; nothing is announced (the movie does not report its slide).
TEST_P(PageVisitors, WithoutKeyPagingTheMoviesOwnButtonsTakeTheTaps)
{
    CliRun cli;
    cli.addSlides(4, 640, 480);
    const ProcessResult r = cli.run({"convert", "--images", cli.images(), "-o", cli.out() + "/show.swf", "--player",
                                     GetParam().player, "--no-arrows", "--frames", "2", "--no-keys", "--quiet"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    std::vector<std::string> steps = untilSlide(1);
    steps.insert(steps.end(), {"--tap", "300,100"});
    for (const std::string& s : untilSlide(2))
        steps.push_back(s);
    steps.insert(steps.end(), {"--swipe", "300,100,80,110", "--wait", "800", "--pixel", "10,10", "--announced"});
    PageVisit visit{GetParam().browser, cli.out(), "show.htm"};
    visit.device = "phone";
    const RuffleRun run = runPage(visit, steps);
    ASSERT_TRUE(run.ok) << run.log;
    ASSERT_EQ(run.pixels.size(), 3u);
    EXPECT_TRUE(run.pixels[0].reached) << run.pixels[0].rgb;
    EXPECT_TRUE(run.pixels[1].reached) << "a tap on the right half did not page: " << run.pixels[1].rgb;
    EXPECT_TRUE(nearColor(run.pixels[2].rgb, kSlides[1])) << "the swipe paged: " << run.pixels[2].rgb;
    ASSERT_EQ(run.announced.size(), 1u);
    EXPECT_EQ(run.announced[0].text, "");
}

INSTANTIATE_TEST_SUITE_P(Pages, PageVisitors,
                         testing::Values(Visit{"chromium", "inline"}, Visit{"firefox", "inline"},
                                         Visit{"chromium", "ruffle"}, Visit{"firefox", "ruffle"}),
                         visitName);

}  // namespace
