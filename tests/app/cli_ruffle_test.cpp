// The pages for today's browsers, opened as a first-time visitor's browser
// opens them (headless Chromium with a first visit's autoplay policy, and
// Firefox ESR with its defaults; nothing loosened, nothing injected): the
// --player ruffle folder served on 127.0.0.1, and the self-contained
// --player inline page opened from a file after it was copied alone to
// another folder.
#include "tests/app/cli_run.h"
#include "tests/support/decks.h"
#include "tests/support/ruffle.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <iostream>
#include <fstream>
#include <set>

namespace fs = std::filesystem;

namespace {

std::string readAll(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

const std::string kInstalledPlayer = std::string(SLIDORA_BUILD_DATA_DIR) + "/ruffle";
const Rgb kSlide1 = {0, 160, 0}, kSlide2 = {0, 0, 200}, kSlide3 = {230, 200, 0};

std::string rgbHex(const Rgb& c)
{
    char text[8];
    std::snprintf(text, sizeof text, "%02x%02x%02x", c.r, c.g, c.b);
    return text;
}

// Slide 1 without a click and with nothing of Ruffle's over it; the first
// click on the right half pages and lets sound start; F puts the page in
// full screen.
const std::vector<std::string> kVisit = {"--until-pixel",
                                         "10,10," + rgbHex(kSlide1) + ",10000",
                                         "--state",
                                         "--click",
                                         "240,120",
                                         "--until-pixel",
                                         "10,10," + rgbHex(kSlide2) + ",10000",
                                         "--until-audio",
                                         "5000",
                                         "--key",
                                         "f",
                                         "--wait",
                                         "1000",
                                         "--state"};

void expectVisit(const std::string& browser, const RuffleRun& run)
{
    ASSERT_TRUE(run.ok) << run.log;
    EXPECT_EQ(run.playerWidth, 320);
    EXPECT_EQ(run.playerHeight, 240);
    ASSERT_EQ(run.pixels.size(), 2u);
    EXPECT_TRUE(run.pixels[0].reached) << "slide 1: " << run.pixels[0].rgb;
    EXPECT_TRUE(run.pixels[1].reached) << "the first click did not page: " << run.pixels[1].rgb;
    ASSERT_EQ(run.states.size(), 3u);
    for (const PageState& s : run.states)
        EXPECT_TRUE(s.overlays.empty()) << "step " << s.step << ": " << s.overlays.front();
    EXPECT_FALSE(run.states[1].fullscreen);
    // A first visit: no sound before the click, sound from it on.
    for (const std::string& state : run.states[0].audio)
        EXPECT_NE(state, "running") << browser << " let sound start before any click";
    ASSERT_FALSE(run.states[1].audio.empty()) << browser;
    EXPECT_EQ(run.states[1].audio.back(), "running");
    EXPECT_TRUE(run.states[2].fullscreen);
}

class PagePlays : public testing::TestWithParam<const char*> {};

TEST_P(PagePlays, RuffleFolderServed)
{
    CliRun cli;
    cli.addSlides(3, 320, 240);
    const ProcessResult r = cli.run({"convert", "--images", cli.images(), "-o", cli.out() + "/my show.swf",
                                     "--player", "ruffle", "--no-arrows"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_NE(r.out.find("web server"), std::string::npos) << r.out;
    expectVisit(GetParam(), runServedPage(GetParam(), cli.out(), "my show.htm", 320, 240, kVisit));
}

TEST_P(PagePlays, InlinePageMovedAloneFromAFile)
{
    CliRun cli;
    cli.addSlides(3, 320, 240);
    const ProcessResult r =
        cli.run({"convert", "--images", cli.images(), "-o", cli.out() + "/show.swf", "--no-arrows", "--quiet"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_TRUE(fs::exists(cli.out() + "/show.swf"));
    fs::create_directories(cli.file("elsewhere"));
    fs::copy_file(cli.out() + "/show.htm", cli.file("elsewhere/미리보기.htm"));
    fs::remove_all(cli.out());
    expectVisit(GetParam(), runFilePage(GetParam(), cli.file("elsewhere/미리보기.htm"), 320, 240, kVisit));
}

// Key paging is the default: before any click, the keys a presenter remote
// sends page forward and back, End and Home jump.
TEST_P(PagePlays, KeysPageWithoutAClick)
{
    CliRun cli;
    cli.addSlides(4, 320, 240);
    const ProcessResult r =
        cli.run({"convert", "--images", cli.images(), "-o", cli.out() + "/show.swf", "--quiet"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const Rgb kSlide4 = {0, 180, 180};
    const std::vector<std::pair<std::string, Rgb>> presses = {
        {"", kSlide1},          {"PageDown", kSlide2}, {"ArrowRight", kSlide3}, {"PageUp", kSlide2},
        {"ArrowLeft", kSlide1}, {"Space", kSlide2},    {"End", kSlide4},        {"Home", kSlide1}};
    std::vector<std::string> steps;
    for (const auto& [key, slide] : presses) {
        if (!key.empty())
            steps.insert(steps.end(), {"--key", key});
        steps.insert(steps.end(), {"--until-pixel", "10,10," + rgbHex(slide) + ",10000"});
    }
    const RuffleRun run = runFilePage(GetParam(), cli.out() + "/show.htm", 320, 240, steps);
    ASSERT_TRUE(run.ok) << run.log;
    ASSERT_EQ(run.pixels.size(), presses.size());
    for (size_t i = 0; i < presses.size(); ++i)
        EXPECT_TRUE(run.pixels[i].reached) << "after " << presses[i].first << ": " << run.pixels[i].rgb;
}

// Slides that all differ, 50 apart in some channel: slide k is
// (50 (k mod 6), 50 (k div 6), 100).
Rgb numberedSlide(int k)
{
    return {50 * (k % 6), 50 * (k / 6), 100};
}

void addNumberedSlides(const CliRun& cli, int n)
{
    for (int k = 1; k <= n; ++k) {
        const Rgb c = numberedSlide(k);
        ShowFolder::writeFile(cli.images() + "/Slide" + std::to_string(k) + ".jpg",
                              makeSolidJpeg(320, 240, uint8_t(c.r), uint8_t(c.g), uint8_t(c.b)));
    }
}

// Every press counts: 20 presses 100 ms apart from slide 1 end on slide 21,
// with no effect and with cross-fades that the presses cut short; PageDown,
// clicks on the next arrow (over a fade its hit area acts unseen) and clicks
// on the right half.
TEST_P(PagePlays, TwentyQuickPressesPageTwentySlides)
{
    struct Case {
        const char* what;
        std::vector<std::string> options;
        std::vector<std::string> press;
    };
    const Case cases[] = {
        {"PageDown, no effect", {}, {"--key", "PageDown"}},
        {"PageDown, cross-fades", {"--effect", "overlap"}, {"--key", "PageDown"}},
        {"next arrow, cross-fades", {"--effect", "overlap"}, {"--click", "286,215"}},
        {"right half, slide-ins", {"--effect", "right", "--no-arrows"}, {"--click", "240,120"}},
    };
    for (const Case& c : cases) {
        CliRun cli;
        addNumberedSlides(cli, 30);
        std::vector<std::string> args = {"convert", "--images", cli.images(), "-o", cli.out() + "/show.swf",
                                         "--quiet"};
        args.insert(args.end(), c.options.begin(), c.options.end());
        const ProcessResult r = cli.run(args);
        ASSERT_EQ(r.exitCode, 0) << r.err;
        std::vector<std::string> steps = {"--until-pixel", "10,10," + rgbHex(numberedSlide(1)) + ",10000"};
        for (int i = 0; i < 20; ++i) {
            steps.insert(steps.end(), c.press.begin(), c.press.end());
            steps.insert(steps.end(), {"--wait", "100"});
        }
        // The last transition ends, then the show rests there.
        steps.insert(steps.end(), {"--until-pixel", "10,10," + rgbHex(numberedSlide(21)) + ",10000", "--wait",
                                   "1500", "--pixel", "10,10"});
        const RuffleRun run = runFilePage(GetParam(), cli.out() + "/show.htm", 320, 240, steps);
        ASSERT_TRUE(run.ok) << c.what << ": " << run.log;
        ASSERT_EQ(run.pixels.size(), 3u);
        EXPECT_TRUE(run.pixels[1].reached) << c.what << ": " << run.pixels[1].rgb;
        EXPECT_TRUE(nearColor(run.pixels[2].rgb, numberedSlide(21))) << c.what << ": " << run.pixels[2].rgb;
    }
}

// With no effect the next slide is on the stage at the press: measured in
// the page, from the key event to the first animation frame whose canvas
// shows it. Ruffle draws a key's change with the movie's next frame (12 a
// second), so a press waits up to 83 ms plus a frame of the browser's. The
// median must keep within 100 ms; any one press within 250 ms, which a
// loaded machine's late frames keep to and the ten frames of a transition
// (830 ms) do not.
TEST_P(PagePlays, NextSlideShowsWithinATenthOfASecond)
{
    CliRun cli;
    addNumberedSlides(cli, 10);
    const ProcessResult r =
        cli.run({"convert", "--images", cli.images(), "-o", cli.out() + "/show.swf", "--quiet"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    // Waits that put the presses at different moments of the movie's frames.
    const int waits[] = {137, 211, 163, 250, 119, 187, 229, 145};
    std::vector<std::string> steps = {"--until-pixel", "10,10," + rgbHex(numberedSlide(1)) + ",10000"};
    for (size_t i = 0; i < std::size(waits); ++i)
        steps.insert(steps.end(), {"--wait", std::to_string(waits[i]), "--key-latency",
                                   "PageDown,10,10," + rgbHex(numberedSlide(int(i) + 2)) + ",3000"});
    const RuffleRun run = runFilePage(GetParam(), cli.out() + "/show.htm", 320, 240, steps);
    ASSERT_TRUE(run.ok) << run.log;
    ASSERT_EQ(run.pixels.size(), 1 + std::size(waits));
    std::vector<int> ms;
    std::string seen;
    for (size_t i = 1; i < run.pixels.size(); ++i) {
        EXPECT_TRUE(run.pixels[i].reached) << "press " << i << ": " << run.pixels[i].rgb;
        ms.push_back(run.pixels[i].ms);
        seen += std::to_string(run.pixels[i].ms) + " ";
    }
    std::sort(ms.begin(), ms.end());
    RecordProperty("press_to_pixels_ms", seen);
    std::cout << GetParam() << ": press to pixels, ms: " << seen << "\n";
    EXPECT_LE((ms[3] + ms[4]) / 2, 100) << seen;
    EXPECT_LE(ms.back(), 250) << seen;
    EXPECT_GE(ms.front(), 0) << seen;
}

// A press in the middle of a cross-fade ends it at once: the slide coming in
// is on the stage with the next frame (the fade to the one after it just
// begun: within 16 of its colour), then that fade plays.
TEST_P(PagePlays, APressMidFadeShowsTheNextSlideAtOnce)
{
    CliRun cli;
    cli.addSlides(3, 320, 240);
    // Fades of 20 frames (1.7 s): a press 0.4 s in is mid-fade even on a
    // machine that plays them late.
    const ProcessResult r = cli.run({"convert", "--images", cli.images(), "-o", cli.out() + "/show.swf", "--effect",
                                     "overlap", "--frames", "20", "--quiet"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const RuffleRun run =
        runFilePage(GetParam(), cli.out() + "/show.htm", 320, 240,
                    {"--until-pixel", "10,10," + rgbHex(kSlide1) + ",10000", "--key", "PageDown", "--wait", "400",
                     "--key-latency", "PageDown,10,10," + rgbHex(kSlide2) + ",3000,16", "--until-pixel",
                     "10,10," + rgbHex(kSlide3) + ",10000", "--wait", "1500", "--pixel", "10,10"});
    ASSERT_TRUE(run.ok) << run.log;
    ASSERT_EQ(run.pixels.size(), 4u);
    const RufflePixel& press = run.pixels[1];
    ASSERT_TRUE(press.before);
    EXPECT_FALSE(nearColor(*press.before, kSlide1)) << "not mid-fade: " << *press.before;
    EXPECT_FALSE(nearColor(*press.before, kSlide2)) << "not mid-fade: " << *press.before;
    EXPECT_TRUE(press.reached) << press.rgb;
    EXPECT_LE(press.ms, 250);
    std::cout << GetParam() << ": mid-fade press to the whole slide, ms: " << press.ms << "\n";
    EXPECT_TRUE(run.pixels[2].reached) << run.pixels[2].rgb;
    EXPECT_TRUE(nearColor(run.pixels[3].rgb, kSlide3)) << run.pixels[3].rgb;
}

// Tab's first stop is the next arrow, marked by Ruffle's yellow focus
// rectangle around it (on slide 2, where both arrows are).
TEST_P(PagePlays, TabReachesTheNextArrowFirst)
{
    CliRun cli;
    cli.addSlides(3, 320, 240);
    const ProcessResult r =
        cli.run({"convert", "--images", cli.images(), "-o", cli.out() + "/show.swf", "--quiet"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    // The arrows of the bottom right corner: next at x 280..295, previous
    // at 260..275; each rectangle is looked for where only it can be.
    const RuffleRun run =
        runFilePage(GetParam(), cli.out() + "/show.htm", 320, 240,
                    {"--until-pixel", "10,10," + rgbHex(kSlide1) + ",10000", "--key", "PageDown", "--until-pixel",
                     "10,10," + rgbHex(kSlide2) + ",10000", "--key", "Tab", "--wait", "500", "--count",
                     "283,185,17,50,ffff00,60", "--count", "252,185,21,50,ffff00,60"});
    ASSERT_TRUE(run.ok) << run.log;
    ASSERT_EQ(run.pixels.size(), 4u);
    EXPECT_TRUE(run.pixels[1].reached);
    EXPECT_GT(run.pixels[2].count, 20) << "no focus rectangle around the next arrow";
    EXPECT_EQ(run.pixels[3].count, 0) << "the previous arrow has the focus";
}

INSTANTIATE_TEST_SUITE_P(Browsers, PagePlays, testing::Values("chromium", "firefox"));

// The folder: the player as installed beside a page that names it, the
// page's charset declared and Ruffle's configuration in it.
TEST(CliRuffle, PublishedFolderHoldsThePlayer)
{
    CliRun cli;
    cli.addSlides(2);
    const ProcessResult r =
        cli.run({"convert", "--images", cli.images(), "-o", cli.out() + "/a.swf", "--player", "ruffle", "--quiet"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    std::set<std::string> installed, copied;
    for (const auto& e : fs::directory_iterator(kInstalledPlayer))
        installed.insert(e.path().filename().string());
    for (const auto& e : fs::directory_iterator(cli.out() + "/ruffle"))
        copied.insert(e.path().filename().string());
    EXPECT_EQ(copied, installed);
    EXPECT_TRUE(installed.count("ruffle.js") && installed.count("LICENSE_MIT"));
    EXPECT_EQ(std::count_if(installed.begin(), installed.end(),
                            [](const std::string& n) { return n.ends_with(".wasm"); }),
              2);
    for (const std::string& name : installed)
        EXPECT_TRUE(readAll(cli.out() + "/ruffle/" + name) == readAll(kInstalledPlayer + "/" + name)) << name;

    const std::string page = readAll(cli.out() + "/a.htm");
    EXPECT_NE(page.find("<meta charset=\"utf-8\">"), std::string::npos);
    EXPECT_NE(page.find("<title>a</title>"), std::string::npos);
    EXPECT_NE(page.find("<script src=\"ruffle/ruffle.js\"></script>"), std::string::npos);
    EXPECT_LT(page.find("window.RufflePlayer = {config:"), page.find("ruffle/ruffle.js"));
    EXPECT_NE(page.find("{url: \"a.swf\"}"), std::string::npos);
}

// A deck in German (as LibreOffice reports it: its documents' default
// language) gives a German page named after the deck, the product's Korean
// words marked as Korean; the image folder's page is named after the movie
// and speaks Korean.
TEST(CliRuffle, PagesSpeakTheDecksLanguageAndCarryItsName)
{
    for (const char* player : {"ruffle", "inline"}) {
        CliRun cli;
        const ProcessResult r = cli.run(
            {"convert", testDeck("german.odp"), "-o", cli.out() + "/show.swf", "--player", player, "--quiet"});
        ASSERT_EQ(r.exitCode, 0) << r.err;
        const std::string page = readAll(cli.out() + "/show.htm");
        EXPECT_EQ(page.rfind("<!DOCTYPE html>\n<html lang=\"de-DE\">", 0), 0u) << player;
        EXPECT_NE(page.find("<title>german</title>"), std::string::npos) << player;
        EXPECT_NE(page.find("<noscript><p lang=\"ko\">"), std::string::npos) << player;
    }
    CliRun cli;
    cli.addSlides(2);
    ASSERT_EQ(cli.run({"convert", "--images", cli.images(), "-o", cli.out() + "/Trip 2026.swf", "--player",
                       "ruffle", "--quiet"})
                  .exitCode,
              0);
    const std::string page = readAll(cli.out() + "/Trip 2026.htm");
    EXPECT_EQ(page.rfind("<!DOCTYPE html>\n<html lang=\"ko\">", 0), 0u);
    EXPECT_NE(page.find("<title>Trip 2026</title>"), std::string::npos);
    EXPECT_NE(page.find("<noscript><p>"), std::string::npos);
}

// Converting again over a published folder replaces player and page in place.
TEST(CliRuffle, PublishingAgainReplacesThePlayer)
{
    CliRun cli;
    cli.addSlides(2);
    const std::vector<std::string> args = {"convert",  "--images", cli.images(), "-o", cli.out() + "/a.swf",
                                           "--player", "ruffle",   "--quiet"};
    ASSERT_EQ(cli.run(args).exitCode, 0);
    ShowFolder::writeFile(cli.out() + "/ruffle/ruffle.js", {'o', 'l', 'd'});
    const ProcessResult again = cli.run(args);
    ASSERT_EQ(again.exitCode, 0) << again.err;
    EXPECT_EQ(again.out, "");
    EXPECT_TRUE(readAll(cli.out() + "/ruffle/ruffle.js") == readAll(kInstalledPlayer + "/ruffle.js"));
    for (const auto& e : fs::recursive_directory_iterator(cli.out()))
        EXPECT_NE(e.path().filename().string()[0], '.') << e.path();
    EXPECT_TRUE(cli.tmpIsEmpty());
}

// The self-contained page: one file, the movie still beside it, within
// 8 MiB plus 1.4 times the movie for a small and a 100-slide movie.
TEST(CliInline, PageSizeStaysWithinItsBudget)
{
    for (int slides : {2, 100}) {
        CliRun cli;
        cli.addSlides(slides, 640, 480);
        const ProcessResult r = cli.run(
            {"convert", "--images", cli.images(), "-o", cli.out() + "/show.swf", "--effect", "overlap", "--quiet"});
        ASSERT_EQ(r.exitCode, 0) << r.err;
        std::set<std::string> written;
        for (const auto& e : fs::directory_iterator(cli.out()))
            written.insert(e.path().filename().string());
        EXPECT_EQ(written, (std::set<std::string>{"show.htm", "show.swf"}));
        const double movie = double(fs::file_size(cli.out() + "/show.swf"));
        const double page = double(fs::file_size(cli.out() + "/show.htm"));
        EXPECT_LE(page, 8.0 * 1024 * 1024 + 1.4 * movie) << slides << " slides, movie " << movie;
        const std::string text = readAll(cli.out() + "/show.htm");
        EXPECT_EQ(text.find("<script src="), std::string::npos) << "the page loads nothing from beside it";
        EXPECT_NE(text.find("Apache License"), std::string::npos);
        EXPECT_NE(text.find("Permission is hereby granted"), std::string::npos);
        EXPECT_NE(text.find("<meta charset=\"utf-8\">"), std::string::npos);
    }
}

}  // namespace
