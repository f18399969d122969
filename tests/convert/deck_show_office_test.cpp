// The presentation's own show read by LibreOffice from real decks (made from
// tests/decks/deck_show.fodp), and the movies made with it: checked by the
// SWF checker and played in Ruffle.
#include "convert/conversion_job.h"
#include "convert/deck_show.h"
#include "convert/slide_export.h"

#include "tests/convert/show_fixture.h"
#include "tests/support/decks.h"
#include "tests/support/office_check.h"
#include "tests/support/ruffle.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <set>

namespace {

constexpr int W = 320, H = 240;

// The deck, slide by slide: the effect its transition maps to, that
// transition's frames, and the timer, hidden flag.
struct DeckSlide {
    int32_t effect;
    int32_t frames;  // 0: no length of its own (the settings' frames)
    bool timed;
    bool hidden;
};
const DeckSlide kDeck[] = {
    {effectOverlap, 12, false, false},          // 1 s fade
    {effectSlideFromLeft, 6, true, false},      // 0.5 s wipe from the left, 2 s timer
    {effectSlideFromTop, 12, false, false},     // 1 s push from the top
    {effectOverlap, 6, false, true},            // hidden, 0.5 s dissolve
    {effectSlideFromRight, 4, false, false},    // 0.25 s wipe from the right
    {effectSlideFromBottom, 18, false, false},  // 1.5 s cover from the bottom
    {effectOverlap, 6, false, false},           // 0.5 s fan
    {effectNone, 0, false, false},              // none
};

class DeckShowOffice : public testing::TestWithParam<const char*> {
protected:
    std::string deck() const { return testDeck(std::string("deck_show.") + GetParam()); }
};

TEST_P(DeckShowOffice, ReadsEverySlidesTransitionTimerAndHiddenFlagAndTheEndlessShow)
{
    const size_t before = officesStarted();
    TempDir work;
    AppSettings settings = makeDefaultSettings(work.path().string());
    settings.m_bKeyNavigation = 0;  // the classic frame plan, pinned below
    settings.m_strPptPath = deck();
    settings.m_nMovieWidth = W;
    settings.m_nMovieHeight = H;
    settings.m_bUseTimings = 1;
    const SlideExportResult result = ExportSlides(settings, {});
    ASSERT_TRUE(result.ok()) << result.problem;
    ASSERT_EQ(result.show.slides.size(), std::size(kDeck));
    for (size_t i = 0; i < std::size(kDeck); ++i) {
        SCOPED_TRACE("slide " + std::to_string(i + 1));
        const DeckSlideShow& got = result.show.slides[i];
        EXPECT_EQ(effectOfEntryEffect(got.entryEffect), kDeck[i].effect) << got.entryEffect;
        if (kDeck[i].frames) {
            EXPECT_EQ(framesOfDuration(got.duration, 0), kDeck[i].frames) << got.duration;
        }
        EXPECT_EQ(got.advanceOnTime, kDeck[i].timed);
        if (kDeck[i].timed) {
            EXPECT_FLOAT_EQ(got.advanceTime, 2.0f);
        }
        EXPECT_EQ(got.hidden, kDeck[i].hidden);
    }
    EXPECT_TRUE(result.show.loopUntilStopped);
    expectNoOfficeLeft(before);
}

// The movie of the deck's own show: --effect deck --timings --skip-hidden,
// which loops by the deck's endless setting.
struct DeckMovie {
    TempDir work;
    AppSettings settings = makeDefaultSettings(work.path().string());
    ConversionOutcome job;

