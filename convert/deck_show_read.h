// Reading the presentation's own show through the automation objects: one
// pass over the slides' transitions, then the show settings.
#pragma once

#include "convert/deck_show.h"
#include "platform/automation/powerpoint.h"

// Slides 1..count of an opened presentation, in order: Item(i),
// SlideShowTransition, EntryEffect, Duration (Speed where there is no
// Duration), AdvanceOnTime, AdvanceTime (for slides on a timer), Hidden;
// then SlideShowSettings and LoopUntilStopped. Every object is released
// before the next one is asked for.
AutoOutcome<DeckShow> readDeckShow(PptPresentation& presentation, PptSlides& slides, int32_t count);

// The presentation's language (LanguageTag), for the page; empty when the
// application names none or cannot tell: a page without it still plays.
std::string readDeckLanguage(PptPresentation& presentation);

// The words of slides 1..count (Item(i), then our server's own Content),
// for the page; none from an application that cannot tell (UnknownMember),
// as the page plays without them.
AutoOutcome<std::vector<SlideContent>> readDeckContent(PptSlides& slides, int32_t count);
