// The deck's words on the pages as text: whatever a deck holds stays text,
// the slides shown are the ones the page names, and a deck without words
// leaves the page without an outline. That the pages use them is for the
// browser tests (tests/app/cli_page_content_test.cpp).
#include "convert/browser_page.h"
#include "words/page_words.h"
#include "convert/page_content.h"

#include <gtest/gtest.h>

namespace {

using Kind = SlideTextPart::Kind;

// Korean is fixed here because the tests look for a generated slide name in that language. A null
// content stands for a deck without words.
BrowserPageShow showWith(std::shared_ptr<const PageContent> content)
{
    BrowserPageShow show;
    show.title = "deck";
    show.width = 320;
    show.height = 240;
    show.keyPaging = true;
    show.content = std::move(content);
    show.words = pageWordsIn(Language::korean);
    return show;
}

// Gives the same show as both kinds of page, so that each check in the tests covers both. The
// inline player has nothing set but its ok flag, as the tests look only at the text around it.
std::vector<std::string> pagesOf(const BrowserPageShow& show)
{
    InlinePlayer player;
    player.ok = true;
    return {rufflePageText("show.swf", 1000, show), inlinePageText(player, {}, show)};
}

// Each part carries markup that would close or open an element if copied as it is, and each kind
// of part reaches the page by its own route: heading, paragraph, table cell, attribute or notes.
TEST(PageContent, WhateverTheDeckHoldsStaysText)
{
    auto content = std::make_shared<PageContent>();
    content->slides.push_back({"name",
                               {{Kind::title, "</script><script>alert('title')</script>"},
                                {Kind::text, "<img src=x onerror=alert(1)>\n\"quoted\" & <!-- more"},
                                {Kind::table, "<b>a</b>\t</td></table>"},
                                {Kind::picture, "\" onmouseover=\"alert(2)"}},
                               "</noscript></section><script>alert(3)</script>"});
    for (const std::string& page : pagesOf(showWith(content))) {
        // These fragments are chosen so that the page's own markup and scripts do not contain
        // them; a hit can only come from the deck.
        for (const char* raw : {"<script>alert", "<img src", "<b>a</b>", "</td></table>", "onmouseover=\"alert",
                                "<!-- more", "</noscript></section><script>"})
            EXPECT_EQ(page.find(raw), std::string::npos) << raw;
        // The escaped forms must be present too, or dropping the text would pass the check above.
        // They also show the structure: a line break starts a new paragraph, a tab a new cell, and
        // data-text joins the parts with line breaks. Apostrophes stay as they are, since the
        // attribute is in double quotes.
        for (const char* escaped :
             {"<h3>&lt;/script&gt;&lt;script&gt;alert('title')&lt;/script&gt;</h3>",
              "<p>&lt;img src=x onerror=alert(1)&gt;</p>", "<p>&quot;quoted&quot; &amp; &lt;!-- more</p>",
              "<td>&lt;b&gt;a&lt;/b&gt;</td><td>&lt;/td&gt;&lt;/table&gt;</td>",
              "data-text=\"&lt;/script&gt;&lt;script&gt;alert('title')&lt;/script&gt;\n&lt;img",
              "<p>&lt;/noscript&gt;&lt;/section&gt;&lt;script&gt;alert(3)&lt;/script&gt;</p>"})
            EXPECT_NE(page.find(escaped), std::string::npos) << escaped;
    }
}

TEST(PageContent, ADeckWithoutWordsLeavesThePageWithoutAnOutline)
{
    for (const std::string& page : pagesOf(showWith(nullptr))) {
        // The closing quote belongs to the search, so a longer name with the same beginning does
        // not count as the outline.
        EXPECT_EQ(page.find("slidora-outline\""), std::string::npos);
        EXPECT_EQ(page.find("<aside id=\"slidora-notes\""), std::string::npos);
        // The address follows the show all the same.
        EXPECT_NE(page.find("history.pushState"), std::string::npos);
    }
    // Content that exists but holds three empty slides still gives an outline, with numbered names
    // in place of titles. Leaving it out is decided by the null pointer, not by looking at the
    // slides.
    auto empty = std::make_shared<PageContent>();
    empty->slides.resize(3);
    for (const std::string& page : pagesOf(showWith(empty)))
        EXPECT_NE(page.find("<h3>슬라이드 2</h3>"), std::string::npos) << "an untitled slide is named";
}

TEST(PageContent, TheWordsAreThoseOfTheSlidesShown)
{
    DeckShow deck;
    // Only the second slide has its last flag set, the one that marks it hidden, so skipping
    // hidden slides must drop "two" and keep the order of the others.
    deck.slides = {{}, {0, 0.0f, false, 0.0f, true}, {}};
    deck.content = {{"one", {{Kind::title, "One"}}, ""},
                    {"two", {{Kind::title, "Two"}}, ""},
                    {"three", {}, "notes of three"}};
    AppSettings settings = makeDefaultSettings("/work");
    const struct {
        int skipHidden;
        std::vector<std::string> names;
    } cases[] = {{0, {"one", "two", "three"}}, {1, {"one", "three"}}};
    for (const auto& c : cases) {
        settings.m_bSkipHidden = c.skipHidden;
        const std::shared_ptr<const PageContent> shown = shownSlideContent(settings, 3, deck);
        ASSERT_TRUE(shown) << c.skipHidden;
        std::vector<std::string> names;
        for (const SlideContent& slide : shown->slides)
            names.push_back(slide.name);
        EXPECT_EQ(names, c.names) << c.skipHidden;
    }
    // The steps of a build slide are presses on it, not slides of their own.
    settings.m_bSkipHidden = 0;
    // The second slide now has two steps. Counting them as slides would lengthen the list and move
    // the notes of the third away from index 2.
    DeckShow built = deck;
    built.interaction.slides = {{}, {{}, 2}, {}};
    const std::shared_ptr<const PageContent> shown = shownSlideContent(settings, 3, built);
    ASSERT_TRUE(shown);
    ASSERT_EQ(shown->slides.size(), 3u);
    EXPECT_EQ(shown->slides[2].notes, "notes of three");
    // Slide names alone are not words: with no parts and no notes the result is null, which is
    // what leaves the page without an outline.
    DeckShow silent = deck;
    silent.content = {{"one", {}, ""}, {"two", {}, ""}, {"three", {}, ""}};
    EXPECT_FALSE(shownSlideContent(settings, 3, silent));
    EXPECT_FALSE(shownSlideContent(settings, 3, DeckShow{}));
}

TEST(PageContent, TheTextAlternativeReadsTablesAsRowsOfCells)
{
    // The parts are out of order on purpose: the title is third but must be read first, and the
    // rest keep their order. Blank lines vanish, cells are joined by ", " and rows by "; ", and
    // the empty first cell of the second row is left out, so it reads "None". Notes are not part
    // of the result.
    const SlideContent slide{"",
                             {{Kind::text, "Body\n\nmore"},
                              {Kind::table, "Fruit\tCount\n\tNone\nPears\t5"},
                              {Kind::title, "Title"},
                              {Kind::picture, "A logo"}},
                             "not read"};
    EXPECT_EQ(slideTextAlternative(slide), "Title\nBody\nmore\nFruit, Count; None; Pears, 5\nA logo");
}

}  // namespace
