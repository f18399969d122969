// Key paging, the default: the frame plan that lets every press count, read
// back by the independent checker (swf-parser for the tags, avm1-parser for
// the actions of frames and buttons).
#include "convert/slide_show.h"
#include "platform/automation/powerpoint.h"

#include "tests/convert/show_fixture.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace {

// Every paging button of the movie, in definition order, as
// "placed-removed direction target jumpKey jumpTarget", with " hidden" for
// a button that shows nothing (one shape for all four states, as during a
// transition). The direction's keys must all go where the mouse goes.
std::vector<std::string> buttonsOf(const nlohmann::json& movie)
{
    const std::vector<int> nextKeys = {17, 2, 15, 32, 13}, previousKeys = {16, 1, 14, 8};
    std::vector<std::string> buttons;
    for (const auto& button : tagsNamed(movie, "DefineButton2")) {
        const int id = button.at("id");
        int placed = -1, removed = -1;
        for (const auto& place : tagsNamed(movie, "PlaceObject2"))
            if (place.value("characterId", -1) == id)
                placed = place.at("frame");
        for (const auto& remove : tagsNamed(movie, "RemoveObject"))
            if (remove.at("characterId") == id && int(remove.at("frame")) > placed) {
                removed = remove.at("frame");
                break;
            }
        std::map<int, int> targets;
        for (const auto& entry : button.at("condActions")) {
            const auto& actions = entry.at("actions");
            EXPECT_EQ(actions.size(), 2u);
            EXPECT_EQ(actions.at(0).at("action"), "GotoFrame");
            EXPECT_EQ(actions.at(1).at("action"), "Play");
            targets[entry.at("keyCode")] = actions.at(0).at("frame");
        }
        const bool next = targets.count(17) > 0;
        for (int key : next ? nextKeys : previousKeys)
            EXPECT_EQ(targets[key], targets[0]) << "button " << id << " key " << key;
        const auto& records = button.at("records");
        const bool hidden = records.at(0).at("characterId") == records.at(3).at("characterId");
        buttons.push_back(std::to_string(placed) + "-" + std::to_string(removed) +
                          (next ? " next " : " previous ") + std::to_string(targets[0]) +
                          (next ? " end " : " home ") + std::to_string(targets[next ? 4 : 3]) +
                          (hidden ? " hidden" : ""));
    }
    return buttons;
}

// The go-to of each frame's own actions (one DoAction each), followed by Play.
std::map<int, int> frameJumps(const nlohmann::json& movie)
{
    std::map<int, std::vector<nlohmann::json>> byFrame;
    for (const auto& tag : tagsNamed(movie, "DoAction"))
        for (const auto& action : tag.at("actions"))
            byFrame[tag.at("frame")].push_back(action);
    std::map<int, int> jumps;
    for (const auto& [frame, actions] : byFrame)
        for (size_t i = 0; i < actions.size(); ++i)
            if (actions[i].at("action") == "GotoFrame") {
                jumps[frame] = actions[i].at("frame");
                EXPECT_TRUE(i + 1 < actions.size() && actions[i + 1].at("action") == "Play") << frame;
            }
    return jumps;
}

DeckSlideShow onClick(int32_t entryEffect = PptEffect::None, float duration = 0.75f)
{
    DeckSlideShow slide;
    slide.entryEffect = entryEffect;
    slide.duration = duration;
    return slide;
}

DeckSlideShow timed(float seconds, int32_t entryEffect)
{
    DeckSlideShow slide = onClick(entryEffect, 0.0f);
    slide.advanceOnTime = true;
    slide.advanceTime = seconds;
    return slide;
}

