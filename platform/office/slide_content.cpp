/*
 * Turns one slide of the office into a SlideContent: its name, its text parts and its notes.
 * readSlideContent lets readShapes walk the shape tree, collecting into a single Reading that the
 * whole recursion shares, and then joins that Reading's two lists so that titles lead. The notes
 * page is walked apart from this, with its own count against the same limit. Shape text from both
 * walks goes through plainText, and a text that comes out empty is left out. UNO exceptions other
 * than an unknown property are not caught here and reach the caller.
 */
#include "platform/office/slide_content.h"

#include <com/sun/star/beans/UnknownPropertyException.hpp>
#include <com/sun/star/beans/XMultiPropertySet.hpp>
#include <com/sun/star/container/XNamed.hpp>
#include <com/sun/star/drawing/XShape.hpp>
#include <com/sun/star/drawing/XShapeDescriptor.hpp>
#include <com/sun/star/presentation/XPresentationPage.hpp>
#include <com/sun/star/table/XCell.hpp>
#include <com/sun/star/table/XCellRange.hpp>
#include <com/sun/star/table/XTable.hpp>
#include <com/sun/star/text/XText.hpp>
#include <com/sun/star/text/XTextRange.hpp>

#include <algorithm>

namespace {

using Reference = css::uno::Reference<css::uno::XInterface>;

const rtl::OUString kTitleShape = "com.sun.star.presentation.TitleTextShape";
const rtl::OUString kNotesShape = "com.sun.star.presentation.NotesShape";
const rtl::OUString kGroupShape = "com.sun.star.drawing.GroupShape";
const rtl::OUString kTableShape = "com.sun.star.drawing.TableShape";

// Placeholders the master fills in on every slide: repeated, not the slide's own.
bool isMasterField(const rtl::OUString& type)
{
    return type == "com.sun.star.presentation.FooterShape" || type == "com.sun.star.presentation.DateTimeShape" ||
           type == "com.sun.star.presentation.SlideNumberShape" || type == "com.sun.star.presentation.HeaderShape";
}

// Every call goes over the pipe: a property is asked for at once, and one
// the shape lacks is told by the office's refusal.
template <class T>
T propertyOr(const css::uno::Reference<css::beans::XPropertySet>& properties, const char* name, T fallback)
{
    if (!properties.is())
        return fallback;
    // A value that is void or of another type makes >>= fail and leave value alone, so the
    // fallback survives that case as well as the refused one.
    T value = fallback;
    try {
        properties->getPropertyValue(rtl::OUString::createFromAscii(name)) >>= value;
    } catch (const css::beans::UnknownPropertyException&) {
        return fallback;
    }
    return value;
}

// A slide drawn from more shapes than a reader reads (a chart or a map
// made of shapes) costs some calls to the office for each: its words are
// those of its first shapes.
constexpr int kShapesRead = 500;

// One line per paragraph or line break, no other control characters, no
// blank lines at either end.
std::string plainText(const rtl::OUString& text)
{
    std::string out;
    const std::string bytes = fromOUString(text);
    out.reserve(bytes.size());
    for (size_t i = 0; i < bytes.size(); ++i) {
        // Unsigned, because the bytes of a multi-byte character are 0x80 and above: as signed
        // chars they would be negative and be dropped below as control characters.
        const unsigned char c = static_cast<unsigned char>(bytes[i]);
        if (c == '\r') {
            // A "\r\n" pair is one break: "a\r\nb" gives "a\nb", while "a\r\rb" keeps its blank
            // line.
            if (i + 1 < bytes.size() && bytes[i + 1] == '\n')
                ++i;
            out += '\n';
        } else if (c == '\n' || c == '\v') {
            out += '\n';
        } else if (c == '\t') {
            out += ' ';
        } else if (c < 0x20 || c == 0x7F) {
            continue;
        } else if (c == 0xE2 && i + 2 < bytes.size() && bytes[i + 1] == char(0x80) &&
                   (bytes[i + 2] == char(0xA8) || bytes[i + 2] == char(0xA9))) {
            // U+2028, U+2029: line and paragraph separators.
            out += '\n';
            // The separator is three bytes long; the two left over would otherwise be copied as a
            // broken character.
            i += 2;
        } else {
            out += char(c);
        }
    }
    // Blanks go with the line breaks: "\n Hi \n" becomes "Hi", and a text of nothing but blanks
    // becomes "", which the callers take as no text.
    const size_t first = out.find_first_not_of(" \n");
    if (first == std::string::npos)
        return "";
    return out.substr(first, out.find_last_not_of(" \n") + 1 - first);
}

// Empty for a null reference or an object without text, so callers can pass in whatever shape or
// cell they got.
std::string textOf(const Reference& object)
{
    const css::uno::Reference<css::text::XTextRange> text(object, css::uno::UNO_QUERY);
    return text.is() ? plainText(text->getString()) : std::string();
}

// Rows by '\n', cells by '\t'; a cell's own lines are joined by blanks. Rows
// without any text are left out.
std::string tableText(const css::uno::Reference<css::beans::XPropertySet>& properties)
{
    css::uno::Reference<css::table::XTable> table;
    if (!properties.is() || !(properties->getPropertyValue("Model") >>= table) || !table.is())
        return "";
    std::string out;
    const sal_Int32 rows = table->getRowCount(), columns = table->getColumnCount();
    for (sal_Int32 row = 0; row < rows; ++row) {
        std::string line;
        // A row of empty cells still makes a line of tabs, so the line itself cannot tell whether
        // the row holds text.
        bool any = false;
        for (sal_Int32 column = 0; column < columns; ++column) {
            // The column comes before the row in this call. Tabs inside a cell are blanks by now,
            // so a '\t' in the result marks a cell's edge and nothing else.
            std::string cell = textOf(table->getCellByPosition(column, row));
            for (char& c : cell)
                if (c == '\n')
                    c = ' ';
            any = any || !cell.empty();
            // An empty cell keeps its tab, so later cells stay in their columns: "a", "", "c"
            // gives "a\t\tc".
            line += (column ? "\t" : "") + cell;
        }
        if (any)
            out += (out.empty() ? "" : "\n") + line;
    }
    return out;
}

// What a shape's reading needs of its properties, asked in one call.
struct ShapeFacts {
    // These defaults stand for whatever the office gives no value for: such a shape counts as
    // visible and filled.
    bool visible = true;
    bool emptyPlaceholder = false;
    rtl::OUString description;
    rtl::OUString title;
};

ShapeFacts factsOf(const css::uno::Reference<css::drawing::XShape>& shape)
{
    ShapeFacts facts;
    const css::uno::Reference<css::beans::XMultiPropertySet> multi(shape, css::uno::UNO_QUERY);
    if (multi.is()) {
        // The office answers a name the shape lacks with no value.
        const rtl::OUString names[] = {"Description", "IsEmptyPresentationObject", "Title", "Visible"};
        try {
            // The values come back in the order of the names, which the indexes below rely on; the
            // names are in alphabetical order, as XMultiPropertySet wants them. Keep both in step
            // when adding one.
            const css::uno::Sequence<css::uno::Any> values =
                multi->getPropertyValues(css::uno::Sequence<rtl::OUString>(names, 4));
            if (values.getLength() == 4) {
                values[0] >>= facts.description;
                values[1] >>= facts.emptyPlaceholder;
                values[2] >>= facts.title;
                values[3] >>= facts.visible;
                return facts;
            }
        } catch (const css::beans::UnknownPropertyException&) {
        }
    }
    // The slower way, one call a property, for a shape that has no XMultiPropertySet, refused the
    // batch or answered with another number of values.
    const css::uno::Reference<css::beans::XPropertySet> properties(shape, css::uno::UNO_QUERY);
    facts.visible = propertyOr<sal_Bool>(properties, "Visible", true);
    facts.emptyPlaceholder = propertyOr<sal_Bool>(properties, "IsEmptyPresentationObject", false);
    facts.description = propertyOr(properties, "Description", rtl::OUString());
    facts.title = propertyOr(properties, "Title", rtl::OUString());
    return facts;
}

// The description is cleaned before it is tested, so one made of blanks gives way to the title.
std::string altText(const ShapeFacts& facts)
{
    const std::string description = plainText(facts.description);
    return description.empty() ? plainText(facts.title) : description;
}

// The one call that names a shape's kind; supportsService, which the office
// would rather have us use, takes a call for every kind asked about.
rtl::OUString shapeType(const css::uno::Reference<css::drawing::XShape>& shape)
{
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
    return shape->getShapeType();
#pragma GCC diagnostic pop
}

// Titles are kept apart because a title may lie anywhere in the slide's order. The count runs
// through all nested groups, not afresh for each.
struct Reading {
    std::vector<SlideTextPart> titles;
    std::vector<SlideTextPart> others;
    int shapes = 0;
};

void readShapes(const css::uno::Reference<css::drawing::XShapes>& shapes, Reading& reading)
{
    const sal_Int32 count = shapes->getCount();
    // A group of 10 shapes uses up 11 of the limit, itself included. Once the limit is reached
    // inside a group, the loops around it end too.
    for (sal_Int32 i = 0; i < count && reading.shapes < kShapesRead; ++i) {
        // Counted before the tests below, as a shape that is then left out has cost its calls too.
        ++reading.shapes;
        css::uno::Reference<css::drawing::XShape> shape;
        if (!(shapes->getByIndex(i) >>= shape) || !shape.is())
            continue;
        const rtl::OUString type = shapeType(shape);
        // Tested before factsOf, which would cost another call.
        if (isMasterField(type))
            continue;
        const ShapeFacts facts = factsOf(shape);
        // This also ends a hidden group before its members are looked at, whatever their own
        // visibility.
        if (!facts.visible || facts.emptyPlaceholder)
            continue;
        if (type == kGroupShape) {
            const css::uno::Reference<css::drawing::XShapes> group(shape, css::uno::UNO_QUERY);
            if (group.is())
                readShapes(group, reading);
            // A group stands for its members alone: its own alt text is not read. A table without
            // text likewise adds nothing.
            continue;
        }
        if (type == kTableShape) {
            if (std::string text =
                    tableText(css::uno::Reference<css::beans::XPropertySet>(shape, css::uno::UNO_QUERY));
                !text.empty())
                reading.others.push_back({SlideTextPart::Kind::table, std::move(text)});
            continue;
        }
        if (std::string text = textOf(shape); !text.empty()) {
            if (type == kTitleShape)
                reading.titles.push_back({SlideTextPart::Kind::title, std::move(text)});
            else
                reading.others.push_back({SlideTextPart::Kind::text, std::move(text)});
            continue;
        }
        // Any other kind of shape without text ends up here, so Kind::picture covers more than
        // images.
        if (std::string alt = altText(facts); !alt.empty())
            reading.others.push_back({SlideTextPart::Kind::picture, std::move(alt)});
    }
}

std::string notesOf(const css::uno::Reference<css::drawing::XDrawPage>& page)
{
    const css::uno::Reference<css::presentation::XPresentationPage> presentationPage(page, css::uno::UNO_QUERY);
    if (!presentationPage.is())
        return "";
    const css::uno::Reference<css::drawing::XDrawPage> notesPage = presentationPage->getNotesPage();
    if (!notesPage.is())
        return "";
    std::string notes;
    const sal_Int32 count = std::min<sal_Int32>(notesPage->getCount(), kShapesRead);
    for (sal_Int32 i = 0; i < count; ++i) {
        css::uno::Reference<css::drawing::XShape> shape;
        // The order matters: shapeType calls through the reference, which must have been filled
        // and found valid first.
        if (!(notesPage->getByIndex(i) >>= shape) || !shape.is() || shapeType(shape) != kNotesShape)
            continue;
        const css::uno::Reference<css::beans::XPropertySet> properties(shape, css::uno::UNO_QUERY);
        // Of the facts only this one is needed, so it is asked by itself instead of through
        // factsOf.
        if (propertyOr<sal_Bool>(properties, "IsEmptyPresentationObject", false))
            continue;
        if (std::string text = textOf(shape); !text.empty())
            notes += (notes.empty() ? "" : "\n") + text;
    }
    return notes;
}

}  // namespace

SlideContent readSlideContent(const css::uno::Reference<css::drawing::XDrawPage>& page)
{
    SlideContent content;
    const css::uno::Reference<css::container::XNamed> named(page, css::uno::UNO_QUERY);
    if (named.is())
        content.name = fromOUString(named->getName());
    Reading reading;
    // A page that offers no shapes interface throws here rather than passing for an empty slide.
    readShapes(css::uno::Reference<css::drawing::XShapes>(page, css::uno::UNO_QUERY_THROW), reading);
    content.parts = std::move(reading.titles);
    content.parts.insert(content.parts.end(), std::make_move_iterator(reading.others.begin()),
                         std::make_move_iterator(reading.others.end()));
    content.notes = notesOf(page);
    return content;
}
