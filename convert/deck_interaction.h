// What a deck's slides do on a click besides paging: links (to a web
// address or a slide) over shapes' boxes, and build steps, the clicks of a
// slide's main animation sequence that reveal or hide shapes.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

enum class SlideLinkKind { address, slide, nextSlide, previousSlide, firstSlide, lastSlide };

// The clickable box in fractions of the slide's width and height, from its
// top left corner; the movie stretches it onto the stage as it does the slide.
struct SlideLinkBox {
    double left = 0, top = 0, width = 0, height = 0;
};

struct SlideLink {
    SlideLinkKind kind = SlideLinkKind::address;
    std::string address;  // kind address: http, https or mailto only
    int32_t slide = 0;    // kind slide: the slide number in the deck
    SlideLinkBox box;
    int32_t fromStep = 0;  // its shape comes in at this build step: before, the link is not there
};

struct SlideInteraction {
    std::vector<SlideLink> links;
    // Build steps: the slide is rendered once per click before its last
    // state ("/ImageTemp/Slide%d-%d.jpg", slideStepImagePath); 0 without builds.
    int32_t buildSteps = 0;
};

struct DeckInteraction {
    std::vector<SlideInteraction> slides;  // index = slide number - 1; empty when not read
    int32_t addressesLeftOut = 0;          // web addresses of other kinds, or left out on request

    const SlideInteraction* slide(int number) const
    {
        return number >= 1 && size_t(number) <= slides.size() ? &slides[size_t(number) - 1] : nullptr;
    }
};

// Whether a link's address may be opened from a movie: http, https and
// mailto only, without control characters or spaces (a GetURL string ends
// at a zero byte, and a browser would read other schemes as commands).
bool isOpenableAddress(const std::string& address);