TEST(KeyPaging, FramePlanLetsEveryPressCount)
{
    struct Case {
        const char* what;
        int slides;
        std::function<void(AppSettings&)> set;
        std::optional<DeckShow> deck;
        std::vector<int> stops;
        std::map<int, int> jumps;
        std::vector<std::string> buttons;
    };
    const Case cases[] = {
        // No effect: between two resting frames one frame that starts the
        // sound and jumps on, so the next slide shows at the press.
        {"none",
         4,
         [](AppSettings&) {},
         std::nullopt,
         {0, 2, 4, 6},
         {{1, 2}, {3, 4}, {5, 6}},
         {"0-1 next 1 end 6", "2-3 next 3 end 6", "2-3 previous 0 home 0", "4-5 next 5 end 6",
          "4-5 previous 2 home 0", "6-7 previous 4 home 0"}},
        // A cross-fade keeps its frames; invisible buttons over them end it:
        // next goes on into the following fade (into the last slide: to it
        // at rest), previous back to the slide it leaves.
        {"overlap",
         3,
         [](AppSettings& s) {
             s.m_nEffect = effectOverlap;
             s.m_nEffectFrames = 4;
         },
         std::nullopt,
         {0, 5, 10},
         {},
         {"0-1 next 1 end 10", "1-5 next 6 end 10 hidden", "1-5 previous 0 home 0 hidden", "5-6 next 6 end 10",
          "5-6 previous 0 home 0", "6-10 next 10 end 10 hidden", "6-10 previous 5 home 0 hidden",
          "10-11 previous 5 home 0"}},
        // Looping without an effect: the last slide's jump goes to the first.
        {"loop, none",
         3,
         [](AppSettings& s) { s.m_bLoop = 1; },
         std::nullopt,
         {0, 2, 4},
         {{1, 2}, {3, 4}, {5, 0}, {6, 0}},
         {"0-1 next 1 end 4", "2-3 next 3 end 4", "2-3 previous 0 home 0", "4-5 next 5 end 4",
          "4-5 previous 2 home 0"}},
        // Looping with a slide-in: during the way round, next goes on into
        // the first slide's transition, previous back to the last slide.
        {"loop, left, no arrows",
         2,
         [](AppSettings& s) {
             s.m_bLoop = 1;
             s.m_nEffect = effectSlideFromLeft;
             s.m_nEffectFrames = 2;
             s.m_bShowNavButtons = 0;
         },
         std::nullopt,
         {0, 3},
         {{6, 0}},
         {"0-1 next 1 end 3", "1-3 next 4 end 3 hidden", "1-3 previous 0 home 0 hidden", "3-4 next 4 end 3",
          "3-4 previous 0 home 0", "4-6 next 1 end 3 hidden", "4-6 previous 3 home 0 hidden"}},
        // The deck's own show: into slide 2 no transition (a jump), slide 2
        // moves on after a second (12 frames, no stop) with a fade of half a
        // second (6 frames) into slide 3.
        {"deck, timings",
         3,
         [](AppSettings& s) {
             s.m_nEffect = effectDeck;
             s.m_bUseTimings = 1;
         },
         deckShowOf({onClick(), timed(1.0f, PptEffect::None), onClick(PptEffect::FadeSmoothly, 0.5f)}, false),
         {0, 20},
         {{1, 2}},
         {"0-1 next 1 end 20", "2-14 next 14 end 20", "2-14 previous 0 home 0", "14-20 next 20 end 20 hidden",
          "14-20 previous 2 home 0 hidden", "20-21 previous 2 home 0"}},
    };
    for (const Case& c : cases) {
        ShowFolder folder(c.slides);
        folder.settings.m_bKeyNavigation = 1;
        c.set(folder.settings);
        ASSERT_TRUE(BuildSlideShow({.settings = folder.settings, .slideCount = c.slides, .deck = c.deck}).ok)
            << c.what;
        const auto movie = checkedMovie(folder.preview());
        EXPECT_EQ(framesWithAStop(movie), c.stops) << c.what;
        EXPECT_EQ(frameJumps(movie), c.jumps) << c.what;
        EXPECT_EQ(buttonsOf(movie), c.buttons) << c.what;
    }
}

// The sound of a jump starts in its one frame, which a press goes to; the
// way back (previous, Home) goes to resting frames, which start none.
TEST(KeyPaging, JumpFramesStartTheSound)
{
    ShowFolder folder(3);
    folder.settings.m_bKeyNavigation = 1;
    folder.settings.m_nEffectSound = effectSound2;
    ASSERT_TRUE(BuildSlideShow({.settings = folder.settings, .slideCount = 3}).ok);
    const auto movie = checkedMovie(folder.preview());
    std::vector<int> starts;
    for (const auto& start : tagsNamed(movie, "StartSound"))
        starts.push_back(start.at("frame"));
    EXPECT_EQ(starts, (std::vector<int>{1, 3, 5}));
    EXPECT_EQ(framesWithAStop(movie), (std::vector<int>{0, 2, 4}));
}

// Tab reaches the next arrow first: Ruffle orders buttons by the top left
// corner of their bounds (x + 6 y), and the next arrow's hit area reaches
// 5 px above the arrow, its visible states unchanged.
TEST(KeyPaging, NextArrowsHitAreaReachesHigher)
{
    for (int corner : {navTopLeft, navBottomRight}) {
        ShowFolder folder(3);
        folder.settings.m_bKeyNavigation = 1;
        folder.settings.m_nNavCorner = corner;
        ASSERT_TRUE(BuildSlideShow({.settings = folder.settings, .slideCount = 3}).ok);
        const auto movie = checkedMovie(folder.preview());
        const auto buttons = tagsIn(movie, 2, "DefineButton2");
        ASSERT_EQ(buttons.size(), 2u);
        const auto boundsOf = [&](const nlohmann::json& button, int record) {
            return definitionOf(movie, button.at("records").at(record).at("characterId")).at("bounds");
        };
        const auto nextUp = boundsOf(buttons[0], 0), nextHit = boundsOf(buttons[0], 3);
        const auto previousUp = boundsOf(buttons[1], 0), previousHit = boundsOf(buttons[1], 3);
        EXPECT_EQ(int(nextUp.at("xMax")) - int(nextUp.at("xMin")), 300);
        EXPECT_EQ(nextHit.at("yMin"), int(nextUp.at("yMin")) - 100) << corner;
        EXPECT_EQ(nextHit.at("yMax"), nextUp.at("yMax"));
        EXPECT_EQ(nextHit.at("xMin"), nextUp.at("xMin"));
        EXPECT_EQ(previousHit, previousUp);
        // The order Ruffle's Tab follows, next first.
        const auto key = [](const nlohmann::json& b) { return int(b.at("xMin")) + 6 * int(b.at("yMin")); };
        EXPECT_LT(key(nextHit), key(previousHit)) << corner;
    }
}

}  // namespace
