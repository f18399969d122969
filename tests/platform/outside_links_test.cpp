// The copy of a deck without outside references: which references stay
// (names of the package's own entries, fragments, hyperlinks), which go and
// are counted, that the rest of each part stays byte for byte, and which
// decks are refused.
#include "platform/office/outside_links.h"
#include "platform/zip_entries.h"
#include "tests/support/temp_dir.h"
#include "tests/support/zip_builder.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

namespace {

// Builds small decks in memory, runs copyDeckWithoutOutsideLinks on them, and compares the outcome
// and the text of the copy with what is expected. Package tests go through copyPackage, which zips
// the given entries, copies the deck and pulls one part out of the copy; copyContent puts a fixed
// set of entries around one ODF body, so that a link has something to name. Flat files and refused
// input are written to disk and copied directly. The outcome carries the fault, the number of
// links left out and, for clicks on slides, the number of addresses left out.
const char* const kNamespaces =
    R"( xmlns:office="urn:oasis:names:tc:opendocument:xmlns:office:1.0" xmlns:draw="urn:oasis:names:tc:opendocument:xmlns:drawing:1.0" xmlns:text="urn:oasis:names:tc:opendocument:xmlns:text:1.0" xmlns:xlink="http://www.w3.org/1999/xlink")";

// The namespaces stand on the root element, so a body can use office:, draw:, text: and xlink:
// freely but has to declare other prefixes itself.
std::string content(const std::string& body)
{
    return std::string("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<office:document-content") + kNamespaces + ">" +
           body + "</office:document-content>";
}

// A flat ODF file: the same, as one document.
std::string flat(const std::string& body)
{
    std::string text = content(body);
    // The searched name is 23 characters long. Its replacement does not contain it, so each search
    // can begin at the start again, and the loop ends once the opening and the closing tag are
    // renamed.
    for (size_t at = text.find("office:document-content"); at != std::string::npos;
         at = text.find("office:document-content"))
        text.replace(at, 23, "office:document");
    return text;
}

// A file that cannot be opened gives an empty string and no error. Binary mode matters because the
// tests compare bytes.
std::string readText(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), {});
}

void writeText(const std::string& path, const std::string& text)
{
    std::ofstream(path, std::ios::binary) << text;
}

// The part stays empty when the copy cannot be read or has no entry of that name, so a test has to
// check the outcome first.
struct Copied {
    OutsideLinksOutcome outcome;
    std::string part;  // the named part of the copy
};

// The files live in a temporary directory of the function's own, so everything a test needs is
// carried out in the result.
Copied copyPackage(const std::vector<std::pair<std::string, std::string>>& entries, const std::string& part)
{
    TempDir dir;
    const std::vector<uint8_t> zip = storedZip(entries);
    writeText(dir.file("deck.odp"), std::string(zip.begin(), zip.end()));
    Copied copied{copyDeckWithoutOutsideLinks(dir.file("deck.odp"), dir.file("copy.odp")), {}};
    const std::string bytes = readText(dir.file("copy.odp"));
    std::string error;
    const std::optional<std::vector<ZipEntry>> read =
        readZipEntries(std::vector<uint8_t>(bytes.begin(), bytes.end()), error);
    // With a refused deck there may be no copy to read. The outcome goes back with an empty part,
    // and the test judges by the outcome.
    if (!read)
        return copied;
    for (const ZipEntry& e : *read)
        if (e.name == part)
            (void)readZipEntryData(e, [&](const uint8_t* b, size_t n) {
                // The data may come in several pieces, so they are appended.
                copied.part.append(reinterpret_cast<const char*>(b), n);
                return true;
            });
    return copied;
}

// The entries beside content.xml are there to be named by links: a picture, an embedded object
// that exists only through the part below it, and a folder with an entry of its own. Only
// content.xml is handed back.
Copied copyContent(const std::string& body)
{
    return copyPackage({{"mimetype", "application/vnd.oasis.opendocument.presentation"},
                        {"content.xml", content(body)},
                        {"Pictures/a.png", "png"},
                        {"Object 1/content.xml", content("")},
                        {"Configurations2/", ""},
                        {"Configurations2/accelerator/current.xml", ""}},
                       "content.xml");
}

