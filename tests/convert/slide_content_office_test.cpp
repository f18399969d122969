// The slides' words as LibreOffice reads them with the export: the reading
// order, groups, empty placeholders, hidden shapes, the master's fields and
// a slide of more shapes than are read.
#include "convert/slide_export.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

#include <fstream>

namespace {

using Kind = SlideTextPart::Kind;

// All frames share one position and size, so the order the test expects can come only from the
// order in the file or the kind of shape, not from where a shape stands. The attributes land
// inside the opening tag and may be empty; the text must be ready-made markup, since nothing is
// escaped here.
std::string frame(const std::string& attributes, const std::string& text)
{
    return "<draw:frame " + attributes +
           " svg:x=\"1cm\" svg:y=\"1cm\" svg:width=\"10cm\" svg:height=\"2cm\">"
           "<draw:text-box>" +
           text + "</draw:text-box></draw:frame>";
}

// Slide 1: a body text before its title, a group, an empty placeholder and
// a hidden shape; slide 2: 600 shapes, text in the first and the last.
std::string deckText()
{
    // Shape 1 of 600: this frame, 598 rectangles and one more frame. The rectangles hold no text,
    // so the slide could yield two parts at most, and the number of parts tells whether the last
    // shape was read.
    std::string many = frame("", "<text:p>First of many</text:p>");
    for (int i = 0; i < 598; ++i)
        many += "<draw:rect svg:x=\"1cm\" svg:y=\"1cm\" svg:width=\"1cm\" svg:height=\"1cm\"/>";
    many += frame("", "<text:p>Past the shapes read</text:p>");
    // A flat document keeps styles, master and both pages in one XML file, so nothing has to be
    // packed. The literals before the first frame() are joined and made a std::string, which the +
    // after them needs. The master's footer, the placeholder without text and the frame with
    // display "none" are there to be left out.
    return std::string("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                       "<office:document xmlns:office=\"urn:oasis:names:tc:opendocument:xmlns:office:1.0\" "
                       "xmlns:style=\"urn:oasis:names:tc:opendocument:xmlns:style:1.0\" "
                       "xmlns:draw=\"urn:oasis:names:tc:opendocument:xmlns:drawing:1.0\" "
                       "xmlns:fo=\"urn:oasis:names:tc:opendocument:xmlns:xsl-fo-compatible:1.0\" "
                       "xmlns:presentation=\"urn:oasis:names:tc:opendocument:xmlns:presentation:1.0\" "
                       "xmlns:svg=\"urn:oasis:names:tc:opendocument:xmlns:svg-compatible:1.0\" "
                       "xmlns:text=\"urn:oasis:names:tc:opendocument:xmlns:text:1.0\" office:version=\"1.3\" "
                       "office:mimetype=\"application/vnd.oasis.opendocument.presentation\">"
                       "<office:automatic-styles><style:style style:name=\"p\" style:family=\"presentation\"/>"
                       "<style:style style:name=\"hidden\" style:family=\"graphic\"/></office:automatic-styles>"
                       "<office:master-styles><style:master-page style:name=\"Default\">") +
           frame("presentation:class=\"footer\" presentation:style-name=\"p\"", "<text:p>Master footer</text:p>") +
           "</style:master-page></office:master-styles><office:body><office:presentation>"
           "<draw:page draw:name=\"First\" draw:master-page-name=\"Default\">" +
           frame("", "<text:p>Body one</text:p><text:p>Body two</text:p>") +
           frame("presentation:class=\"title\" presentation:style-name=\"p\"", "<text:p>The title</text:p>") +
           "<draw:g>" + frame("", "<text:p>In a group</text:p>") + "</draw:g>" +
           frame("presentation:class=\"outline\" presentation:style-name=\"p\" presentation:placeholder=\"true\"",
                 "") +
           frame("draw:display=\"none\"", "<text:p>Hidden</text:p>") +
           "<presentation:notes><draw:frame presentation:class=\"notes\" presentation:style-name=\"p\" "
           "svg:x=\"2cm\" svg:y=\"14cm\" svg:width=\"17cm\" svg:height=\"12cm\"><draw:text-box>"
           "<text:p>Say one</text:p></draw:text-box></draw:frame></presentation:notes>"
           "</draw:page><draw:page draw:name=\"Second\" draw:master-page-name=\"Default\">" +
           many + "</draw:page></office:presentation></office:body></office:document>\n";
}

TEST(SlideContentWithOffice, ReadsTitlesFirstThenTheShapesInTheirOrder)
{
    TempDir work;
    AppSettings settings = makeDefaultSettings(work.path().string());
    settings.m_strPptPath = work.file("words.fodp");
    // The temporary stream closes at the end of this statement, so the deck is complete on disk
    // before the office opens it.
    std::ofstream(settings.m_strPptPath) << deckText();
    const SlideExportResult result = ExportSlides(settings, {});
    ASSERT_TRUE(result.ok()) << result.problem;
    // A wrong count ends the test here, because both entries are indexed below.
    ASSERT_EQ(result.show.content.size(), 2u);

    const SlideContent& first = result.show.content[0];
    EXPECT_EQ(first.name, "First");
    // The title is second in the file but first here. The body's two paragraphs form one part with
    // a line break between them, and the text inside the group counts like that of a shape of its
    // own.
    const std::vector<SlideTextPart> expected = {{Kind::title, "The title"},
                                                 {Kind::text, "Body one\nBody two"},
                                                 {Kind::text, "In a group"}};
    EXPECT_EQ(first.parts, expected);
    EXPECT_EQ(first.notes, "Say one");

    // Of the texts in shapes 1 and 600 only the first is expected, and this page has no notes
    // element, so its notes are empty.
    const SlideContent& second = result.show.content[1];
    ASSERT_EQ(second.parts.size(), 1u);
    EXPECT_EQ(second.parts[0].text, "First of many");
    EXPECT_TRUE(second.notes.empty());
}

}  // namespace