    DeckMovie(const std::string& deck, int arrows)
    {
        settings.m_strPptPath = deck;
        settings.m_nMovieWidth = W;
        settings.m_nMovieHeight = H;
        settings.m_nEffect = effectDeck;
        settings.m_bUseTimings = 1;
        settings.m_bSkipHidden = 1;
        settings.m_bShowNavButtons = arrows;
        settings.m_bKeyNavigation = 0;  // the classic frame plan, pinned below
        job = runConversionJob(settings, {}, "");
    }
    std::string movie() const { return work.file("ImageTemp/PreviewTemp.swf"); }
};

// The effect of the transition that starts in `frame`, from how the bitmap
// of JPEG `jpegId` is first placed there.
int32_t effectIn(const nlohmann::json& movie, int jpegId, int frame)
{
    std::set<int> shapes;
    for (const auto& shape : tagsNamed(movie, "DefineShape3"))
        for (const auto& fill : shape.at("fillStyles"))
            if (fill.at("type") == "bitmap" && fill.at("bitmapId") == jpegId)
                shapes.insert(int(shape.at("id")));
    for (const auto& place : tagsIn(movie, frame, "PlaceObject2")) {
        if (!shapes.count(place.value("characterId", -1)))
            continue;
        if (place.contains("colorTransform") && place.at("colorTransform").value("addAlpha", 0) == -255)
            return effectOverlap;
        const int x = place.at("matrix").at("translateX"), y = place.at("matrix").at("translateY");
        if (x != 10 * W)
            return x < 10 * W ? effectSlideFromLeft : effectSlideFromRight;
        if (y != 10 * H)
            return y < 10 * H ? effectSlideFromTop : effectSlideFromBottom;
        return -1;
    }
    return effectNone;
}

TEST_P(DeckShowOffice, TheMovieCarriesTheDecksOwnShow)
{
    DeckMovie made(deck(), 1);
    ASSERT_TRUE(made.job.ok) << made.job.fault;
    const auto movie = checkedMovie(made.movie());

    // Shown: slides 1, 2, 3, 5, 6, 7, 8; slide 2 rests 24 frames without a Stop;
    // slide 8 has no transition and comes after the shortest one, 2 frames.
    EXPECT_EQ(framesWithAStop(movie), (std::vector<int>{0, 43, 48, 67, 74, 77}));
    const auto jpegs = tagsNamed(movie, "DefineBitsJPEG2");
    ASSERT_EQ(jpegs.size(), 8u);  // the seven shown, and slide 1 again for the way back
    struct Transition {
        size_t into;  // index of the incoming slide's JPEG
        int start;
        int32_t effect;
    };
    const Transition transitions[] = {
        {1, 1, effectSlideFromLeft},    {2, 31, effectSlideFromTop}, {3, 44, effectSlideFromRight},
        {4, 49, effectSlideFromBottom}, {5, 68, effectOverlap},      {6, 75, effectNone},
        {7, 78, effectOverlap},
    };
    for (const Transition& t : transitions)
        EXPECT_EQ(effectIn(movie, jpegs[t.into].at("id"), t.start), t.effect) << "frame " << t.start;
    // The timed slide's next arrow starts its transition, its previous one goes back to slide 1.
    const auto buttons = tagsIn(movie, 7, "DefineButton2");
    ASSERT_EQ(buttons.size(), 2u);
    EXPECT_EQ(buttons[0].at("condActions")[0].at("actions")[0].at("frame"), 31);
    EXPECT_EQ(buttons[1].at("condActions")[0].at("actions")[0].at("frame"), 0);
    // The end of the way back to slide 1.
    const auto back = tagsIn(movie, 90, "DoAction");
    ASSERT_EQ(back.size(), 2u);
    EXPECT_EQ(back[0].at("actions")[0].at("action"), "GotoFrame");
    EXPECT_EQ(back[0].at("actions")[0].at("frame"), 0);
    EXPECT_EQ(back[1].at("actions")[0].at("action"), "Play");
}

TEST_P(DeckShowOffice, WithoutTheOptionsTheShowIsNotRead)
{
    TempDir work;
    AppSettings settings = makeDefaultSettings(work.path().string());
    settings.m_bKeyNavigation = 0;  // the classic frame plan, pinned below
    settings.m_strPptPath = deck();
    settings.m_nMovieWidth = W;
    settings.m_nMovieHeight = H;
    const ConversionOutcome job = runConversionJob(settings, {}, "");
    ASSERT_TRUE(job.ok) << job.fault;
    const auto movie = checkedMovie(work.file("ImageTemp/PreviewTemp.swf"));
    // Eight slides, each waiting, eleven frames apart.
    EXPECT_EQ(framesWithAStop(movie), (std::vector<int>{0, 11, 22, 33, 44, 55, 66, 77}));
    EXPECT_EQ(movie.at("header").at("frameCount"), 89);
}

INSTANTIATE_TEST_SUITE_P(Decks, DeckShowOffice, testing::Values("pptx", "odp"));

std::string at(int x, int y)
{
    return std::to_string(x) + "," + std::to_string(y);
}

// A step that waits up to `ms` for the centre of the stage to show `rgb`.
void until(std::vector<std::string>& steps, const char* rgb, int ms)
{
    steps.insert(steps.end(), {"--until-pixel", at(W / 2, H / 2) + "," + rgb + "," + std::to_string(ms)});
}

TEST(DeckShowInRuffle, ATimedSlideMovesOnByItselfAndAClickStillPagesAtOnce)
{
    DeckMovie made(testDeck("deck_show.odp"), 0);
    ASSERT_TRUE(made.job.ok) << made.job.fault;
    const std::string right = at(3 * W / 4, H / 2);

    // Red waits; a click brings green, which moves on to blue by itself.
    std::vector<std::string> timed;
    until(timed, "ff0000", 8000);
    timed.insert(timed.end(), {"--wait", "1500", "--pixel", at(W / 2, H / 2), "--click", right});
    until(timed, "00ff00", 8000);
    until(timed, "0000ff", 12000);
    const RuffleRun byItself = runRuffle(made.movie(), timed);
    ASSERT_TRUE(byItself.ok) << byItself.log;
    ASSERT_EQ(byItself.pixels.size(), 4u);
    EXPECT_TRUE(nearColor(byItself.pixels[1].rgb, {255, 0, 0})) << "slide 1 waits: " << byItself.pixels[1].rgb;
    EXPECT_TRUE(byItself.pixels[2].reached);
    EXPECT_TRUE(byItself.pixels[3].reached) << "the timed slide did not move on";
    // Two seconds of rest, then half of the cover.
    EXPECT_GE(byItself.pixels[3].ms, 1700);

    // Clicked on green as soon as its transition is over: blue comes without the rest.
    std::vector<std::string> clicked;
    until(clicked, "ff0000", 8000);
    clicked.insert(clicked.end(), {"--click", right});
    until(clicked, "00ff00", 8000);
    clicked.insert(clicked.end(), {"--wait", "600", "--click", right});
    until(clicked, "0000ff", 12000);
    const RuffleRun atOnce = runRuffle(made.movie(), clicked);
    ASSERT_TRUE(atOnce.ok) << atOnce.log;
    ASSERT_EQ(atOnce.pixels.size(), 3u);
    EXPECT_TRUE(atOnce.pixels[2].reached);
    EXPECT_LT(atOnce.pixels[2].ms * 2, byItself.pixels[3].ms)
        << "clicked " << atOnce.pixels[2].ms << " ms, by itself " << byItself.pixels[3].ms << " ms";
}

TEST(DeckShowInRuffle, TheLoopComesBackToTheFirstSlide)
{
    DeckMovie made(testDeck("deck_show.pptx"), 0);
    ASSERT_TRUE(made.job.ok) << made.job.fault;
    const std::string right = at(3 * W / 4, H / 2);
    // Red, green, blue, cyan, magenta, white, black (the hidden yellow left out), red again.
    const char* const colours[] = {"00ff00", "0000ff", "00ffff", "ff00ff", "ffffff", "000000", "ff0000"};
    std::vector<std::string> steps;
    until(steps, "ff0000", 8000);
    // Each click once the transition before it is over (the longest takes 1.5 s).
    for (const char* colour : colours) {
        steps.insert(steps.end(), {"--wait", "1000", "--click", right});
        until(steps, colour, 8000);
    }
    // Back on slide 1, which waits again.
    steps.insert(steps.end(), {"--wait", "2500", "--pixel", at(W / 2, H / 2)});
    const RuffleRun run = runRuffle(made.movie(), steps);
    ASSERT_TRUE(run.ok) << run.log;
    ASSERT_EQ(run.pixels.size(), 9u);
    for (size_t i = 0; i < 8; ++i)
        EXPECT_TRUE(run.pixels[i].reached) << "step " << run.pixels[i].step;
    EXPECT_TRUE(nearColor(run.pixels[8].rgb, {255, 0, 0})) << run.pixels[8].rgb;
}

}  // namespace
