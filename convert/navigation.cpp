/*
 * Puts the paging controls on a movie's frames: two arrows in a corner, or the two invisible
 * halves of the stage. Each button goes to a frame and plays on, after a mouse release or one of
 * its keys. AddNavigation serves a page at rest; addTransitionNavigation lays buttons that show
 * nothing over the frames of a transition. Both take the arrows' places from arrowPositions, in
 * twips (20 to a pixel), place next before previous, and remove each control a given number of
 * frames after adding it.
 */
#include "convert/navigation.h"

#include "convert/color_value.h"
#include "movie/button.h"
#include "movie/movie.h"
#include "movie/path.h"
#include "movie/shape.h"
#include "swf/actions.h"

#include <array>
#include <iterator>
#include <memory>

namespace {

// The button was pressed and let go with the pointer still over it.
constexpr int kReleaseInside = swfCondOverDownToOverUp;

SwfRgba arrowColor(const AppSettings& s)
{
    const ColorParts c = splitColor(s.m_clrArrow);
    return SwfRgba(c.red, c.green, c.blue, 255);
}

// (x, y) is the upper left corner: the pen runs to the tip at (x + 300, y + 300), to (x, y + 600)
// and back up.
std::unique_ptr<SwfPath> nextArrow(int32_t x, int32_t y, const SwfRgba& color)
{
    auto path = std::make_unique<SwfPath>(x, y, 1);
    path->lineBy(300, 300);
    path->lineBy(-300, 300);
    path->lineBy(0, -600);
    path->setFillColor(color);
    path->setLineColor(color);
    return path;
}

// (x, y) is the tip here, and the arrow spans y - 300 to y + 300. To stand level with the next
// arrow it needs a y 300 greater.
std::unique_ptr<SwfPath> previousArrow(int32_t x, int32_t y, const SwfRgba& color)
{
    auto path = std::make_unique<SwfPath>(x, y, 1);
    path->lineBy(300, -300);
    path->lineBy(0, 600);
    path->lineBy(-300, -300);
    path->setFillColor(color);
    path->setLineColor(color);
    return path;
}

// An alpha of 0 draws nothing, yet the filled rectangle still gives a button an area to hit.
std::unique_ptr<SwfRectangle> zone(int32_t xMin, int32_t yMin, int32_t xMax, int32_t yMax)
{
    auto rect = std::make_unique<SwfRectangle>(xMin, yMin, xMax, yMax);
    const SwfRgba invisible(255, 255, 255, 0);
    rect->setFillColor(invisible);
    rect->setLineColor(invisible);
    return rect;
}

// The keys a paging button answers besides the mouse: its own direction's
// keys, and one key that jumps (Home, End).
struct ButtonKeys {
    // Points into arrays and actions held elsewhere, which must live until the button has been
    // given its actions.
    const uint8_t* paging;
    size_t pagingCount;
    uint8_t jumpKey;
    // Null leaves the jump key without an action.
    const PageActions* jump;
};

constexpr uint8_t kNextKeys[] = {swfKeyPageDown, swfKeyRight, swfKeyDown, swfKeySpace, swfKeyEnter};
constexpr uint8_t kPreviousKeys[] = {swfKeyPageUp, swfKeyLeft, swfKeyUp, swfKeyBackspace};

void addKeyActions(SwfButton& button, uint8_t key, const PageActions& actions)
{
    // The jump comes before play, so the movie runs on from the new frame.
    button.addKeyAction(*actions.gotoFrame, key);
    button.addKeyAction(*actions.play, key);
}

// The release inside the button, then the keys, if any.
void addPagingActions(SwfButton& button, const PageActions& actions, const ButtonKeys* keys)
{
    button.addAction(*actions.gotoFrame, kReleaseInside);
    button.addAction(*actions.play, kReleaseInside);
    if (!keys)
        return;
    for (size_t i = 0; i < keys->pagingCount; ++i)
        addKeyActions(button, keys->paging[i], actions);
    if (keys->jump)
        addKeyActions(button, keys->jumpKey, *keys->jump);
}

// A paging button of four state shapes from `make`, the last one its hit area.
template <typename Make>
void placeButton(SwfMovie& movie, int frame, int rest, const PageActions& actions, Make make,
                 const ButtonKeys* keys = nullptr)
{
    std::array<std::unique_ptr<SwfShape>, 4> states = {make(0), make(1), make(2), make(3)};
    SwfButton button(*states[0], *states[1], *states[2], *states[3]);
    addPagingActions(button, actions, keys);
    movie.getFrame(frame).add(button);
    // The button acts on frames frame to frame + rest - 1: added on 10 with a rest of 3, it is
    // gone on 13.
    movie.getFrame(frame + rest).remove(button);
}

// A button that shows nothing: one invisible shape is all four states, so
// only its hit area acts.
template <typename Make>
void placeHiddenButton(SwfMovie& movie, int frame, int frames, const PageActions& actions, Make make,
                       const ButtonKeys& keys)
{
    const std::unique_ptr<SwfShape> area = make();
    SwfButton button(*area, *area, *area, *area);
    addPagingActions(button, actions, &keys);
    movie.getFrame(frame).add(button);
    movie.getFrame(frame + frames).remove(button);
}

// Fills the place of a stage half that has no action, over the same frames a button would have.
template <typename Make>
void placePlain(SwfMovie& movie, int frame, int rest, Make make)
{
    auto shape = make();
    movie.getFrame(frame).add(*shape);
    movie.getFrame(frame + rest).remove(*shape);
}

// The next arrow's hit area with key paging: the arrow's box, reaching
// kNextHitRise twips higher. Ruffle's automatic tab order goes by the top
// left corner of each button's bounds, x + 6 y ascending (ties by depth);
// the next arrow lies 20 px right of the previous one, so 5 px higher puts
// it first.
constexpr int32_t kNextHitRise = 100;

std::unique_ptr<SwfRectangle> nextHitArea(const ArrowPosition& at, const SwfRgba& color)
{
    // Compared with the previous arrow's bounds, x is 400 twips more and y 100 less: 400 - 6 * 100
    // = -200, so next comes first in the tab order.
    auto rect = std::make_unique<SwfRectangle>(at.nextX, at.nextY - kNextHitRise, at.nextX + 300, at.nextY + 600);
    rect->setFillColor(color);
    rect->setLineColor(color);
    return rect;
}

}  // namespace

