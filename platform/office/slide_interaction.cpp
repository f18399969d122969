/*
 * Finds what on a slide can be clicked and what its animations hide, and can hide such targets in
 * the open document for a while. readOfficeSlideLinks gathers the links with their boxes in
 * points; readBuildPlan replays the main animation sequence into a list of hidden targets per
 * step; setLinkSteps then needs both results to mark from which step a link's shape is there.
 * HiddenTargets changes the document's own properties and puts the old values back when it is
 * destroyed. ImpressSlideLinks gives the links out by number to automation callers.
 */
#include "platform/office/slide_interaction.h"

#include "platform/automation/powerpoint.h"

#include <com/sun/star/animations/XAnimate.hpp>
#include <com/sun/star/animations/XAnimationNode.hpp>
#include <com/sun/star/animations/XAnimationNodeSupplier.hpp>
#include <com/sun/star/animations/XIterateContainer.hpp>
#include <com/sun/star/beans/NamedValue.hpp>
#include <com/sun/star/beans/UnknownPropertyException.hpp>
#include <com/sun/star/container/XEnumeration.hpp>
#include <com/sun/star/container/XEnumerationAccess.hpp>
#include <com/sun/star/container/XNamed.hpp>
#include <com/sun/star/presentation/ClickAction.hpp>
#include <com/sun/star/presentation/EffectNodeType.hpp>
#include <com/sun/star/presentation/EffectPresetClass.hpp>
#include <com/sun/star/presentation/ParagraphTarget.hpp>
#include <com/sun/star/text/XText.hpp>
#include <com/sun/star/text/XTextField.hpp>

#include <cstdlib>

