// The presentation's own slide show: each slide's transition, its advance
// and whether it is hidden, and the endless setting; and the table that maps
// a slide's transition to the nearest effect of the movie.
#pragma once

#include "convert/deck_interaction.h"
#include "convert/settings.h"
#include "platform/automation/slide_content.h"

#include <cstdint>
#include <string>
#include <vector>

// One slide, as the presentation object model gives it.
struct DeckSlideShow {
    int32_t entryEffect = 0;     // PpEntryEffect code; 0 is no transition
    float duration = 0.0f;       // seconds the transition takes
    bool advanceOnTime = false;  // moves on by itself after advanceTime
    float advanceTime = 0.0f;    // seconds
    bool hidden = false;
};

struct DeckShow {
    std::vector<DeckSlideShow> slides;  // index = slide number - 1; empty when not read
    bool loopUntilStopped = false;
    // The deck's language as a BCP 47 tag, read with every export (for the
    // page); empty when the office names none.
    std::string language;
    // Each slide's words (index = slide number - 1), read with the export
    // when the page carries them; empty otherwise.
    std::vector<SlideContent> content;
    // Links and build steps, read with every export from a deck.
    DeckInteraction interaction;
};

// Whether a build with these settings needs the presentation's show read.
bool needsDeckShow(const AppSettings& settings);

// The nearest of the six effects (EffectCode) to an entry effect.
int32_t effectOfEntryEffect(int32_t entryEffect);

// The frames of a transition that takes `seconds`: 12 a second, even, 2..20;
// `fallback` when the presentation gives no usable length.
int32_t framesOfDuration(float seconds, int32_t fallback);
