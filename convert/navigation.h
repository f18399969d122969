// The paging means of a resting frame: two arrow buttons near the chosen
// corner, or, with the arrows off, the two halves of the stage as buttons.
#pragma once

#include "convert/settings.h"

class SwfMovie;
class SwfActionMaker;

// The release actions of one direction: go to a frame, then play.
struct PageActions {
    const SwfActionMaker* gotoFrame;
    const SwfActionMaker* play;
};

// The jumps of the Home and End keys: to the first slide, to the last.
struct PageJumps {
    const PageActions* first;
    const PageActions* last;
};

// Places the buttons (or zones) of slide k (0-based) of n in `frame` and
// removes them restFrames later, when the slide's transition begins. `next`
// is null on the last slide (unless the show loops), `previous` on the first;
// counterWidth is the page counter's A, 0 without a counter.
// With m_bKeyNavigation the buttons also answer keys: the next button
// PageDown, Right, Down, Space and Enter, and End with jumps->last; the
// previous button PageUp, Left, Up and Backspace, and Home with jumps->first.
// The next arrow's hit area then reaches a little higher than the arrow, so
// that Tab reaches it first.
void AddNavigation(SwfMovie& movie, int frame, int k, int n, const PageActions* next, const PageActions* previous,
                   int32_t counterWidth, const AppSettings& settings, const PageJumps* jumps = nullptr,
                   int restFrames = 1);

// The buttons of a transition in frames frame .. frame + frames - 1, so that
// a press during it counts: invisible, with the hit areas of the arrows (or
// the halves) of the slide it leaves, and the keys and jumps of AddNavigation.
void addTransitionNavigation(SwfMovie& movie, int frame, int frames, const PageActions& next,
                             const PageActions& previous, int32_t counterWidth, const AppSettings& settings,
                             const PageJumps& jumps);

struct ArrowPosition {
    int32_t nextX, nextY, previousX, previousY;  // twips; previous is the tip
};
ArrowPosition arrowPositions(int32_t corner, int32_t width, int32_t height, int32_t d);