namespace {

using css::uno::Reference;
using css::uno::UNO_QUERY;

// Compared with the shapes directly on the page; members of groups do not count towards it. A
// slide above it gets no links at all, not the links of its first shapes.
constexpr sal_Int32 kMostShapesSearched = 1000;

// An inch is 2540 hundredths of a millimetre and 72 points, so a width of 25400 becomes 720.
float points(sal_Int32 hundredthsOfMm)
{
    return float(double(hundredthsOfMm) * 72.0 / 2540.0);
}

// Fills in the shape and its place only; the caller sets the kind and what goes with it.
OfficeSlideLink boxOf(const Reference<css::drawing::XShape>& shape)
{
    OfficeSlideLink link;
    link.shape = shape;
    const css::awt::Point at = shape->getPosition();
    const css::awt::Size size = shape->getSize();
    link.left = points(at.X);
    link.top = points(at.Y);
    link.width = points(size.Width);
    link.height = points(size.Height);
    return link;
}

// "Slide 3" and "page3", the names the office gives slides it was not given
// one for, when no slide carries the name itself.
int32_t numberInDefaultName(const std::string& name, int32_t count)
{
    for (const char* prefix : {"Slide ", "page"}) {
        const std::string p(prefix);
        // The name must go on after the prefix, so strtol below has at least one character to look
        // at.
        if (name.size() <= p.size() || name.compare(0, p.size(), p) != 0)
            continue;
        char* end = nullptr;
        const long n = std::strtol(name.c_str() + p.size(), &end, 10);
        // The digits must run to the end of the name and give a slide that exists: with 10 slides
        // "Slide 3" gives 3, while "Slide 3a" and "Slide 12" give 0.
        if (*end == '\0' && n >= 1 && n <= count)
            return int32_t(n);
    }
    // Slides count from 1, so 0 is free to mean none; slideOfBookmark uses it the same way.
    return 0;
}

// Goes depth first, testing a group's own name before those of its members, so a shape is found
// however deep it is nested.
bool holdsShapeNamed(const Reference<css::drawing::XShapes>& shapes, const rtl::OUString& name)
{
    for (sal_Int32 i = 0; i < shapes->getCount(); ++i) {
        Reference<css::container::XNamed> named(shapes->getByIndex(i), UNO_QUERY);
        if (named.is() && named->getName() == name)
            return true;
        Reference<css::drawing::XShapes> group(shapes->getByIndex(i), UNO_QUERY);
        if (group.is() && holdsShapeNamed(group, name))
            return true;
    }
    return false;
}

// A bookmark names a slide, or a shape on one.
int32_t slideOfBookmark(const Reference<css::drawing::XDrawPages>& pages, rtl::OUString bookmark)
{
    // The bookmark is a copy of the caller's string, so "#Slide 3" can be cut to "Slide 3" here.
    if (bookmark.startsWith("#"))
        bookmark = bookmark.copy(1);
    const sal_Int32 count = pages->getCount();
    // Real names go first: if the fifth slide is named "Slide 2", a bookmark "Slide 2" leads to 5,
    // not 2.
    for (sal_Int32 i = 0; i < count; ++i) {
        Reference<css::container::XNamed> named(pages->getByIndex(i), UNO_QUERY);
        if (named.is() && named->getName() == bookmark)
            return int32_t(i + 1);
    }
    if (const int32_t n = numberInDefaultName(fromOUString(bookmark), count))
        return n;
    // Last, because it may visit every shape of the deck. If several slides hold a shape of this
    // name, the first one wins.
    for (sal_Int32 i = 0; i < count; ++i) {
        Reference<css::drawing::XShapes> shapes(pages->getByIndex(i), UNO_QUERY);
        if (shapes.is() && holdsShapeNamed(shapes, bookmark))
            return int32_t(i + 1);
    }
    return 0;
}

// A property every shape of a presentation has; others answer nothing.
css::uno::Any propertyOf(const Reference<css::beans::XPropertySet>& props, const char* name)
{
    // On refusal the caller gets an empty Any, from which >>= returns false and leaves its
    // variable as it was. Other exceptions pass through.
    try {
        return props->getPropertyValue(rtl::OUString::createFromAscii(name));
    } catch (const css::beans::UnknownPropertyException&) {
        return {};
    }
}

// One call a property: a slide may hold thousands of shapes, each asked over the bridge.
void addClickAction(const Reference<css::drawing::XShape>& shape, const Reference<css::beans::XPropertySet>& props,
                    const Reference<css::drawing::XDrawPages>& pages, std::vector<OfficeSlideLink>& links)
{
    // Stays NONE when the shape does not know OnClick, which leads on to the hyperlink below.
    css::presentation::ClickAction action = css::presentation::ClickAction_NONE;
    propertyOf(props, "OnClick") >>= action;
    rtl::OUString bookmark;
    if (action != css::presentation::ClickAction_NONE)
        propertyOf(props, "Bookmark") >>= bookmark;
    // A hyperlink around the shape (what a .pptx keeps of a click on it).
    if (action == css::presentation::ClickAction_NONE) {
        // The hyperlink takes the bookmark's place and is then handled as a DOCUMENT action, so
        // "#..." is resolved to a slide in the same branch.
        propertyOf(props, "Hyperlink") >>= bookmark;
        if (bookmark.isEmpty())
            return;
        action = css::presentation::ClickAction_DOCUMENT;
    }
    // Made only now that there is an action, since the position and the size are calls of their
    // own.
    OfficeSlideLink link = boxOf(shape);
    switch (action) {
    case css::presentation::ClickAction_DOCUMENT:
        // An address, or a slide of this deck written as one.
        if (bookmark.startsWith("#")) {
            link.kind = PptLinkKind::Slide;
            link.slide = slideOfBookmark(pages, bookmark);
            // A target that is not in the deck leaves no link behind, rather than one to slide 0.
            if (link.slide == 0)
                return;
        } else {
            link.kind = PptLinkKind::Address;
            link.address = fromOUString(bookmark);
        }
        break;
    case css::presentation::ClickAction_BOOKMARK:
        link.kind = PptLinkKind::Slide;
        link.slide = slideOfBookmark(pages, bookmark);
        if (link.slide == 0)
            return;
        break;
    case css::presentation::ClickAction_NEXTPAGE:
        link.kind = PptLinkKind::NextSlide;
        break;
    case css::presentation::ClickAction_PREVPAGE:
        link.kind = PptLinkKind::PreviousSlide;
        break;
    case css::presentation::ClickAction_FIRSTPAGE:
        link.kind = PptLinkKind::FirstSlide;
        break;
    case css::presentation::ClickAction_LASTPAGE:
        link.kind = PptLinkKind::LastSlide;
        break;
    // Actions with no counterpart among the link kinds, such as playing a sound, give no link.
    default:
        return;
    }
    links.push_back(link);
}

// Null when the object cannot be enumerated, so loops over the result must test is() before
// hasMoreElements().
Reference<css::container::XEnumeration> enumerationOf(const css::uno::Any& object)
{
    Reference<css::container::XEnumerationAccess> access(object, UNO_QUERY);
    return access.is() ? access->createEnumeration() : Reference<css::container::XEnumeration>();
}

// The URL fields of the shape's text, each with the shape's box.
void addTextFields(const Reference<css::drawing::XShape>& shape, std::vector<OfficeSlideLink>& links)
{
    Reference<css::text::XText> text(shape, UNO_QUERY);
    // Most of the calls below are spared for a shape without text.
    if (!text.is() || text->getString().isEmpty())
        return;
    Reference<css::container::XEnumeration> paragraphs = enumerationOf(css::uno::Any(text));
    // Text is enumerated on two levels, paragraphs and then the portions of each; a field is a
    // portion of its own.
    while (paragraphs.is() && paragraphs->hasMoreElements()) {
        Reference<css::container::XEnumeration> portions = enumerationOf(paragraphs->nextElement());
        while (portions.is() && portions->hasMoreElements()) {
            Reference<css::beans::XPropertySet> portion(portions->nextElement(), UNO_QUERY);
            rtl::OUString type;
            if (!portion.is() || !(propertyOf(portion, "TextPortionType") >>= type) || type != "TextField")
                continue;
            Reference<css::beans::XPropertySet> field(propertyOf(portion, "TextField"), UNO_QUERY);
            rtl::OUString url;
            // Fields without a URL, a page number for example, are passed over here.
            if (!field.is() || !(propertyOf(field, "URL") >>= url))
                continue;
            // The box is the whole shape's, not that of the words: two URL fields in one shape
            // give two links with the same box.
            OfficeSlideLink link = boxOf(shape);
            link.kind = PptLinkKind::Address;
            link.address = fromOUString(url);
            links.push_back(link);
        }
    }
}

// Keeps the order of the shapes, with a shape's own click action ahead of the links in its text,
// and a group's action ahead of its members' links.
void addLinksOf(const Reference<css::drawing::XShapes>& shapes, const Reference<css::drawing::XDrawPages>& pages,
                std::vector<OfficeSlideLink>& links)
{
    for (sal_Int32 i = 0; i < shapes->getCount(); ++i) {
        Reference<css::drawing::XShape> shape(shapes->getByIndex(i), UNO_QUERY);
        Reference<css::beans::XPropertySet> props(shape, UNO_QUERY);
        if (!shape.is() || !props.is())
            continue;
        addClickAction(shape, props, pages, links);
        Reference<css::drawing::XShapes> group(shape, UNO_QUERY);
        // A group's members are shapes of their own, so their click actions and text fields are
        // read when the recursion gets to them.
        if (group.is())
            addLinksOf(group, pages, links);
        else
            addTextFields(shape, links);
    }
}

// ---- The main sequence

sal_Int16 userDataShort(const Reference<css::animations::XAnimationNode>& node, const char* name)
{
    // The user data is a list of named values that is searched in order; an entry of the right
    // name whose value does not fit a short is passed over.
    const css::uno::Sequence<css::beans::NamedValue> data = node->getUserData();
    for (sal_Int32 i = 0; i < data.getLength(); ++i) {
        sal_Int16 value = -1;
        if (data[i].Name.equalsAscii(name) && (data[i].Value >>= value))
            return value;
    }
    // None of the constants this is compared with is -1, so a node without the entry simply fails
    // those tests.
    return -1;
}

// Empty for a node that has no children to enumerate, so callers can descend without asking for
// its type.
std::vector<Reference<css::animations::XAnimationNode>>
childrenOf(const Reference<css::animations::XAnimationNode>& node)
{
    std::vector<Reference<css::animations::XAnimationNode>> children;
    Reference<css::container::XEnumeration> e = enumerationOf(css::uno::Any(node));
    while (e.is() && e->hasMoreElements()) {
        Reference<css::animations::XAnimationNode> child(e->nextElement(), UNO_QUERY);
        if (child.is())
            children.push_back(child);
    }
    return children;
}

bool sameTarget(const BuildTarget& a, const BuildTarget& b)
{
    // The paragraph numbers are compared first because they are at hand, while comparing two
    // references may query both objects for their base interface.
    return a.paragraph == b.paragraph && a.shape == b.shape;
}

bool targetOf(const css::uno::Any& any, BuildTarget& target)
{
    css::presentation::ParagraphTarget paragraph;
    // A ParagraphTarget is tried first; anything else is taken as a whole shape, marked by
    // paragraph -1. The rest of the code tells the two apart by that sign.
    if (any >>= paragraph) {
        target.shape = paragraph.Shape;
        target.paragraph = paragraph.Paragraph;
        return target.shape.is();
    }
    target.shape.set(any, UNO_QUERY);
    target.paragraph = -1;
    return target.shape.is();
}

// The target an effect node animates: that of its first animation that has one.
bool effectTarget(const Reference<css::animations::XAnimationNode>& effect, BuildTarget& target)
{
    for (const auto& child : childrenOf(effect)) {
        // An effect that runs through a text by word or letter has its target on the iterating
        // container, not on the animations inside, so the container is asked as well.
        Reference<css::animations::XIterateContainer> iterate(child, UNO_QUERY);
        if (iterate.is() && targetOf(iterate->getTarget(), target))
            return true;
        Reference<css::animations::XAnimate> animate(child, UNO_QUERY);
        if (animate.is() && targetOf(animate->getTarget(), target))
            return true;
    }
    return false;
}

// One entrance or exit. mainSequenceChanges adds them in playing order, so click never goes down
// along the list, which readBuildPlan relies on.
struct TargetChange {
    BuildTarget target;
    int32_t click = 0;  // 0: as the slide comes up
    bool shows = false;
};

std::vector<TargetChange> mainSequenceChanges(const Reference<css::drawing::XDrawPage>& page)
{
    std::vector<TargetChange> changes;
    Reference<css::animations::XAnimationNodeSupplier> supplier(page, UNO_QUERY);
    if (!supplier.is())
        return changes;
    const Reference<css::animations::XAnimationNode> root = supplier->getAnimationNode();
    if (!root.is())
        return changes;
    int32_t click = 0;
    for (const auto& sequence : childrenOf(root)) {
        // Other sequences, such as those started by a click on a certain shape, are no part of the
        // slide's steps.
        if (userDataShort(sequence, "node-type") != css::presentation::EffectNodeType::MAIN_SEQUENCE)
            continue;
        // One group per click; a group that starts by itself plays with the one before.
        for (const auto& group : childrenOf(sequence)) {
            bool first = true;
            for (const auto& chunk : childrenOf(group)) {
                for (const auto& effect : childrenOf(chunk)) {
                    // Only a group's first effect can raise the count. Groups that start on click,
                    // by themselves and on click again get clicks 1, 1 and 2; a first group that
                    // starts by itself stays at 0.
                    if (first && userDataShort(effect, "node-type") == css::presentation::EffectNodeType::ON_CLICK)
                        ++click;
                    // Cleared before the tests below, and the click is counted before them too: a
                    // group that opens with an emphasis effect still uses up its click, though
                    // that effect adds no change.
                    first = false;
                    const sal_Int16 preset = userDataShort(effect, "preset-class");
                    if (preset != css::presentation::EffectPresetClass::ENTRANCE &&
                        preset != css::presentation::EffectPresetClass::EXIT)
                        continue;
                    TargetChange change;
                    if (!effectTarget(effect, change.target))
                        continue;
                    change.click = click;
                    change.shows = preset == css::presentation::EffectPresetClass::ENTRANCE;
                    changes.push_back(change);
                }
            }
        }
    }
    return changes;
}

}  // namespace

