// The movie's call to its page: with key paging every resting frame sends
// FSCommand "slide" with "number/count" (as the page counter counts),
// judged by the independent parser; without it the movie has no such call.
#include "convert/slide_command.h"
#include "convert/slide_show.h"

#include "tests/convert/show_fixture.h"

#include <gtest/gtest.h>

#include <map>

namespace {

// The FSCommand arguments sent in each frame.
std::map<int, std::string> slideCommands(const nlohmann::json& movie)
{
    std::map<int, std::string> sent;
    for (const auto& tag : tagsNamed(movie, "DoAction"))
        for (const auto& action : tag.at("actions"))
            if (action.at("action") == "GetUrl") {
                EXPECT_EQ(action.at("url"), kSlideCommandUrl);
                sent[tag.at("frame")] = action.at("target");
            }
    return sent;
}

TEST(SlideCommand, EveryRestingFrameTellsThePageItsSlideWithKeyPaging)
{
    for (int keys : {1, 0}) {
        ShowFolder folder(3);
        folder.settings.m_bKeyNavigation = keys;
        folder.settings.m_nEffectFrames = 2;  // without an effect, a slide jumps on in one frame
        ASSERT_TRUE(BuildSlideShow({.settings = folder.settings, .slideCount = 3}).ok);
        const auto sent = slideCommands(checkedMovie(folder.preview()));
        if (keys)
            EXPECT_EQ(sent, (std::map<int, std::string>{{0, "1/3"}, {2, "2/3"}, {4, "3/3"}}));
        else
            EXPECT_TRUE(sent.empty());
    }
}

TEST(SlideCommand, CountsTheSlidesShown)
{
    ShowFolder folder(4);
    folder.settings.m_bKeyNavigation = 1;
    folder.settings.m_nEffectFrames = 2;
    folder.settings.m_bSkipHidden = 1;
    const DeckShow deck = deckShowOf({{}, {0, 0.0f, false, 0.0f, true}, {}, {}}, false);
    ASSERT_TRUE(BuildSlideShow({.settings = folder.settings, .slideCount = 4, .deck = deck}).ok);
    const auto sent = slideCommands(checkedMovie(folder.preview()));
    EXPECT_EQ(sent, (std::map<int, std::string>{{0, "1/3"}, {2, "2/3"}, {4, "3/3"}}));
}

}  // namespace