TEST(OutsideLinks, OnlyReferencesToTheDecksOwnEntriesStay)
{
    // A link that stays keeps its attribute and is not counted; one that goes takes the attribute
    // with it and counts as 1.
    struct Case {
        const char* href;
        bool stays;
    };
    const Case cases[] = {
        {"Pictures/a.png", true},
        {"./Pictures/a.png", true},
        {"Pictures/./a.png", true},
        {"./Object 1", true},
        {"Object%201", true},
        {"#Slide 2", true},
        {"", true},
        {"data:image/png;base64,iVBORw0KGgo=", true},
        {"../a.png", false},
        {"/etc/passwd", false},
        {"//127.0.0.1/a.png", false},
        {"file:///etc/passwd", false},
        {"http://127.0.0.1:8080/a.png", false},
        {"vnd.sun.star.Package:Pictures/a.png", false},
        {"Pictures/../../a.png", false},
        {"%2e%2e/a.png", false},
        {"Pictures%2f..%2f..%2fa.png", false},
        {"Pictures/missing.png", false},
        {"Configurations2", true},
        {" Pictures/a.png", false},
        {"C:\\a.png", false},
        {"\\\\host\\share\\a.png", false},
        {"#file:///etc/passwd", false},
        {"#../a.png", false},
        {"&#x66;ile:///etc/passwd", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.href);
        // The href goes in unescaped, so that the character reference in the last case reaches the
        // copy as XML.
        const Copied copied = copyContent(std::string("<draw:image xlink:href=\"") + c.href + "\"/>");
        ASSERT_TRUE(copied.outcome.ok()) << copied.outcome.detail;
        EXPECT_EQ(copied.outcome.linksLeftOut, c.stays ? 0 : 1);
        // The word href occurs nowhere else in this part, so finding it means that the attribute
        // is still there.
        EXPECT_EQ(copied.part.find("href") != std::string::npos, c.stays) << copied.part;
    }
}

TEST(OutsideLinks, EveryReferenceAttributeGoesAndTheRestStaysByteForByte)
{
    // A prefix of its own for the link namespace, a source of a picture, a
    // form's image, a base; a hyperlink, which stays and is not counted.
    const std::string body =
        R"(<draw:page draw:name="p1"><draw:frame><draw:image  draw:x = '1' L:href="file:///x.png" xmlns:L="http://www.w3.org/1999/xlink" L:type="simple"/></draw:frame>)"
        R"(<v:imagedata xmlns:v="urn:schemas-microsoft-com:vml" src="http://127.0.0.1/a.png" id="i"></v:imagedata>)"
        R"(<form:image xmlns:form="urn:oasis:names:tc:opendocument:xmlns:form:1.0" form:image-data="../b.png" xml:base="file:///home/"/>)"
        R"(<text:p><text:a xlink:href="http://example.com/">link &amp; text</text:a></text:p>)"
        R"(<x:y xmlns:href="urn:x" xmlns:src="urn:y"/></draw:page>)";
    // An element that loses an attribute is written anew, with single blanks and double quotes:
    // draw:x = '1' becomes draw:x="1". Elements that lose nothing keep their bytes, such as the
    // hyperlink with its &amp;. The declarations xmlns:href and xmlns:src only name prefixes and
    // are no references, so they stay.
    const std::string expected =
        R"(<draw:page draw:name="p1"><draw:frame><draw:image draw:x="1" xmlns:L="http://www.w3.org/1999/xlink" L:type="simple"/></draw:frame>)"
        R"(<v:imagedata xmlns:v="urn:schemas-microsoft-com:vml" id="i"></v:imagedata>)"
        R"(<form:image xmlns:form="urn:oasis:names:tc:opendocument:xmlns:form:1.0"/>)"
        R"(<text:p><text:a xlink:href="http://example.com/">link &amp; text</text:a></text:p>)"
        R"(<x:y xmlns:href="urn:x" xmlns:src="urn:y"/></draw:page>)";
    const Copied copied = copyContent(body);
    ASSERT_TRUE(copied.outcome.ok()) << copied.outcome.detail;
    // Four attributes go but three are counted: the form's image loses both form:image-data and
    // xml:base and adds only one.
    EXPECT_EQ(copied.outcome.linksLeftOut, 3);
    EXPECT_EQ(copied.part, content(expected));
}