// Gives the next arrow's upper left corner and the previous arrow's tip. d, in pixels, moves the
// arrows right in the left corners only: at the top left with d = 30, next x is (30 + 60) * 20 =
// 1800 and previous x is 1400. A corner value not listed means bottom right.
ArrowPosition arrowPositions(int32_t corner, int32_t width, int32_t height, int32_t d)
{
    switch (corner) {
    case navTopLeft:
        return {(d + 60) * 20, 200, (d + 40) * 20, 500};
    case navTopRight:
        return {(width - 40) * 20, 200, (width - 60) * 20, 500};
    case navBottomLeft:
        return {(d + 60) * 20, (height - 40) * 20, (d + 40) * 20, (height - 25) * 20};
    default:
        return {(width - 40) * 20, (height - 40) * 20, (width - 60) * 20, (height - 25) * 20};
    }
}

void AddNavigation(SwfMovie& movie, int frame, [[maybe_unused]] int k, [[maybe_unused]] int n,
                   const PageActions* next, const PageActions* previous, int32_t counterWidth,
                   const AppSettings& settings, const PageJumps* jumps, int restFrames)
{
    // At 0 the controls would be removed on the very frame that adds them.
    const int rest = restFrames > 0 ? restFrames : 1;
    const int32_t w = settings.m_nMovieWidth, h = settings.m_nMovieHeight;
    // Without jumps the buttons answer the mouse only, whatever the setting says.
    const bool keys = settings.m_bKeyNavigation && jumps;
    const ButtonKeys nextKeys{kNextKeys, std::size(kNextKeys), swfKeyEnd, keys ? jumps->last : nullptr};
    const ButtonKeys previousKeys{kPreviousKeys, std::size(kPreviousKeys), swfKeyHome,
                                  keys ? jumps->first : nullptr};
    const ButtonKeys* forNext = keys ? &nextKeys : nullptr;
    const ButtonKeys* forPrevious = keys ? &previousKeys : nullptr;
    if (settings.m_bShowNavButtons) {
        // Room for the page counter; with no counter the arrows are not shifted. The division
        // drops the remainder: 205 gives 20.
        const int32_t d = settings.m_bShowPageCount ? counterWidth / 10 : 0;
        const ArrowPosition at = arrowPositions(settings.m_nNavCorner, w, h, d);
        const SwfRgba color = arrowColor(settings);
        auto nextState = [&](int state) -> std::unique_ptr<SwfShape> {
            // Only the hit area is the raised box; the three visible states stay arrows. Without
            // keys the arrow is its own hit area.
            if (keys && state == 3)
                return nextHitArea(at, color);
            return nextArrow(at.nextX, at.nextY, color);
        };
        // A null action set leaves its arrow out altogether, while a half of the stage below keeps
        // a plain shape instead.
        if (next)
            placeButton(movie, frame, rest, *next, nextState, forNext);
        if (previous)
            placeButton(
                movie, frame, rest, *previous,
                [&](int) { return previousArrow(at.previousX, at.previousY, color); }, forPrevious);
        return;
    }

    // The unused parameter has a default because placeButton passes a state and placePlain passes
    // nothing. At a width of 640 the right half runs from 6400 to 12800 twips.
    auto rightHalf = [&](int = 0) { return zone(10 * w, 0, 20 * w, 20 * h); };
    auto leftHalf = [&](int = 0) { return zone(0, 0, 10 * w, 20 * h); };
    if (next)
        placeButton(movie, frame, rest, *next, rightHalf, forNext);
    else
        placePlain(movie, frame, rest, rightHalf);
    if (previous)
        placeButton(movie, frame, rest, *previous, leftHalf, forPrevious);
    else
        placePlain(movie, frame, rest, leftHalf);
}

