// The frame plan of a slide show: which slides are shown, where each one
// rests and for how long, and the transition that leads out of it.
#pragma once

#include "convert/deck_show.h"
#include "convert/settings.h"

#include <cstdint>
#include <vector>

struct PlannedSlide {
    int number = 0;     // the slide's number in the presentation (Slide%d.jpg)
    int64_t start = 0;  // its first resting frame
    int64_t rest = 1;   // resting frames; the slide waits for a click when it stops
    bool stops = true;
    int32_t effect = effectNone;  // the transition to the next slide shown
    int32_t frames = 10;          // its frame count, 2..20 and even, or 1 for a jump
    // With key paging and no transition effect the transition is a jump:
    // its one frame starts the sound and goes straight on to the next
    // resting frame, so the next slide shows at the press.
    bool jumps = false;
    // Build steps: the slide rests once per step, each step's picture
    // showing what its clicks have revealed; step == steps is the slide
    // whole, the entry that leads on to the next slide. The steps before
    // it go on to the next step at once (a jump of one frame).
    int32_t step = 0;
    int32_t steps = 0;
    int ordinal = 1;  // the slide's place among the slides shown, from 1
    bool isBuildStep() const { return step < steps; }
    // The first frame of that transition: start + rest.
    int64_t transitionStart() const { return start + rest; }
};

struct ShowPlan {
    std::vector<PlannedSlide> slides;
    // After the last slide the show goes on to the first: its transition
    // ends in loopFrame, which goes back to frame 0.
    bool loops = false;
    // Key paging: every press counts, those during a transition too.
    bool countsPresses = false;
    int shownSlides = 0;  // slides, not steps: what the counter counts
    int64_t loopFrame() const
    {
        return slides.empty() ? 0 : slides.back().transitionStart() + slides.back().frames;
    }
};

// The plan of slides 1..n. Without a deck show (or without the options that
// use it) every slide stops and every transition is the settings' one. With
// m_bBuildSteps, a slide with build steps in the deck's interaction gets an
// entry per step before its own.
ShowPlan makeShowPlan(const AppSettings& settings, int n, const DeckShow* deck);
