// What a slide holds besides its picture, read from its draw page: the
// shapes' click actions and URL text fields, and the main animation
// sequence's clicks that reveal or hide shapes. The office objects of a
// slide answer for them with members of this platform's own.
#pragma once

#include "platform/office/uno_headers.h"

#include <com/sun/star/drawing/XShape.hpp>

#include <cstdint>
#include <string>
#include <vector>

// One clickable box, in points from the slide's top left corner.
struct OfficeSlideLink {
    int32_t kind = 0;     // PptLinkKind
    std::string address;  // a web address (kind Address)
    int32_t slide = 0;    // the slide number of kind Slide
    float left = 0, top = 0, width = 0, height = 0;
    // The build step from which its shape is seen (0: from the start).
    int32_t fromStep = 0;
    css::uno::Reference<css::drawing::XShape> shape;
};

// The links of `page`, slide `number` of `pages`: shapes whose click goes to
// an address, a slide or the next, previous, first or last one (also inside
// groups), and the URL fields of shapes' text with the box of their shape.
// A target slide that cannot be found leaves its link out; a slide of more
// than 1000 shapes (a drawing, not a slide to click) is not searched.
// Throws what UNO throws.
std::vector<OfficeSlideLink> readOfficeSlideLinks(const css::uno::Reference<css::drawing::XDrawPage>& page,
                                                  const css::uno::Reference<css::drawing::XDrawPages>& pages);

// A shape, or one paragraph of its text (paragraph >= 0).
struct BuildTarget {
    css::uno::Reference<css::drawing::XShape> shape;
    int32_t paragraph = -1;
};

// The main sequence of `page` as what each click shows: hidden[s] are the
// targets not to be seen after s clicks, s = 0 .. the steps (clicks that
// change nothing seen are left out, so the last entry hides what exits for good).
struct BuildPlan {
    std::vector<std::vector<BuildTarget>> hidden;
    int32_t steps() const { return hidden.empty() ? 0 : int32_t(hidden.size()) - 1; }
};
BuildPlan readBuildPlan(const css::uno::Reference<css::drawing::XDrawPage>& page);

// Sets each link's fromStep: a link on a shape that comes in on a click
// does nothing before it is there.
void setLinkSteps(std::vector<OfficeSlideLink>& links, const BuildPlan& plan);

// Hides targets for one rendering and shows them again when it goes; the
// document is the office's read-only copy, but a later step of the same
// slide must find it as it was.
class HiddenTargets {
public:
    explicit HiddenTargets(const std::vector<BuildTarget>& targets);
    ~HiddenTargets();
    HiddenTargets(const HiddenTargets&) = delete;
    HiddenTargets& operator=(const HiddenTargets&) = delete;

private:
    void hide(const std::vector<BuildTarget>& targets);
    void restore();
    struct Kept {
        css::uno::Reference<css::beans::XPropertySet> object;
        rtl::OUString property;
        css::uno::Any value;
    };
    std::vector<Kept> m_kept;
};

#include "platform/automation/dispatch.h"

// A slide's links as read, answering Count and Item with SlideLink objects.
class ImpressSlideLinks : public AutoDispatch {
public:
    explicit ImpressSlideLinks(std::vector<OfficeSlideLink> links) : m_links(std::move(links)) {}
    AutoResult invoke(AutoDispId dispId, AutoInvokeKind kind, const std::vector<AutoValue>& args) override;

private:
    std::vector<OfficeSlideLink> m_links;
};
