// What a page for today's browsers says about its show and needs to page it
// by touch: the deck's name and language, the stage, and where the movie
// draws its arrows.
#pragma once

#include "convert/page_content.h"
#include "convert/settings.h"

#include <cstdint>
#include <map>
#include <string>

struct BrowserPageShow {
    std::string title;     // the deck's name
    std::string language;  // the deck's language as a BCP 47 tag; empty when unknown
    int32_t width = 640;   // stage, px
    int32_t height = 480;
    // The movie answers keys (and tells the page its slide): the page pages by
    // touch through them. Without it the movie's own buttons take the taps.
    bool keyPaging = false;
    bool arrows = true;
    // The arrows with no page counter beside them, px: the next arrow's top
    // left corner, the previous arrow's tip.
    int32_t nextX = 0, nextY = 0, previousX = 0, previousY = 0;
    // In the left corners the counter pushes the arrows right by a tenth of
    // its advance width A: each character's share of A, in twips. Empty
    // where the arrows stay put.
    std::map<char, int32_t> counterAdvances;
    // The words of the slides shown; none when the deck has none.
    std::shared_ptr<const PageContent> content;
    PageWords words;  // the page's own
};

// The name a page shows for a deck: the presentation's file name without
// its folder and extension, or, with no presentation (an image folder), the
// movie's.
std::string deckTitle(const std::string& presentationPath, const std::string& movieName);

// The page's show for a movie built with these settings. language as above.
BrowserPageShow browserPageShowOf(const AppSettings& settings, const std::string& title,
                                  const std::string& language);
