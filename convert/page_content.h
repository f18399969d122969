// The deck's own words on the pages for today's browsers: each slide's text
// and speaker notes as a plain outline (what a browser without JavaScript
// and a search engine read), the current slide's text as the text
// alternative of the show, announced as it changes, a notes panel (N), a
// presenter window (P), and an address per slide (show.htm#12) that follows
// the show, with the browser's back and forward moving through the slides
// seen. The page pages the movie with the keys it answers: the movie itself
// is the same whatever the deck holds.
#pragma once

#include "convert/page_words.h"

#include "convert/deck_show.h"
#include "convert/settings.h"
#include "platform/automation/slide_content.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

// The slides shown, in the order of the movie (hidden ones left out with
// --skip-hidden), each with what the office read of it.
struct PageContent {
    std::vector<SlideContent> slides;
};

// A build with these settings reads each slide's words: the pages for
// today's browsers carry them, the plug-in page is the classic one, and a
// movie without a page needs none.
bool needsSlideContent(const AppSettings& settings);

// The words of the slides the movie of n slides shows; none when the deck's
// were not read or hold no word at all.
std::shared_ptr<const PageContent> shownSlideContent(const AppSettings& settings, int n, const DeckShow& deck);

// Text and attribute values: any deck text may hold any character.
std::string htmlEscaped(const std::string& text);

// What the show says for a slide: its parts, a line each; a table's cells
// joined by commas, its rows by semicolons.
std::string slideTextAlternative(const SlideContent& slide);

// The page's parts. languageAttribute: the lang attribute for the product's
// own (Korean) words, empty where the page speaks Korean.
// The style sizes the stage of width x height pixels beside the notes panel.
std::string pageContentStyle(int32_t width, int32_t height);
std::string pageContentNoScriptStyle();
std::string pageContentMarkup(const PageContent* content, const std::string& languageAttribute,
                              const PageWords& words);
// Inside the player's script, where `player`, `show`, `slide`, `press` and
// `onSlide` are in scope.
std::string pageContentScript(const PageContent* content, const PageWords& words);
