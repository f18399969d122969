// The placements of one transition between two pictures: the incoming one
// slides in from a side (effects 1..4), or both cross-fade (effect 5). The
// slide show and the transition preview both make their steps here.
#pragma once

#include "convert/settings.h"

#include <cstdint>

class SwfImage;
class SwfMovie;

struct TransitionSteps {
    int32_t effect = effectNone;  // EffectCode; other codes add nothing
    int32_t stageWidth = 0;       // pixels; the pictures rest in the centre
    int32_t stageHeight = 0;
    int firstFrame = 0;  // the frame of the first step
    int steps = 1;       // one placement a frame, the last one at rest
    int divisor = 1;     // each step moves by the stage side / divisor, fades by 255 / divisor
    // Frames after the resting step at which its placements are removed;
    // 0 leaves them in place (the slide show's next resting frame goes on
    // with the slid-in slide).
    int restRemovedAfter = 0;
    // The cross-fade's stacking: the slide show draws the incoming slide over
    // the outgoing one; the preview has always drawn the outgoing sample on
    // top, and its movie keeps its bytes.
    bool incomingOnTop = true;
};

void addTransitionSteps(SwfMovie& movie, const TransitionSteps& t, SwfImage& outgoing, SwfImage& incoming);
