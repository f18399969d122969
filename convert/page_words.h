// The page's own words (a loading line, headings, the presenter window's
// labels), given by the program that writes the page, from its catalogue.
// The page is in the product's language whatever the deck's.
#pragma once

#include <string>

struct PageWords {
    std::string loadingText;     // while the player and the movie load
    std::string loadingLabel;    // the loading bar's name
    std::string noScript;        // a browser without JavaScript
    std::string outlineHeading;  // the outline of the slides' words
    std::string slide;           // before the number of a slide without a title
    std::string picture;         // before a picture's alt text
    std::string notesHeading;    // the notes panel
    std::string notes;           // before a slide's notes in the outline
    std::string noNotes;
    std::string notesKeys;  // the keys of the notes panel and the presenter window
    std::string presenterTitle;
    std::string presenterCurrent;
    std::string presenterNext;
    std::string presenterEnd;      // after the last slide
    std::string presenterElapsed;  // the clock's name
    std::string presenterBack;     // the presenter window's buttons
    std::string presenterOn;
};
