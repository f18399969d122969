/*
 * Reads links and build steps from a presentation's automation objects into plain data for the
 * movie, and renders the pictures of the build steps. readDeckInteraction goes slide by slide
 * through readLinks and readLink, which turn positions into fractions of the slide and drop links
 * the movie cannot use. countBuildSteps and renderBuildSteps work as a pair: the counts from the
 * first tell the second how many pictures to make. Automation errors end the work at once, except
 * that a member unknown on slide 1 can mean an application without these features.
 */
#include "convert/deck_interaction_read.h"

#include "convert/work_files.h"
#include "platform/automation/slide_links.h"

#include <algorithm>
#include <cctype>
#include <cmath>

namespace {

// Only the text is lowered, so the prefix must be given in lower case. The cast matters because
// tolower is undefined for negative char values.
bool startsWithIgnoringCase(const std::string& text, const char* prefix)
{
    for (size_t i = 0; prefix[i]; ++i)
        if (i >= text.size() || std::tolower(static_cast<unsigned char>(text[i])) != prefix[i])
            return false;
    return true;
}

// A fraction of the slide, kept on it.
double fraction(float value, float whole)
{
    // Written as a negated comparison so that a NaN size is caught along with zero and negative
    // ones.
    if (!std::isfinite(value) || !(whole > 0))
        return 0;
    const double f = double(value) / double(whole);
    // On a slide 720 wide, 180 gives 0.25, -36 gives 0 and 900 gives 1.
    return f < 0 ? 0 : f > 1 ? 1 : f;
}

struct SlideSize {
    float width = 0, height = 0;
};

// An unknown code gives nullopt, on which readLink skips the link without an error.
std::optional<SlideLinkKind> kindOf(int32_t kind)
{
    switch (kind) {
    case PptLinkKind::Address:
        return SlideLinkKind::address;
    case PptLinkKind::Slide:
        return SlideLinkKind::slide;
    case PptLinkKind::NextSlide:
        return SlideLinkKind::nextSlide;
    case PptLinkKind::PreviousSlide:
        return SlideLinkKind::previousSlide;
    case PptLinkKind::FirstSlide:
        return SlideLinkKind::firstSlide;
    case PptLinkKind::LastSlide:
        return SlideLinkKind::lastSlide;
    default:
        return std::nullopt;
    }
}

// Moves a call's value into `into`, or its error into `error`, leaving `into` untouched. The bool
// result lets calls be chained with ||, so that the first failure stops the later calls and its
// error is the one kept.
template <class T>
bool take(AutoOutcome<T> outcome, T& into, std::optional<AutoError>& error)
{
    if (!outcome) {
        error = outcome.error();
        return false;
    }
    into = outcome.value();
    return true;
}

// Returns an error only when an automation call fails. nullopt covers both a link that was added
// and one that was dropped, so the caller goes on to the next.
std::optional<AutoError> readLink(PptSlideLink& item, const SlideSize& size, int32_t count, const AppSettings& s,
                                  SlideInteraction& slide, int32_t& leftOut)
{
    std::optional<AutoError> error;
    int32_t code = 0;
    float left = 0, top = 0, width = 0, height = 0;
    int32_t fromStep = 0;
    // FromStep is asked for only when build steps are wanted. Otherwise it stays 0 and the link is
    // there from the start.
    if (!take(item.Kind(), code, error) || !take(item.Left(), left, error) || !take(item.Top(), top, error) ||
        !take(item.Width(), width, error) || !take(item.Height(), height, error) ||
        (s.m_bBuildSteps && !take(item.FromStep(), fromStep, error)))
        return error;
    const std::optional<SlideLinkKind> kind = kindOf(code);
    if (!kind)
        return std::nullopt;
    SlideLink link;
    link.kind = *kind;
    link.fromStep = std::max(fromStep, 0);
    link.box = {fraction(left, size.width), fraction(top, size.height), 0, 0};
    // The box is cut at the slide's far edge: a left of 0.9 with a width of 0.25 leaves 0.1. A box
    // starting beyond that edge ends up with no width and is dropped below.
    link.box.width = std::min(fraction(width, size.width), 1 - link.box.left);
    link.box.height = std::min(fraction(height, size.height), 1 - link.box.top);
    if (link.box.width <= 0 || link.box.height <= 0)
        return std::nullopt;
    if (link.kind == SlideLinkKind::address) {
        if (!take(item.Address(), link.address, error))
            return error;
        // Only addresses are counted as left out; links dropped for their kind, box or slide
        // number are not.
        if (!s.m_bWebLinks || !isOpenableAddress(link.address)) {
            ++leftOut;
            return std::nullopt;
        }
    } else if (link.kind == SlideLinkKind::slide) {
        if (!take(item.Slide(), link.slide, error))
            return error;
        // A target outside the deck's slides 1..count would lead nowhere in the movie.
        if (link.slide < 1 || link.slide > count)
            return std::nullopt;
    }
    slide.links.push_back(std::move(link));
    return std::nullopt;
}

std::optional<AutoError> readLinks(PptSlide& slide, const SlideSize& size, int32_t count, const AppSettings& s,
                                   SlideInteraction& into, int32_t& leftOut)
{
    AutoOutcome<PptSlideLinks> links = slide.Links();
    if (!links)
        return links.error();
    AutoOutcome<int32_t> n = links.value().Count();
    if (!n)
        return n.error();
    // The collection is numbered from 1, so the loop includes n itself.
    for (int32_t i = 1; i <= n.value(); ++i) {
        AutoOutcome<PptSlideLink> item = links.value().Item(i);
        if (!item)
            return item.error();
        if (auto error = readLink(item.value(), size, count, s, into, leftOut))
            return error;
    }
    return std::nullopt;
}

// The interaction is returned empty, so slides read before the failure are not passed on.
InteractionReadResult failed(AutoError error, int32_t slide = 0, std::string imagePath = {})
{
    return {{}, InteractionReadFailure{std::move(error), slide, std::move(imagePath)}};
}

}  // namespace