// The key setting is not looked at and frames is used as given, so the caller settles both; frames
// must be at least 1 for the buttons to act.
void addTransitionNavigation(SwfMovie& movie, int frame, int frames, const PageActions& next,
                             const PageActions& previous, int32_t counterWidth, const AppSettings& settings,
                             const PageJumps& jumps)
{
    const int32_t w = settings.m_nMovieWidth, h = settings.m_nMovieHeight;
    const ButtonKeys nextKeys{kNextKeys, std::size(kNextKeys), swfKeyEnd, jumps.last};
    const ButtonKeys previousKeys{kPreviousKeys, std::size(kPreviousKeys), swfKeyHome, jumps.first};
    const SwfRgba invisible(255, 255, 255, 0);
    if (settings.m_bShowNavButtons) {
        const int32_t d = settings.m_bShowPageCount ? counterWidth / 10 : 0;
        const ArrowPosition at = arrowPositions(settings.m_nNavCorner, w, h, d);
        // These are the hit areas AddNavigation uses with keys, so an arrow answers in the same
        // place during the transition and at rest.
        placeHiddenButton(
            movie, frame, frames, next, [&] { return nextHitArea(at, invisible); }, nextKeys);
        placeHiddenButton(
            movie, frame, frames, previous, [&] { return previousArrow(at.previousX, at.previousY, invisible); },
            previousKeys);
        return;
    }
    placeHiddenButton(
        movie, frame, frames, next, [&] { return zone(10 * w, 0, 20 * w, 20 * h); }, nextKeys);
    placeHiddenButton(
        movie, frame, frames, previous, [&] { return zone(0, 0, 10 * w, 20 * h); }, previousKeys);
}