std::vector<OfficeSlideLink> readOfficeSlideLinks(const Reference<css::drawing::XDrawPage>& page,
                                                  const Reference<css::drawing::XDrawPages>& pages)
{
    std::vector<OfficeSlideLink> links;
    Reference<css::drawing::XShapes> shapes(page, UNO_QUERY);
    // Every shape costs a few calls over the bridge: a slide of drawings
    // made of thousands of them would take minutes.
    if (shapes.is() && shapes->getCount() <= kMostShapesSearched)
        addLinksOf(shapes, pages, links);
    return links;
}

// Works out who is visible before the first effect, then replays the changes click by click,
// noting the hidden targets after each. If A enters on click 1 and B leaves on click 2, the start
// has A hidden and B seen, and the steps hide {A}, nothing and {B}. Without any entrance or exit
// the plan stays empty.
BuildPlan readBuildPlan(const Reference<css::drawing::XDrawPage>& page)
{
    const std::vector<TargetChange> changes = mainSequenceChanges(page);
    BuildPlan plan;
    if (changes.empty())
        return plan;
    // A target whose first effect brings it in is not there before it.
    std::vector<BuildTarget> targets;
    // Runs parallel to targets: seen[t] says whether targets[t] is visible at the point the replay
    // has reached.
    std::vector<bool> seen;
    for (const TargetChange& change : changes) {
        bool known = false;
        for (const BuildTarget& t : targets)
            known = known || sameTarget(t, change.target);
        // Only the first change of a target tells its starting state: one that enters first begins
        // hidden, one that leaves first begins visible. Later changes must not touch it here.
        if (!known) {
            targets.push_back(change.target);
            seen.push_back(!change.shows);
        }
    }
    // The last change has the highest click, as the list is in playing order. Clicks after it that
    // show or hide nothing are not replayed.
    const int32_t clicks = changes.back().click;
    size_t next = 0;
    std::vector<bool> previous;
    // next only moves forward and takes all changes of the current click. If one target changes
    // twice within a click, the later change decides.
    for (int32_t click = 0; click <= clicks; ++click) {
        for (; next < changes.size() && changes[next].click == click; ++next)
            for (size_t t = 0; t < targets.size(); ++t)
                if (sameTarget(targets[t], changes[next].target))
                    seen[t] = changes[next].shows;
        // A click that changes nothing seen is no step of its own.
        if (click > 0 && seen == previous)
            continue;
        // The comparison is with the last step kept. The start, click 0, makes a step in any case,
        // so plan.hidden[0] exists whenever there are changes. Indexes count steps and not clicks:
        // if clicks 1 and 3 change something and click 2 does not, click 3 is step 2.
        previous = seen;
        std::vector<BuildTarget> hidden;
        for (size_t t = 0; t < targets.size(); ++t)
            if (!seen[t])
                hidden.push_back(targets[t]);
        plan.hidden.push_back(std::move(hidden));
    }
    return plan;
}