bool isOpenableAddress(const std::string& address)
{
    if (!startsWithIgnoringCase(address, "http://") && !startsWithIgnoringCase(address, "https://") &&
        !startsWithIgnoringCase(address, "mailto:"))
        return false;
    // The cast keeps bytes above 0x7F from turning negative, which would put them below 0x20 and
    // refuse them.
    for (const char c : address)
        if (static_cast<unsigned char>(c) <= 0x20 || c == 0x7F)
            return false;
    return address.size() > (startsWithIgnoringCase(address, "mailto:") ? 7u : 8u);
}

BuildStepCount countBuildSteps(PptSlides& slides, int32_t count, const AppSettings& s)
{
    BuildStepCount result;
    if (!s.m_bBuildSteps)
        return result;
    result.steps.reserve(size_t(std::max(count, 0)));
    for (int32_t number = 1; number <= count; ++number) {
        AutoOutcome<PptSlide> slide = slides.Item(AutoValue::int32(number));
        if (!slide)
            return {{}, InteractionReadFailure{slide.error(), number, {}}};
        AutoOutcome<int32_t> steps = slide.value().BuildSteps();
        // Only slide 1 can show that the application knows no build steps, and the result is then
        // empty without a failure. The same error on a later slide is a real one.
        if (!steps && steps.error().fault == AutoFault::unknownMember && number == 1)
            return {};
        if (!steps)
            return {{}, InteractionReadFailure{steps.error(), number, {}}};
        // A negative count is stored as 0 instead of being skipped, since slide i must stay at
        // index i - 1.
        result.steps.push_back(std::max(steps.value(), 0));
    }
    return result;
}

std::optional<InteractionReadFailure> renderBuildSteps(PptSlide& slide, int32_t number, const AppSettings& s,
                                                       int32_t width, int32_t height, int32_t steps,
                                                       const std::function<void()>& rendered)
{
    // Steps run from 0 to steps - 1: with 3 steps, pictures 0, 1 and 2 are made here, and the last
    // state is the slide's own picture. The first failure ends the loop, and `rendered` is not
    // called for it.
    for (int32_t step = 0; step < steps; ++step) {
        const std::string path = slideStepImagePath(s.m_strWorkDir, number, step);
        AutoOutcome<AutoDone> done = slide.ExportBuildStep(path, "JPG", width, height, step);
        if (!done)
            return InteractionReadFailure{done.error(), number, path};
        if (rendered)
            rendered();
    }
    return std::nullopt;
}

InteractionReadResult readDeckInteraction(PptPresentation& presentation, PptSlides& slides, int32_t count,
                                          const AppSettings& s)
{
    InteractionReadResult result;
    SlideSize size;
    {
        AutoOutcome<PptPageSetup> setup = presentation.PageSetup();
        if (!setup)
            return failed(setup.error());
        std::optional<AutoError> error;
        // The slide size is read once, as the measure for the link boxes of every slide.
        if (!take(setup.value().SlideWidth(), size.width, error) ||
            !take(setup.value().SlideHeight(), size.height, error))
            return failed(*error);
    }
    DeckInteraction& deck = result.interaction;
    for (int32_t number = 1; number <= count; ++number) {
        AutoOutcome<PptSlide> slide = slides.Item(AutoValue::int32(number));
        if (!slide)
            return failed(slide.error());
        SlideInteraction into;
        // The counter belongs to the deck and is passed by reference, so it adds up over the
        // slides.
        if (auto error = readLinks(slide.value(), size, count, s, into, deck.addressesLeftOut)) {
            // An application that knows no links has neither links nor builds.
            if (error->fault == AutoFault::unknownMember && number == 1)
                return {};
            return failed(*error);
        }
        if (s.m_bBuildSteps) {
            AutoOutcome<int32_t> steps = slide.value().BuildSteps();
            if (!steps)
                return failed(steps.error());
            into.buildSteps = std::max(steps.value(), 0);
        }
        // One entry is added per slide, even without links or builds, because
        // DeckInteraction::slide finds a slide by its number.
        deck.slides.push_back(std::move(into));
    }
    return result;
}
