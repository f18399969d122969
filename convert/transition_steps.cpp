/*
 * Turns one transition into placements and removals, a frame at a time, by moving or recolouring
 * the same image objects before each add. A slide-in touches only the incoming picture, so the
 * caller keeps the outgoing one on stage; a cross-fade places both. Positions are in twips, 20 to
 * a pixel, and the divisor must not be zero.
 */
#include "convert/transition_steps.h"

#include "movie/movie.h"
#include "movie/shape.h"

namespace {

// The incoming picture enters from one side; the outgoing one stays where it is.
void slideIn(SwfMovie& movie, const TransitionSteps& t, SwfImage& incoming)
{
    const bool horizontal = t.effect == effectSlideFromLeft || t.effect == effectSlideFromRight;
    const bool forward = t.effect == effectSlideFromLeft || t.effect == effectSlideFromTop;
    const int32_t centre = horizontal ? 10 * t.stageWidth : 10 * t.stageHeight;
    const int32_t span = horizontal ? 20 * t.stageWidth : 20 * t.stageHeight;
    const int32_t step = span / t.divisor;
    int32_t pos = forward ? centre - span : centre + span;
    for (int i = 0; i < t.steps; ++i) {
        const int f = t.firstFrame + i;
        const bool rest = i == t.steps - 1;
        // The last step is set to the centre exactly, because the whole-number step can fall
        // short. With a width of 400 and divisor 30, span is 8000 and step 266, so 30 steps cover
        // only 7980.
        pos = rest ? centre : forward ? pos + step : pos - step;
        incoming.x = horizontal ? pos : 10 * t.stageWidth;
        incoming.y = horizontal ? 10 * t.stageHeight : pos;
        movie.getFrame(f).add(incoming);
        if (!rest)
            movie.getFrame(f + 1).remove(incoming);
        else if (t.restRemovedAfter > 0)
            movie.getFrame(f + t.restRemovedAfter).remove(incoming);
    }
}

// Both pictures placed again every step, with opposite alpha additions.
void crossFade(SwfMovie& movie, const TransitionSteps& t, SwfImage& outgoing, SwfImage& incoming)
{
    SwfImage& below = t.incomingOnTop ? outgoing : incoming;
    SwfImage& above = t.incomingOnTop ? incoming : outgoing;
    // Both values drop their fraction at each step and so stay 255 apart until the end. With
    // divisor 10 they go 0, 25, 50 and 255, 280, 305, giving alpha additions of -230 and -25 at
    // the second step.
    int32_t in = 0, out = 0;
    for (int i = 0; i < t.steps; ++i) {
        const int f = t.firstFrame + i;
        const bool rest = i == t.steps - 1;
        in = i == 0 ? 0 : rest ? 255 : int32_t(255.0 / t.divisor + in);
        out = i == 0 ? 255 : rest ? 510 : int32_t(255.0 / t.divisor + out);
        incoming.setColorTransform(0, 0, 0, in - 255);
        outgoing.setColorTransform(0, 0, 0, 255 - out);
        outgoing.x = incoming.x = 10 * t.stageWidth;
        outgoing.y = incoming.y = 10 * t.stageHeight;
        movie.getFrame(f).add(below);
        movie.getFrame(f).add(above);
        const int removal = rest ? f + t.restRemovedAfter : f + 1;
        // At rest with restRemovedAfter 0 the removal frame equals f, and both pictures stay
        // placed.
        if (removal > f) {
            movie.getFrame(removal).remove(below);
            movie.getFrame(removal).remove(above);
        }
    }
}

}  // namespace

void addTransitionSteps(SwfMovie& movie, const TransitionSteps& t, SwfImage& outgoing, SwfImage& incoming)
{
    switch (t.effect) {
    case effectSlideFromLeft:
    case effectSlideFromRight:
    case effectSlideFromTop:
    case effectSlideFromBottom:
        slideIn(movie, t, incoming);
        break;
    case effectOverlap:
        crossFade(movie, t, outgoing, incoming);
        break;
    default:
        break;
    }
}