// The last step that hides the shape decides: hidden at steps 0 and 1, a link gets fromStep 2.
// Hidden paragraphs do not count, because a link's box belongs to the whole shape. A link whose
// shape is hidden at no step keeps the value it had.
void setLinkSteps(std::vector<OfficeSlideLink>& links, const BuildPlan& plan)
{
    for (OfficeSlideLink& link : links)
        for (size_t step = 0; step < plan.hidden.size(); ++step)
            for (const BuildTarget& hidden : plan.hidden[step])
                if (hidden.paragraph < 0 && hidden.shape == link.shape)
                    link.fromStep = int32_t(step) + 1;
}

namespace {

// Walks the paragraphs from the start, counting from 0, until it reaches the target's number. Null
// when the shape has no text or fewer paragraphs.
Reference<css::beans::XPropertySet> paragraphOf(const BuildTarget& target)
{
    Reference<css::text::XText> text(target.shape, UNO_QUERY);
    if (!text.is())
        return {};
    Reference<css::container::XEnumeration> paragraphs = enumerationOf(css::uno::Any(text));
    for (int32_t i = 0; paragraphs.is() && paragraphs->hasMoreElements(); ++i) {
        const css::uno::Any paragraph = paragraphs->nextElement();
        if (i == target.paragraph)
            return Reference<css::beans::XPropertySet>(paragraph, UNO_QUERY);
    }
    return {};
}

}  // namespace

