// Slide shows built with the presentation's own show: per-slide transitions,
// timed slides, hidden slides and the loop, judged on the checked movie.
#include "convert/slide_show.h"
#include "platform/automation/powerpoint.h"

#include "tests/convert/show_fixture.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>

namespace {

DeckSlideShow onClick(int32_t entryEffect = PptEffect::None, float duration = 0.75f)
{
    DeckSlideShow slide;
    slide.entryEffect = entryEffect;
    slide.duration = duration;
    return slide;
}

DeckSlideShow timed(float seconds, int32_t entryEffect = PptEffect::None, float duration = 0.75f)
{
    DeckSlideShow slide = onClick(entryEffect, duration);
    slide.advanceOnTime = true;
    slide.advanceTime = seconds;
    return slide;
}

DeckSlideShow hidden()
{
    DeckSlideShow slide;
    slide.hidden = true;
    return slide;
}

// The go-to targets of the buttons defined in `frame`, in definition order.
std::vector<int> buttonTargets(const nlohmann::json& movie, int frame)
{
    std::vector<int> targets;
    for (const auto& button : tagsIn(movie, frame, "DefineButton2"))
        targets.push_back(button.at("condActions")[0].at("actions")[0].at("frame"));
    return targets;
}

// The frame in which each button defined in `frame` is removed.
std::vector<int> buttonRemovals(const nlohmann::json& movie, int frame)
{
    std::vector<int> removals;
    for (const auto& button : tagsIn(movie, frame, "DefineButton2"))
        for (const auto& remove : tagsNamed(movie, "RemoveObject"))
            if (remove.at("characterId") == button.at("id")) {
                removals.push_back(remove.at("frame"));
                break;
            }
    return removals;
}

// The translations of the placements of the bitmap shapes showing JPEG `jpegId`, by frame.
std::map<int, std::vector<nlohmann::json>> placementsOfJpeg(const nlohmann::json& movie, int jpegId)
{
    std::set<int> shapes;
    for (const auto& shape : tagsNamed(movie, "DefineShape3"))
        for (const auto& fill : shape.at("fillStyles"))
            if (fill.at("type") == "bitmap" && fill.at("bitmapId") == jpegId)
                shapes.insert(int(shape.at("id")));
    std::map<int, std::vector<nlohmann::json>> byFrame;
    for (const auto& place : tagsNamed(movie, "PlaceObject2"))
        if (shapes.count(place.value("characterId", -1)))
            byFrame[place.at("frame")].push_back(place);
    return byFrame;
}

nlohmann::json build(ShowFolder& folder, int slides, const DeckShow& deck)
{
    const BuildOutcome built = BuildSlideShow({.settings = folder.settings, .slideCount = slides, .deck = deck});
    EXPECT_TRUE(built.ok) << built.fault;
    return checkedMovie(folder.preview());
}

TEST(DeckShowBuild, ATimedSlideRestsItsSecondsWithoutAStopAndStillPagesAtOnce)
{
    ShowFolder folder(3);
    folder.settings.m_bUseTimings = 1;
    folder.settings.m_nEffect = effectSlideFromLeft;
    const DeckShow deck = deckShowOf({onClick(), timed(2.0f), onClick()}, false);
    const auto movie = build(folder, 3, deck);
    // Slide 1 rests at 0; slide 2 from 11 for 24 frames, its transition from 35; slide 3 at 45.
    EXPECT_EQ(framesWithAStop(movie), (std::vector<int>{0, 45}));
    EXPECT_EQ(movie.at("header").at("frameCount"), 57);
    EXPECT_EQ(buttonTargets(movie, 11), (std::vector<int>{35, 0}));
    EXPECT_EQ(buttonRemovals(movie, 11), (std::vector<int>{35, 35}));
    EXPECT_EQ(buttonTargets(movie, 45), std::vector<int>{11});
    EXPECT_EQ(buttonRemovals(movie, 0), std::vector<int>{1});
    // Slide 2 comes in during the transition out of slide 1 and is placed
    // again in its resting frame; it shows through its rest.
    EXPECT_EQ(placementsOfJpeg(movie, 2).rbegin()->first, 11);
    EXPECT_EQ(placementsOfJpeg(movie, 3).begin()->first, 35);
}

TEST(DeckShowBuild, WithoutTheTimingsOptionEverySlideWaits)
{
    ShowFolder folder(3);
    const DeckShow deck = deckShowOf({onClick(), timed(2.0f), onClick()}, true);
    const auto movie = build(folder, 3, deck);
    EXPECT_EQ(framesWithAStop(movie), (std::vector<int>{0, 11, 22}));
    EXPECT_EQ(movie.at("header").at("frameCount"), 34);
}

TEST(DeckShowBuild, RestLengthsFollowTheSecondsAndTheLastSlideAlwaysWaits)
{
    struct Case {
        float seconds;
        int secondStart;  // where slide 3 rests
    };
    // 0 s still shows the slide for one frame; 0.5 s is 6 frames.
    for (const Case c : {Case{0.0f, 22}, Case{0.5f, 27}, Case{10.0f, 141}}) {
        ShowFolder folder(3);
        folder.settings.m_bUseTimings = 1;
        const DeckShow deck = deckShowOf({onClick(), timed(c.seconds), timed(3.0f)}, false);
        const auto movie = build(folder, 3, deck);
        EXPECT_EQ(framesWithAStop(movie), (std::vector<int>{0, c.secondStart})) << c.seconds;
    }
}

std::vector<char> bytesOf(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::vector<char>((std::istreambuf_iterator<char>(in)), {});
}

TEST(DeckShowBuild, HiddenSlidesAreLeftOutAndTheCounterCountsTheShownOnes)
{
    ShowFolder folder(3);
    folder.settings.m_bSkipHidden = 1;
    const DeckShow deck = deckShowOf({onClick(), hidden(), onClick()}, false);
    const auto movie = build(folder, 3, deck);
    EXPECT_EQ(movie.at("header").at("frameCount"), 23);
    EXPECT_EQ(framesWithAStop(movie), (std::vector<int>{0, 11}));

    // The very movie of a two-slide show of slides 1 and 3 ("1/2", "2/2").
    ShowFolder shown(2);
    std::filesystem::copy_file(folder.slidePath(3), shown.slidePath(2),
                               std::filesystem::copy_options::overwrite_existing);
    ASSERT_TRUE(BuildSlideShow({.settings = shown.settings, .slideCount = 2}).ok);
    EXPECT_EQ(bytesOf(folder.preview()), bytesOf(shown.preview()));
}

TEST(DeckShowBuild, EachTransitionIsTheOneOfTheSlideItLeadsInto)
{
    ShowFolder folder(4);
    folder.settings.m_nEffect = effectDeck;
    folder.settings.m_nEffectFrames = 10;
    const DeckShow deck = deckShowOf({onClick(PptEffect::FadeSmoothly, 1.0f), onClick(PptEffect::PushLeft, 0.5f),
                                      onClick(PptEffect::CoverDown, 1.0f), onClick(PptEffect::None, 0.0f)},
                                     false);
    const auto movie = build(folder, 4, deck);
    // Into slide 2: from the right in 6 frames; into 3: from the top in 12;
    // into 4: none, in the shortest time, 2 frames.
    EXPECT_EQ(framesWithAStop(movie), (std::vector<int>{0, 7, 20, 23}));
    const auto slide2 = placementsOfJpeg(movie, 2);
    ASSERT_TRUE(slide2.count(1));
    EXPECT_EQ(slide2.at(1).front().at("matrix").at("translateX"), 12800 + 6400 - 12800 / 6);
    const auto slide3 = placementsOfJpeg(movie, 3);
    ASSERT_TRUE(slide3.count(8));
    EXPECT_EQ(slide3.at(8).front().at("matrix").at("translateY"), -4800 + 9600 / 12);
    EXPECT_EQ(slide3.at(8).front().at("matrix").at("translateX"), 6400);
    // No transition: slide 4 first shows in its own resting frame.
    EXPECT_EQ(placementsOfJpeg(movie, 4).begin()->first, 23);
}

TEST(DeckShowBuild, TheLoopGoesOnToTheFirstSlideWithItsTransition)
{
    ShowFolder folder(2);
    folder.settings.m_nEffect = effectDeck;
    folder.settings.m_bLoop = 1;
    const DeckShow deck =
        deckShowOf({onClick(PptEffect::FadeSmoothly, 0.5f), onClick(PptEffect::PushRight, 1.0f)}, false);
    const auto movie = build(folder, 2, deck);
    // Slide 1 at 0, 12 frames of push into slide 2 at 13, 6 of fade back to slide 1 ending in 20.
    EXPECT_EQ(framesWithAStop(movie), (std::vector<int>{0, 13}));
    EXPECT_EQ(buttonTargets(movie, 13), (std::vector<int>{14, 0}));
    // One action a tag, as the Stops: go to frame 0, then play.
    const auto back = tagsIn(movie, 20, "DoAction");
    ASSERT_EQ(back.size(), 2u);
    EXPECT_EQ(back[0].at("actions")[0].at("action"), "GotoFrame");
    EXPECT_EQ(back[0].at("actions")[0].at("frame"), 0);
    EXPECT_EQ(back[1].at("actions")[0].at("action"), "Play");
    // The first slide fades in over the last one as a character of its own.
    const auto jpegs = tagsNamed(movie, "DefineBitsJPEG2");
    ASSERT_EQ(jpegs.size(), 3u);
    const auto first = placementsOfJpeg(movie, jpegs[2].at("id"));
    for (int frame = 14; frame <= 20; ++frame)
        EXPECT_TRUE(first.count(frame)) << frame;
    EXPECT_EQ(first.at(14).front().at("colorTransform").at("addAlpha"), -255);
}

TEST(DeckShowBuild, TheEndlessSettingLoopsOnlyUnderTheTimings)
{
    for (int timings : {0, 1}) {
        ShowFolder folder(2);
        folder.settings.m_bUseTimings = timings;
        const DeckShow deck = deckShowOf({onClick(), timed(1.0f)}, true);
        const auto movie = build(folder, 2, deck);
        // Slide 2 rests from 11 for 12 frames; the way back ends in 33.
        EXPECT_EQ(tagsIn(movie, 33, "DoAction").size(), timings ? 2u : 0u);
        // Under the timings the last slide moves on by itself as well.
        EXPECT_EQ(framesWithAStop(movie), (timings ? std::vector<int>{0} : std::vector<int>{0, 11}));
    }
}

// Slides that would fit with a frame for each rest: the timing is what is
// too long, and the longest one is named.
TEST(DeckShowBuild, RefusesTimingsTooLongAsSuch)
{
    // The longest slide is named with its time, and the frame rate that
    // gives the movie's whole length.
    struct Case {
        const char* what;
        DeckShow deck;
        int slide;
        int64_t seconds;
    };
    const Case cases[] = {
        {"one slide for 10^9 seconds", deckShowOf({timed(1e9f), onClick()}, false), 1, 1000000000},
        {"one hour and two", deckShowOf({timed(3600.0f), timed(7200.0f), onClick()}, false), 2, 7200},
        {"two that fit alone, not together", deckShowOf({timed(2800.0f), timed(2800.0f), onClick()}, false), 1,
         2800},
        {"the last one, in a loop", deckShowOf({onClick(), timed(6000.0f)}, true), 2, 6000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const int slides = int(c.deck.slides.size());
        ShowFolder folder(slides);
        folder.settings.m_bUseTimings = 1;
        const BuildOutcome built =
            BuildSlideShow({.settings = folder.settings, .slideCount = slides, .deck = c.deck});
        EXPECT_FALSE(built.ok);
        EXPECT_EQ(built.fault.kind, FaultKind::slideTooLong) << built.fault;
        EXPECT_EQ(built.fault.slide, c.slide);
        EXPECT_EQ(built.fault.count, c.seconds);
        EXPECT_EQ(built.fault.limit, 12);
        EXPECT_FALSE(std::filesystem::exists(folder.preview()));
    }
}

TEST(DeckShowBuild, RefusesWhatTheMovieCannotHold)
{
    {
        ShowFolder folder(2);
        folder.settings.m_bSkipHidden = 1;
        const DeckShow deck = deckShowOf({hidden(), hidden()}, false);
        const BuildOutcome built = BuildSlideShow({.settings = folder.settings, .slideCount = 2, .deck = deck});
        EXPECT_FALSE(built.ok);
        EXPECT_EQ(built.fault.kind, FaultKind::noSlidesToConvert) << built.fault;
    }
}

}  // namespace