TEST(OutsideLinks, ExternalRelationshipsOfEveryPartGoHyperlinksUncounted)
{
    const std::string kType = "http://schemas.openxmlformats.org/officeDocument/2006/relationships/";
    // An empty mode leaves TargetMode out, which in a relationship means the same as Internal.
    auto relationship = [&](const char* id, const char* type, const char* target, const char* mode) {
        return std::string("<Relationship Id=\"") + id + "\" Type=\"" + kType + type + "\" Target=\"" + target +
               "\"" + (*mode ? std::string(" TargetMode=\"") + mode + "\"" : "") + "/>";
    };
    // The two relationships that must survive, one with a relative and one with an absolute
    // target. Neither target is an entry of this small package, so a relationship, unlike a link
    // in ODF content, is not dropped because its target is missing.
    const std::string kept = relationship("rId1", "slideLayout", "../slideLayouts/slideLayout1.xml", "") +
                             relationship("rId2", "image", "/ppt/media/a.png", "Internal");
    // rId3 and rId4 go because they are external, in whatever case the mode is written. rId5 names
    // no mode, but its path climbs four levels from ppt/slides, two more than it takes to reach
    // the root of the package. The hyperlink rId6 goes as well without being counted, which makes
    // 3.
    const std::string rels =
        std::string(
            "<?xml version=\"1.0\"?>\n<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">") +
        relationship("rId1", "slideLayout", "../slideLayouts/slideLayout1.xml", "") +
        relationship("rId2", "image", "/ppt/media/a.png", "Internal") +
        relationship("rId3", "image", "file:///etc/passwd", "External") +
        relationship("rId4", "image", "../media/b.png", "external") +
        relationship("rId5", "oleObject", "../../../../etc/passwd", "") +
        relationship("rId6", "hyperlink", "http://example.com/", "External") + "</Relationships>";
    const Copied copied =
        copyPackage({{"[Content_Types].xml", "<Types/>"}, {"ppt/slides/_rels/slide1.xml.rels", rels}},
                    "ppt/slides/_rels/slide1.xml.rels");
    ASSERT_TRUE(copied.outcome.ok()) << copied.outcome.detail;
    EXPECT_EQ(copied.outcome.linksLeftOut, 3);
    EXPECT_EQ(copied.part, "<?xml version=\"1.0\"?>\n<Relationships "
                           "xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">" +
                               kept + "</Relationships>");
}

// The clicks whose web address goes with its relationship are the
// addresses the movie leaves out: counted on slides only, by the id each
// click names in its own slide's relationships.
TEST(OutsideLinks, ClicksOnASlideThatLoseTheirAddressAreCounted)
{
    // Serves both as the namespace of the r: prefix and as the stem of the hyperlink type.
    const std::string kRels = "http://schemas.openxmlformats.org/officeDocument/2006/relationships";
    auto relationships = [&](const std::string& body) {
        return "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">" + body +
               "</Relationships>";
    };
    // Without the external flag TargetMode is left out, and the target is then a part of the
    // package, as for the jump to slide2.xml.
    auto hyperlink = [&](const char* id, const char* target, bool external) {
        return std::string("<Relationship Id=\"") + id + "\" Type=\"" + kRels + "/hyperlink\" Target=\"" + target +
               "\"" + (external ? " TargetMode=\"External\"" : "") + "/>";
    };
    // Without an action the click is a plain link, which is what the counted ones are.
    auto click = [](const char* id, const char* action = "") {
        return std::string("<a:hlinkClick r:id=\"") + id + "\"" +
               (*action ? std::string(" action=\"") + action + "\"" : "") + "/>";
    };
    auto part = [&](const char* root, const std::string& body) {
        return std::string("<p:") + root +
               " xmlns:p=\"http://schemas.openxmlformats.org/presentationml/2006/main\" "
               "xmlns:a=\"http://schemas.openxmlformats.org/drawingml/2006/main\" xmlns:r=\"" +
               kRels + "\">" + body + "</p:" + root + ">";
    };
    const Copied copied = copyPackage(
        {{"[Content_Types].xml", "<Types/>"},
         // A text run's and a shape's web link (one clicked twice), a mail
         // address, and neither a slide jump, a program nor an unused one.
         {"ppt/slides/slide1.xml",
          part("sld", click("rId1") + click("rId2") + click("rId2") + click("rId5", "ppaction://program") +
                          click("rId3", "ppaction://hlinksldjump") +
                          click("", "ppaction://hlinkshowjump?jump=nextslide"))},
         {"ppt/slides/_rels/slide1.xml.rels",
          relationships(hyperlink("rId1", "https://example.org/field", true) +
                        hyperlink("rId2", "mailto:a@example.org", true) + hyperlink("rId3", "slide2.xml", false) +
                        hyperlink("rId4", "https://example.org/unused", true) +
                        hyperlink("rId5", "file:///bin/sh", true))},
         // The slide's ids mean nothing on another slide, and a layout's links are no slide's.
         {"ppt/slides/slide2.xml", part("sld", click("rId1"))},
         {"ppt/slideLayouts/slideLayout1.xml", part("sldLayout", click("rId1"))},
         {"ppt/slideLayouts/_rels/slideLayout1.xml.rels",
          relationships(hyperlink("rId1", "https://example.org/layout", true))}},
        "ppt/slides/_rels/slide1.xml.rels");
    ASSERT_TRUE(copied.outcome.ok()) << copied.outcome.detail;
    // rId1 is clicked once and rId2 twice, which makes 3. The program rId5, the jump rId3 and the
    // click without an id do not count, nothing clicks rId4, and slide2 has no relationships in
    // which its rId1 could be found.
    EXPECT_EQ(copied.outcome.addressesLeftOut, 3);
    // Hyperlinks add to the addresses left out and not to the links.
    EXPECT_EQ(copied.outcome.linksLeftOut, 0);
    // The address that no click uses is gone from the relationships too, though it was not
    // counted.
    EXPECT_EQ(copied.part.find("example.org"), std::string::npos) << copied.part;
}

// A flat file has no entries beside it, so Pictures/a.png names nothing inside the deck and goes,
// while #frame points into the document itself.
TEST(OutsideLinks, AFlatFileKeepsOnlyFragments)
{
    TempDir dir;
    const std::string deck = flat(R"(<draw:image xlink:href="Pictures/a.png"/><draw:image xlink:href="#frame"/>)");
    writeText(dir.file("deck.fodp"), deck);
    const OutsideLinksOutcome outcome = copyDeckWithoutOutsideLinks(dir.file("deck.fodp"), dir.file("copy.fodp"));
    ASSERT_TRUE(outcome.ok()) << outcome.detail;
    EXPECT_EQ(outcome.linksLeftOut, 1);
    EXPECT_EQ(readText(dir.file("copy.fodp")), flat(R"(<draw:image/><draw:image xlink:href="#frame"/>)"));
    EXPECT_EQ(readText(dir.file("deck.fodp")), deck) << "the deck itself is never changed";
}

TEST(OutsideLinks, DecksThatCannotBeCheckedAreRefused)
{
    struct Case {
        const char* name;
        std::string bytes;
        OutsideLinksFault fault;
    };
    // The content is not XML, as in a package that is really encrypted. The manifest has to be
    // taken into account, or the deck would be reported as damaged.
    const std::vector<uint8_t> encrypted = storedZip(
        {{"mimetype", "application/vnd.oasis.opendocument.presentation"},
         {"META-INF/manifest.xml",
          R"(<manifest:manifest xmlns:manifest="urn:oasis:names:tc:opendocument:xmlns:manifest:1.0"><manifest:file-entry manifest:full-path="content.xml"><manifest:encryption-data/></manifest:file-entry></manifest:manifest>)"},
         {"content.xml", "\x8f\x12 not XML"}});
    // The root element is never closed. The truncated case below reuses this package.
    const std::vector<uint8_t> damagedPart =
        storedZip({{"mimetype", "application/vnd.oasis.opendocument.presentation"},
                   {"content.xml", "<office:document-content>"}});
    // Parts the office may read as XML whatever their names: blanks before
    // the first tag, UTF-16 without a byte order mark.
    const std::string odf = "application/vnd.oasis.opendocument.presentation";
    // 70000 blanks put the first tag beyond the first 65536 bytes, so a look at only the beginning
    // of the part would see nothing but blanks. The XML behind them is malformed, as <i> is never
    // closed.
    const std::vector<uint8_t> blanksFirst =
        storedZip({{"mimetype", odf}, {"slide.bin", std::string(70000, ' ') + "<d><i href=\"x\"></d>"}});
    // The length is given because the text holds zero bytes, and a plain C string would end at the
    // first. The bytes are <d/> in big-endian UTF-16.
    const std::vector<uint8_t> utf16 =
        storedZip({{"mimetype", odf}, {"slide.bin", std::string("\0<\0d\0/\0>", 8)}});
    // Two names for the bytes of one entry: the central directory listed twice.
    const std::vector<uint8_t> one = storedZip({{"mimetype", odf}, {"Pictures/a.png", std::string(1000, 'x')}});
    std::string overlapping(one.begin(), one.end());
    {
        // These marks begin a record of the central directory and the end record of a ZIP. The
        // entries are stored uncompressed and contain neither, so the first match is the right
        // one.
        const size_t directory = overlapping.find("PK\x01\x02");
        const size_t end = overlapping.find("PK\x05\x06");
        std::string listed = overlapping.substr(directory, end - directory);
        std::string tail = overlapping.substr(end);
        tail[8] = tail[10] = 4;  // four entries
        // The end record holds the directory's size as four little-endian bytes from offset 12,
        // and the second listing doubles it. The directory's own offset stays correct because
        // nothing in front of it moves.
        const uint32_t size = uint32_t(listed.size() * 2);
        for (int k = 0; k < 4; ++k)
            tail[12 + k] = char(size >> (8 * k));
        // The local entries are unchanged, so each of them is now named by two directory records
        // that point to the same bytes.
        overlapping = overlapping.substr(0, directory) + listed + listed + tail;
    }
    // A readable ZIP with neither a mimetype entry nor [Content_Types].xml, so it is another kind
    // of file and not a damaged deck.
    const std::vector<uint8_t> otherPackage = storedZip({{"index.apxl", "<key/>"}});
    // The binary deck is the compound file signature padded to 512 bytes. In the document type
    // case the DTD gives <i/> an href by default, a reference that no tag shows. The truncated
    // package loses 30 bytes, more than the 22 of a plain end record, so the end of the directory
    // goes with it.
    const Case cases[] = {
        {"a binary deck", std::string("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8) + std::string(504, '\0'),
         OutsideLinksFault::otherKind},
        {"another package", std::string(otherPackage.begin(), otherPackage.end()), OutsideLinksFault::otherKind},
        {"another XML file", "<html xmlns=\"http://www.w3.org/1999/xhtml\"><img src=\"file:///x\"/></html>",
         OutsideLinksFault::otherKind},
        {"a document type",
         "<?xml version=\"1.0\"?><!DOCTYPE d [<!ATTLIST i href CDATA \"file:///x\">]><d><i/></d>",
         OutsideLinksFault::damaged},
        {"malformed XML", "<d><i href=\"x\"></d>", OutsideLinksFault::damaged},
        {"UTF-16", std::string("\xFF\xFE<\0d\0/\0>\0", 10), OutsideLinksFault::damaged},
        {"an encrypted package", std::string(encrypted.begin(), encrypted.end()), OutsideLinksFault::encrypted},
        {"a damaged part", std::string(damagedPart.begin(), damagedPart.end()), OutsideLinksFault::damaged},
        {"a part of blanks, then XML", std::string(blanksFirst.begin(), blanksFirst.end()),
         OutsideLinksFault::damaged},
        {"a part in UTF-16", std::string(utf16.begin(), utf16.end()), OutsideLinksFault::damaged},
        {"entries that share their bytes", overlapping, OutsideLinksFault::damaged},
        {"a truncated package", std::string(damagedPart.begin(), damagedPart.end() - 30),
         OutsideLinksFault::damaged},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new directory for each case, so that no copy from an earlier one is in the way.
        TempDir dir;
        // The name has no extension, so the kind of file can only be told from its bytes.
        writeText(dir.file("deck"), c.bytes);
        const OutsideLinksOutcome outcome = copyDeckWithoutOutsideLinks(dir.file("deck"), dir.file("copy"));
        EXPECT_EQ(outcome.fault, c.fault) << outcome.detail;
    }
}

}  // namespace