HiddenTargets::HiddenTargets(const std::vector<BuildTarget>& targets)
{
    // The destructor does not run for an object whose constructor threw, so what was hidden before
    // the failure has to be put back here.
    try {
        hide(targets);
    } catch (...) {
        restore();
        throw;
    }
}

HiddenTargets::~HiddenTargets()
{
    restore();
}

void HiddenTargets::hide(const std::vector<BuildTarget>& targets)
{
    auto keep = [this](Reference<css::beans::XPropertySet> object, const char* property,
                       const css::uno::Any& value) {
        const rtl::OUString name = rtl::OUString::createFromAscii(property);
        // A null object is let through to this point on purpose: callers hand over whatever their
        // query gave, and an object without the property is left unchanged.
        if (!object.is() || !object->getPropertySetInfo()->hasPropertyByName(name))
            return;
        // The old value must be read before it is overwritten. It joins m_kept only after the
        // change went through, so restore does not write to an object whose change was refused.
        Kept kept{object, name, object->getPropertyValue(name)};
        object->setPropertyValue(name, value);
        m_kept.push_back(std::move(kept));
    };
    for (const BuildTarget& target : targets) {
        // A negative paragraph means the whole shape, which a single property hides.
        if (target.paragraph < 0) {
            keep(Reference<css::beans::XPropertySet>(target.shape, UNO_QUERY), "Visible", css::uno::Any(false));
            continue;
        }
        // A paragraph keeps its place: each run of its text goes clear (the
        // runs' own formatting would win over the paragraph's).
        const Reference<css::beans::XPropertySet> paragraph = paragraphOf(target);
        // Its bullet too, its indent kept.
        keep(paragraph, "NumberingIsNumber", css::uno::Any(false));
        // If the paragraph was not found, this gives no enumeration and the loop is skipped.
        Reference<css::container::XEnumeration> portions = enumerationOf(css::uno::Any(paragraph));
        while (portions.is() && portions->hasMoreElements())
            keep(Reference<css::beans::XPropertySet>(portions->nextElement(), UNO_QUERY), "CharTransparence",
                 css::uno::Any(sal_Int16(100)));
    }
}

