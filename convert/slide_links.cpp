/*
 * Puts clickable areas over the links of one plan entry while it rests. Each link is resolved to
 * an action, either opening an address or jumping to a frame found through the plan, and its box
 * is scaled to the stage; a link with no usable target or no area gets no button. A slide can own
 * several consecutive plan entries, one per build step, so targets are searched by slide number
 * and not by index.
 */
#include "convert/slide_links.h"

#include "movie/action_maker.h"
#include "movie/button.h"
#include "movie/movie.h"
#include "movie/shape.h"
#include "swf/actions.h"

#include <cmath>
#include <memory>

namespace {

// A link opens in a window of its own: the show stays where it is.
constexpr const char* kNewWindow = "_blank";

// The first entry (its first build step) of the slide `number`.
std::optional<size_t> firstEntryOf(const ShowPlan& plan, int number)
{
    for (size_t i = 0; i < plan.slides.size(); ++i)
        if (plan.slides[i].number == number)
            return i;
    return std::nullopt;
}

std::optional<size_t> entryOf(const ShowPlan& plan, size_t k, SlideLinkKind kind, int slide)
{
    const int here = plan.slides[k].number;
    switch (kind) {
    case SlideLinkKind::slide:
        return firstEntryOf(plan, slide);
    case SlideLinkKind::firstSlide:
        return size_t(0);
    case SlideLinkKind::lastSlide:
        return firstEntryOf(plan, plan.slides.back().number);
    case SlideLinkKind::nextSlide:
        // Entries of the same slide are stepped over: with numbers 1, 2, 2, 3 and k = 1, the
        // result is index 3. After the last slide a looping show wraps to its first entry.
        for (size_t i = k + 1; i < plan.slides.size(); ++i)
            if (plan.slides[i].number != here)
                return i;
        return plan.loops ? std::optional<size_t>(0) : std::nullopt;
    case SlideLinkKind::previousSlide:
        // The search back meets the previous slide's last build step, so firstEntryOf then finds
        // its beginning: from k = 3 in 1, 2, 2, 3 it hits index 2 and returns 1.
        for (size_t i = k; i-- > 0;)
            if (plan.slides[i].number != here)
                return firstEntryOf(plan, plan.slides[i].number);
        return std::nullopt;
    case SlideLinkKind::address:
        return std::nullopt;
    }
    return std::nullopt;
}

int32_t twips(double fraction, int32_t pixels)
{
    // 20 twips make a pixel: 0.5 of 720 pixels is 7200.
    return int32_t(std::lround(fraction * 20.0 * pixels));
}

}  // namespace

std::optional<int64_t> slideLinkFrame(const ShowPlan& plan, size_t k, const SlideLink& link)
{
    // Also guarantees a non-empty plan for entryOf, which indexes it and calls back().
    if (k >= plan.slides.size())
        return std::nullopt;
    const std::optional<size_t> entry = entryOf(plan, k, link.kind, link.slide);
    if (!entry)
        return std::nullopt;
    return plan.slides[*entry].start;
}

void addSlideLinks(SwfMovie& movie, const ShowPlan& plan, size_t k, const SlideInteraction& links,
                   const AppSettings& s)
{
    const PlannedSlide& here = plan.slides[k];
    const int frame = int(here.start);
    // At least one frame, so that the removal never falls on the frame that places the button.
    const int rest = here.rest > 0 ? int(here.rest) : 1;
    const int32_t w = s.m_nMovieWidth, h = s.m_nMovieHeight;
    const SwfRgba invisible(255, 255, 255, 0);
    const SwfPlayMaker play;
    for (const SlideLink& link : links.links) {
        // The link belongs to a later build step than the one this entry shows.
        if (link.fromStep > here.step)
            continue;
        std::unique_ptr<SwfActionMaker> go;
        if (link.kind == SlideLinkKind::address) {
            if (!isOpenableAddress(link.address))
                continue;
            go = std::make_unique<SwfGetURLMaker>(link.address, kNewWindow);
        } else if (const std::optional<int64_t> target = slideLinkFrame(plan, k, link)) {
            go = std::make_unique<SwfGotoFrameMaker>(int32_t(*target));
        } else {
            continue;
        }
        const int32_t left = twips(link.box.left, w), top = twips(link.box.top, h);
        const int32_t right = twips(link.box.left + link.box.width, w);
        const int32_t bottom = twips(link.box.top + link.box.height, h);
        // A box that rounds to nothing, or has a negative size, cannot be clicked.
        if (right <= left || bottom <= top)
            continue;
        SwfRectangle area(left, top, right, bottom);
        area.setFillColor(invisible);
        area.setLineColor(invisible);
        // The same transparent shape serves all four button states, the hit area among them; zero
        // alpha hides it but does not stop clicks.
        SwfButton button(area, area, area, area);
        button.addAction(*go, swfCondOverDownToOverUp);
        // A jump alone does not set a stopped movie running, so play follows it, in this order.
        if (link.kind != SlideLinkKind::address)
            button.addAction(play, swfCondOverDownToOverUp);
        movie.getFrame(frame).add(button);
        movie.getFrame(frame + rest).remove(button);
    }
}