void HiddenTargets::restore()
{
    // Backwards, so that the oldest value is written last. If a visible shape is listed twice, the
    // kept values are true and then false; going back, false is written first and true remains.
    for (auto it = m_kept.rbegin(); it != m_kept.rend(); ++it) {
        try {
            it->object->setPropertyValue(it->property, it->value);
        } catch (const css::uno::Exception&) {
            // The office has gone or refuses: the next rendering reads the
            // slide afresh and hides what it needs itself.
        }
    }
    // Emptied so that a further call has nothing to put back.
    m_kept.clear();
}

namespace {

// A read-only view of one link. It holds its own copy, so it does not depend on the list it was
// taken from.
class ImpressSlideLink : public AutoDispatch {
public:
    explicit ImpressSlideLink(OfficeSlideLink link) : m_link(std::move(link)) {}
    AutoResult invoke(AutoDispId dispId, AutoInvokeKind kind, const std::vector<AutoValue>& args) override
    {
        // Every member is a plain property, so a method call, a write or any argument is turned
        // away before the member is looked up.
        if (kind != AutoInvokeKind::propertyGet || !args.empty())
            return autoError(AutoFault::unknownMember, "no member " + std::to_string(dispId));
        switch (dispId) {
        case PptDispId::LinkKind:
            return AutoValue::int32(m_link.kind);
        case PptDispId::LinkAddress:
            return AutoValue::string(m_link.address);
        case PptDispId::LinkSlide:
            return AutoValue::int32(m_link.slide);
        case PptDispId::LinkLeft:
            // Left, top, width and height go out in points, as boxOf converted them.
            return AutoValue::real(m_link.left);
        case PptDispId::LinkTop:
            return AutoValue::real(m_link.top);
        case PptDispId::LinkWidth:
            return AutoValue::real(m_link.width);
        case PptDispId::LinkHeight:
            return AutoValue::real(m_link.height);
        case PptDispId::LinkFromStep:
            return AutoValue::int32(m_link.fromStep);
        default:
            return autoError(AutoFault::unknownMember, "no member " + std::to_string(dispId));
        }
    }

private:
    OfficeSlideLink m_link;
};

}  // namespace

// Count is answered as a property and Item as a method; asked in any other way, they fall through
// to the unknown member error at the end.
AutoResult ImpressSlideLinks::invoke(AutoDispId dispId, AutoInvokeKind kind, const std::vector<AutoValue>& args)
{
    if (dispId == PptDispId::Count && kind == AutoInvokeKind::propertyGet && args.empty())
        return AutoValue::int32(int32_t(m_links.size()));
    if (dispId == PptDispId::Item && kind == AutoInvokeKind::method) {
        // The number of arguments is tested first, as args[0] does not exist in an empty list.
        if (args.size() != 1 || !args[0].asInt32())
            return autoError(AutoFault::badArguments, "Item takes a link number");
        const int32_t index = *args[0].asInt32();
        // Links count from 1. Testing for less than 1 first keeps a negative number from turning
        // into a huge size_t in the second test.
        if (index < 1 || size_t(index) > m_links.size())
            return autoError(AutoFault::indexOutOfRange, "no link " + std::to_string(index));
        // Each call makes a new object around a copy; with three links, numbers 1 to 3 read
        // entries 0 to 2.
        return AutoValue::object(std::make_shared<ImpressSlideLink>(m_links[size_t(index) - 1]));
    }
    return autoError(AutoFault::unknownMember, "no member " + std::to_string(dispId));
}
