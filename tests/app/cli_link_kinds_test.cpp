// --no-links against a deck of each kind of link the office follows, each
// deck linking a local file by absolute and by relative path and a file on a
// 127.0.0.1 web server: no open or read of the local files (inotify), no
// request in the server's log, no pixel of the linked picture (magenta, which
// no slide has) in the movie, and the count exact. Converted without
// --no-links, the links load as before.
#include "tests/app/cli_run.h"
#include "tests/support/movie_jpegs.h"
#include "tests/support/decks.h"
#include "tests/support/file_opens.h"
#include "tests/support/jpeg_file.h"
#include "tests/support/long_deck.h"
#include "tests/support/request_log_server.h"
#include "tests/support/zip_builder.h"

#include <gtest/gtest.h>

#include <signal.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <memory>
#include <thread>

namespace fs = std::filesystem;

namespace {

using Bytes = std::vector<uint8_t>;

// Where a deck's three links point.
struct Targets {
    std::string absolute;  // file:///.../markers/abs.jpg
    std::string relative;  // ../markers/rel.jpg, from the deck's folder
    std::string remote;    // http://127.0.0.1:PORT/<kind>.jpg
};

// ---- flat ODF

std::string flatDeck(const std::string& fontFaces, const std::string& styles, const std::string& automaticStyles,
                     const std::string& pages)
{
    // The page measures 25.4 by 19.05 cm, which is 4:3 like the 320x240 movie, and the "bg" style
    // paints it solid black. A deck's own background therefore adds neither magenta nor green to
    // the pixel counts.
    return R"(<?xml version="1.0" encoding="UTF-8"?>
<office:document xmlns:office="urn:oasis:names:tc:opendocument:xmlns:office:1.0"
 xmlns:style="urn:oasis:names:tc:opendocument:xmlns:style:1.0"
 xmlns:draw="urn:oasis:names:tc:opendocument:xmlns:drawing:1.0"
 xmlns:fo="urn:oasis:names:tc:opendocument:xmlns:xsl-fo-compatible:1.0"
 xmlns:presentation="urn:oasis:names:tc:opendocument:xmlns:presentation:1.0"
 xmlns:svg="urn:oasis:names:tc:opendocument:xmlns:svg-compatible:1.0"
 xmlns:text="urn:oasis:names:tc:opendocument:xmlns:text:1.0"
 xmlns:xlink="http://www.w3.org/1999/xlink"
 office:version="1.3" office:mimetype="application/vnd.oasis.opendocument.presentation">
 <office:font-face-decls>)" +
           fontFaces + "</office:font-face-decls>\n <office:styles>" + styles +
           R"(</office:styles>
 <office:automatic-styles>
  <style:page-layout style:name="PM1">
   <style:page-layout-properties fo:margin-top="0cm" fo:margin-bottom="0cm" fo:margin-left="0cm" fo:margin-right="0cm" fo:page-width="25.4cm" fo:page-height="19.05cm"/>
  </style:page-layout>
  <style:style style:name="bg" style:family="drawing-page">
   <style:drawing-page-properties draw:background-size="full" draw:fill="solid" draw:fill-color="#000000"/>
  </style:style>
)" + automaticStyles +
           R"( </office:automatic-styles>
 <office:master-styles><style:master-page style:name="Default" style:page-layout-name="PM1"/></office:master-styles>
 <office:body><office:presentation>
)" + pages +
           " </office:presentation></office:body>\n</office:document>\n";
}

// flatDeck() defines the default style "bg" itself. Any other name passed here must be defined in
// the automatic styles the caller gives to flatDeck().
std::string page(const std::string& body, const std::string& style = "bg")
{
    return "  <draw:page draw:style-name=\"" + style + "\" draw:master-page-name=\"Default\">" + body +
           "</draw:page>\n";
}

// Three frames side by side, the k-th holding what `inner` makes of link k.
std::string frames(const Targets& t, const std::function<std::string(const std::string&)>& inner)
{
    // The frames are 7 cm wide and start at 1, 9 and 17 cm, so they end at 8, 16 and 24 cm: they
    // do not overlap and stay on the 25.4 cm page. `inner` is called once for each link, in the
    // order absolute, relative, remote, and bullets() depends on that order.
    std::string out;
    const char* x[] = {"1cm", "9cm", "17cm"};
    const std::string* links[] = {&t.absolute, &t.relative, &t.remote};
    for (int k = 0; k < 3; ++k)
        out += std::string("<draw:frame svg:x=\"") + x[k] +
               "\" svg:y=\"4cm\" svg:width=\"7cm\" svg:height=\"7cm\">" + inner(*links[k]) + "</draw:frame>";
    return out;
}

// It starts with a space so that it can follow the closing quote of an href directly.
const char* const kLinkAttributes = R"( xlink:type="simple" xlink:show="embed" xlink:actuate="onLoad")";

// Each picture is linked straight from its frame. The hyperlink's target is the remote address
// with ".html" added, so a request for it would have a path of its own in the server's log, while
// the expected count stays at 3.
std::string pictures(const Targets& t)
{
    // A hyperlink to the server as well: never followed, not counted.
    const std::string hyperlink =
        R"(<draw:frame svg:x="1cm" svg:y="12cm" svg:width="10cm" svg:height="2cm"><draw:text-box><text:p><text:a xlink:type="simple" xlink:href=")" +
        t.remote + R"(.html">a hyperlink</text:a></text:p></draw:text-box></draw:frame>)";
    return flatDeck("", "", "",
                    page(frames(t,
                                [](const std::string& link) {
                                    return "<draw:image xlink:href=\"" + link + "\"" + kLinkAttributes + "/>";
                                }) +
                         hyperlink));
}

// The bitmap fills f1..f3 of office:styles, one for each link.
std::string fillImages(const Targets& t)
{
    // The names f1, f2 and f3 follow the order absolute, relative, remote. shapeFills() and
    // pageBackgrounds() refer to them by number, so the order and the numbering from 1 have to
    // match theirs.
    const std::string* links[] = {&t.absolute, &t.relative, &t.remote};
    std::string out;
    for (int k = 0; k < 3; ++k)
        out += "<draw:fill-image draw:name=\"f" + std::to_string(k + 1) + "\" xlink:href=\"" + *links[k] + "\"" +
               kLinkAttributes + "/>";
    return out;
}

// The link is two references away from the shape. For k = 2, the rectangle at 9 cm has the style
// gr2, gr2 names the fill image f2, and f2 holds the relative link. No href is on the shape or in
// its style.
std::string shapeFills(const Targets& t)
{
    std::string styles, shapes;
    const char* x[] = {"1cm", "9cm", "17cm"};
    for (int k = 1; k <= 3; ++k) {
        const std::string n = std::to_string(k);
        styles += "<style:style style:name=\"gr" + n +
                  "\" style:family=\"graphic\"><style:graphic-properties draw:stroke=\"none\" draw:fill=\"bitmap\" "
                  "draw:fill-image-name=\"f" +
                  n + "\" style:repeat=\"stretch\"/></style:style>\n";
        shapes += "<draw:rect draw:style-name=\"gr" + n + "\" svg:x=\"" + x[k - 1] +
                  "\" svg:y=\"4cm\" svg:width=\"7cm\" svg:height=\"7cm\"/>";
    }
    return flatDeck("", fillImages(t), styles, page(shapes));
}

// This deck has three pages without shapes, each with one fill image as its background. The
// magenta is thus spread over three slides, which is why the pixels are summed over the whole
// movie.
std::string pageBackgrounds(const Targets& t)
{
    std::string styles, pages;
    for (int k = 1; k <= 3; ++k) {
        const std::string n = std::to_string(k);
        styles += "<style:style style:name=\"bitmap" + n +
                  "\" style:family=\"drawing-page\"><style:drawing-page-properties draw:background-size=\"full\" "
                  "draw:fill=\"bitmap\" draw:fill-image-name=\"f" +
                  n + "\" style:repeat=\"stretch\"/></style:style>\n";
        pages += page("", "bitmap" + n);
    }
    return flatDeck("", fillImages(t), styles, pages);
}

// The link is on a draw:object, which stands for an embedded document, although the target is a
// JPEG. The table below therefore expects a request to the server, but neither a picture in the
// movie nor a conversion that is sure to succeed.
std::string linkedObjects(const Targets& t)
{
    return flatDeck("", "", "", page(frames(t, [](const std::string& link) {
                        return "<draw:object xlink:href=\"" + link + "\"" + kLinkAttributes + "/>";
                    })));
}

// A draw:plugin frame with a media type makes the link a video. Nothing of it is expected in the
// movie or in the server's log, so check() runs this deck with --no-links only.
std::string videos(const Targets& t)
{
    return flatDeck("", "", "", page(frames(t, [](const std::string& link) {
                        return "<draw:plugin xlink:href=\"" + link + "\"" + kLinkAttributes +
                               " draw:mime-type=\"application/vnd.sun.star.media\"/>";
                    })));
}

// The link sits inside the page style, in a presentation:sound of the slide transition. It writes
// out its own xlink attributes because its show and actuate values differ from those in
// kLinkAttributes.
std::string transitionSounds(const Targets& t)
{
    const std::string* links[] = {&t.absolute, &t.relative, &t.remote};
    std::string styles, pages;
    for (int k = 1; k <= 3; ++k) {
        const std::string n = std::to_string(k);
        styles += "<style:style style:name=\"sound" + n +
                  "\" style:family=\"drawing-page\"><style:drawing-page-properties draw:fill=\"solid\" "
                  "draw:fill-color=\"#000000\" presentation:transition-type=\"automatic\" "
                  "presentation:transition-style=\"fade-from-left\"><presentation:sound xlink:href=\"" +
                  *links[k - 1] +
                  "\" xlink:type=\"simple\" xlink:show=\"new\" xlink:actuate=\"onRequest\"/>"
                  "</style:drawing-page-properties></style:style>\n";
        pages += page("", "sound" + n);
    }
    return flatDeck("", "", styles, pages);
}

// The links are in the font declarations at the top of the document. The text on the page names
// none of these fonts, so the declarations alone have to be found and counted.
std::string fonts(const Targets& t)
{
    const std::string* links[] = {&t.absolute, &t.relative, &t.remote};
    std::string faces;
    for (int k = 1; k <= 3; ++k)
        faces += "<style:font-face style:name=\"Linked" + std::to_string(k) + "\" svg:font-family=\"Linked" +
                 std::to_string(k) + "\"><svg:font-face-src><svg:font-face-uri xlink:href=\"" + *links[k - 1] +
                 "\" xlink:type=\"simple\"/></svg:font-face-src></style:font-face>";
    return flatDeck(
        faces, "", "",
        page(
            R"(<draw:frame svg:x="1cm" svg:y="4cm" svg:width="20cm" svg:height="3cm"><draw:text-box><text:p>text</text:p></draw:text-box></draw:frame>)"));
}

// The links are in the list styles L1 to L3, as the images used for bullets. The frames hold only
// lists that refer to those styles by name.
std::string bullets(const Targets& t)
{
    const std::string* links[] = {&t.absolute, &t.relative, &t.remote};
    std::string styles;
    for (int k = 1; k <= 3; ++k)
        styles += "<text:list-style style:name=\"L" + std::to_string(k) +
                  "\"><text:list-level-style-image text:level=\"1\" xlink:href=\"" + *links[k - 1] + "\"" +
                  kLinkAttributes +
                  "><style:list-level-properties fo:width=\"3cm\" fo:height=\"3cm\"/></text:list-level-style-image>"
                  "</text:list-style>\n";
    // The callback ignores the link it is given and counts its calls instead: the first call
    // yields L1, the second L2, the third L3. This matches the styles because frames() goes
    // through the links in the same order. k is captured by reference, so it has to outlive the
    // call to frames().
    int k = 0;
    return flatDeck(
        "", "", styles, page(frames(t, [&k](const std::string&) {
            return "<draw:text-box><text:list text:style-name=\"L" + std::to_string(++k) +
                   "\"><text:list-item><text:p>item</text:p></text:list-item></text:list></draw:text-box>";
        })));
}

// ---- ODF package

// An embedded green picture (which must stay), a linked picture by absolute
// path, a shape filled from styles.xml by relative path, a page filled from
// the server, and an SVG picture of its own that links one from the server.
// A package's relative references start in the package as in a folder: one
// "../" more reaches the deck's folder.
std::string odfPackage(const Targets& t, const std::string& green)
{
    // Both XML parts declare the same namespaces and version, so the text is shared. It goes
    // inside the start tag of each root element.
    const char* ns = R"( xmlns:office="urn:oasis:names:tc:opendocument:xmlns:office:1.0"
 xmlns:style="urn:oasis:names:tc:opendocument:xmlns:style:1.0"
 xmlns:draw="urn:oasis:names:tc:opendocument:xmlns:drawing:1.0"
 xmlns:fo="urn:oasis:names:tc:opendocument:xmlns:xsl-fo-compatible:1.0"
 xmlns:presentation="urn:oasis:names:tc:opendocument:xmlns:presentation:1.0"
 xmlns:svg="urn:oasis:names:tc:opendocument:xmlns:svg-compatible:1.0"
 xmlns:xlink="http://www.w3.org/1999/xlink" office:version="1.3")";
    // The fill image "rel" gets "../" before "../markers/rel.jpg", which makes
    // "../../markers/rel.jpg". Seen from decks/package.odp taken as a folder, the first step
    // reaches decks and the second its parent, where markers lies.
    const std::string styles =
        std::string("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<office:document-styles") + ns +
        "><office:styles>"
        "<draw:fill-image draw:name=\"rel\" xlink:href=\"../" +
        t.relative + "\"" + kLinkAttributes + "/><draw:fill-image draw:name=\"remote\" xlink:href=\"" + t.remote +
        "\"" + kLinkAttributes + R"(/></office:styles>
<office:automatic-styles><style:page-layout style:name="PM1"><style:page-layout-properties fo:margin-top="0cm" fo:margin-bottom="0cm" fo:margin-left="0cm" fo:margin-right="0cm" fo:page-width="25.4cm" fo:page-height="19.05cm"/></style:page-layout></office:automatic-styles>
<office:master-styles><style:master-page style:name="Default" style:page-layout-name="PM1"/></office:master-styles></office:document-styles>)";
    // The fills "rel" and "remote" used here are defined in styles.xml, so these references cross
    // from one part to the other. The links of the package add up to 4: the absolute picture here,
    // the two fill images, and the one inside linking.svg. The reference to Pictures/green.jpg
    // stays within the package and is not one of them.
    const std::string content =
        std::string("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<office:document-content") + ns +
        R"(><office:automatic-styles>
<style:style style:name="bg" style:family="drawing-page"><style:drawing-page-properties draw:background-size="full" draw:fill="solid" draw:fill-color="#000000"/></style:style>
<style:style style:name="remote" style:family="drawing-page"><style:drawing-page-properties draw:background-size="full" draw:fill="bitmap" draw:fill-image-name="remote" style:repeat="stretch"/></style:style>
<style:style style:name="gr1" style:family="graphic"><style:graphic-properties draw:stroke="none" draw:fill="bitmap" draw:fill-image-name="rel" style:repeat="stretch"/></style:style>
</office:automatic-styles><office:body><office:presentation>
<draw:page draw:style-name="bg" draw:master-page-name="Default"><draw:frame svg:x="1cm" svg:y="4cm" svg:width="7cm" svg:height="7cm"><draw:image xlink:href="Pictures/green.jpg")" +
        kLinkAttributes +
        R"(/></draw:frame><draw:frame svg:x="9cm" svg:y="4cm" svg:width="7cm" svg:height="7cm"><draw:image xlink:href=")" +
        t.absolute + "\"" + kLinkAttributes + R"(/></draw:frame>
<draw:rect draw:style-name="gr1" svg:x="17cm" svg:y="4cm" svg:width="7cm" svg:height="7cm"/>
<draw:frame svg:x="1cm" svg:y="12cm" svg:width="5cm" svg:height="5cm"><draw:image xlink:href="Pictures/linking.svg")" +
        kLinkAttributes + R"(/></draw:frame></draw:page>
<draw:page draw:style-name="remote" draw:master-page-name="Default"/>
</office:presentation></office:body></office:document-content>)";
    // A picture of the package's own that links one from the server.
    const std::string svg =
        R"(<svg xmlns="http://www.w3.org/2000/svg" xmlns:xlink="http://www.w3.org/1999/xlink" width="64" height="64"><image xlink:href=")" +
        t.remote + R"(?svg" x="0" y="0" width="64" height="64"/></svg>)";
    // The manifest lists the two XML parts and both pictures with their media types. A part added
    // to the zip below needs an entry here too.
    const std::string manifest = R"(<?xml version="1.0" encoding="UTF-8"?>
<manifest:manifest xmlns:manifest="urn:oasis:names:tc:opendocument:xmlns:manifest:1.0" manifest:version="1.3">
 <manifest:file-entry manifest:full-path="/" manifest:media-type="application/vnd.oasis.opendocument.presentation"/>
 <manifest:file-entry manifest:full-path="content.xml" manifest:media-type="text/xml"/>
 <manifest:file-entry manifest:full-path="styles.xml" manifest:media-type="text/xml"/>
 <manifest:file-entry manifest:full-path="Pictures/green.jpg" manifest:media-type="image/jpeg"/>
 <manifest:file-entry manifest:full-path="Pictures/linking.svg" manifest:media-type="image/svg+xml"/>
</manifest:manifest>)";
    // The mimetype entry comes first because ODF expects it at the start of the package,
    // uncompressed, where the file type can be recognised without reading the zip directory.
    const Bytes zip = storedZip({{"mimetype", "application/vnd.oasis.opendocument.presentation"},
                                 {"content.xml", content},
                                 {"styles.xml", styles},
                                 {"Pictures/green.jpg", green},
                                 {"Pictures/linking.svg", svg},
                                 {"META-INF/manifest.xml", manifest}});
    // The zip holds zero bytes, so the string is built from a pair of iterators and not from a C
    // string, which would end at the first zero.
    return std::string(zip.begin(), zip.end());
}

// ---- OOXML package

const char* const kOoxmlNamespaces =
    R"( xmlns:a="http://schemas.openxmlformats.org/drawingml/2006/main" xmlns:r="http://schemas.openxmlformats.org/officeDocument/2006/relationships" xmlns:p="http://schemas.openxmlformats.org/presentationml/2006/main")";
// The short type names given to relationship() are added to this prefix, so "image" becomes
// ".../relationships/image". The trailing slash is needed for that.
const std::string kRelationship = "http://schemas.openxmlformats.org/officeDocument/2006/relationships/";

// `items` is the joined output of relationship() calls. The ids in it must be unique within one
// such part, but other parts may use the same ids again.
std::string relationships(const std::string& items)
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n<Relationships "
           "xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">" +
           items + "</Relationships>";
}

// With `external` the target is an address outside the package. Without it, the target is the path
// of another part, relative to the part that owns the relationships.
std::string relationship(const std::string& id, const std::string& type, const std::string& target,
                         bool external = false)
{
    return "<Relationship Id=\"" + id + "\" Type=\"" + kRelationship + type + "\" Target=\"" + target + "\"" +
           (external ? " TargetMode=\"External\"" : "") + "/>";
}

// A shape tree has to begin with the properties of its group, so the slides, the master and the
// layout all start with this text. It uses the shape id 1, which is why the shapes of the decks
// are numbered from 2.
const char* const kGroupHeader =
    R"(<p:nvGrpSpPr><p:cNvPr id="1" name=""/><p:cNvGrpSpPr/><p:nvPr/></p:nvGrpSpPr><p:grpSpPr/>)";

// r:link refers to a linked picture, where r:embed would name one stored in the package. The id is
// looked up in the relationships of the part holding the background, so the same function serves
// slides and the master.
std::string blipBackground(const std::string& id)
{
    return "<p:bg><p:bgPr><a:blipFill><a:blip r:link=\"" + id +
           "\"/><a:stretch><a:fillRect/></a:stretch></a:blipFill><a:effectLst/></p:bgPr></p:bg>";
}

// Positions and sizes are in EMU, 360000 to the centimetre. The pictures are 2500000 wide, so
// those at 300000, 3300000 and 6300000 leave gaps of 500000, and the last ends at 8800000 on a
// slide of 9144000.
std::string picture(int id, const std::string& relationshipId, long x)
{
    return "<p:pic><p:nvPicPr><p:cNvPr id=\"" + std::to_string(id) + "\" name=\"Picture " + std::to_string(id) +
           "\"/><p:cNvPicPr/><p:nvPr/></p:nvPicPr><p:blipFill><a:blip r:link=\"" + relationshipId +
           "\"/><a:stretch><a:fillRect/></a:stretch></p:blipFill><p:spPr><a:xfrm><a:off x=\"" + std::to_string(x) +
           "\" y=\"1600000\"/><a:ext cx=\"2500000\" cy=\"2500000\"/></a:xfrm><a:prstGeom prst=\"rect\"><a:avLst/>"
           "</a:prstGeom></p:spPr></p:pic>";
}

// One slide per entry of `slides` (its background and shapes, its own
// relationships after the layout's); the master's background and relationships.
struct OoxmlSlide {
    // Any of the three may be empty. Without a background of its own a slide shows the master's.
    // The ids in `relationships` must start at rId2, because ooxmlPackage() gives rId1 to the
    // layout.
    std::string background, shapes, relationships;
};

// The package has one master, one layout, one theme and the given slides. The loop writes the
// parts of each slide and at the same time collects what the shared parts must say about it. The
// shared parts are built after the loop. Relationships for the master must start at rId3, since
// the layout and the theme hold rId1 and rId2.
std::string ooxmlPackage(const std::vector<OoxmlSlide>& slides, const std::string& masterBackground,
                         const std::string& masterRelationships)
{
    // This is the master's background when the caller gives none. Slides without their own
    // background are then black and add nothing to the colour counts.
    const std::string black =
        R"(<p:bg><p:bgPr><a:solidFill><a:srgbClr val="000000"/></a:solidFill><a:effectLst/></p:bgPr></p:bg>)";
    // Each slide needs its own Override entry, so the element stays open here and is closed after
    // the loop.
    std::string types = R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>
<Types xmlns="http://schemas.openxmlformats.org/package/2006/content-types"><Default Extension="rels" ContentType="application/vnd.openxmlformats-package.relationships+xml"/><Default Extension="xml" ContentType="application/xml"/><Override PartName="/ppt/presentation.xml" ContentType="application/vnd.openxmlformats-officedocument.presentationml.presentation.main+xml"/><Override PartName="/ppt/slideMasters/slideMaster1.xml" ContentType="application/vnd.openxmlformats-officedocument.presentationml.slideMaster+xml"/><Override PartName="/ppt/slideLayouts/slideLayout1.xml" ContentType="application/vnd.openxmlformats-officedocument.presentationml.slideLayout+xml"/><Override PartName="/ppt/theme/theme1.xml" ContentType="application/vnd.openxmlformats-officedocument.theme+xml"/>)";
    std::string slideIds,
        presentationRelationships = relationship("rId1", "slideMaster", "slideMasters/slideMaster1.xml") +
                                    relationship("rId2", "theme", "theme/theme1.xml");
    std::vector<std::pair<std::string, std::string>> parts;
    for (size_t k = 1; k <= slides.size(); ++k) {
        const std::string n = std::to_string(k);
        types += "<Override PartName=\"/ppt/slides/slide" + n +
                 ".xml\" ContentType=\"application/vnd.openxmlformats-officedocument.presentationml.slide+xml\"/>";
        // The presentation's rId1 and rId2 are the master and the theme, so slide k gets rId(k +
        // 2). The first slide has the id 256, the lowest the format allows, and the relationship
        // rId3. The relationship added next has to use the same number.
        slideIds += "<p:sldId id=\"" + std::to_string(255 + k) + "\" r:id=\"rId" + std::to_string(k + 2) + "\"/>";
        presentationRelationships +=
            relationship("rId" + std::to_string(k + 2), "slide", "slides/slide" + n + ".xml");
        const OoxmlSlide& s = slides[k - 1];
        parts.push_back({"ppt/slides/slide" + n + ".xml",
                         std::string("<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n<p:sld") +
                             kOoxmlNamespaces + "><p:cSld>" + s.background + "<p:spTree>" + kGroupHeader +
                             s.shapes +
                             "</p:spTree></p:cSld><p:clrMapOvr><a:masterClrMapping/></p:clrMapOvr></p:sld>"});
        // "_rels/slideN.xml.rels" beside the slide is where the format looks for its
        // relationships. The layout is put first as rId1, and the links of the slide follow it.
        parts.push_back({"ppt/slides/_rels/slide" + n + ".xml.rels",
                         relationships(relationship("rId1", "slideLayout", "../slideLayouts/slideLayout1.xml") +
                                       s.relationships)});
    }
    types += "</Types>";
    const std::string theme = R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>
<a:theme xmlns:a="http://schemas.openxmlformats.org/drawingml/2006/main" name="T"><a:themeElements><a:clrScheme name="T"><a:dk1><a:srgbClr val="000000"/></a:dk1><a:lt1><a:srgbClr val="FFFFFF"/></a:lt1><a:dk2><a:srgbClr val="1F497D"/></a:dk2><a:lt2><a:srgbClr val="EEECE1"/></a:lt2><a:accent1><a:srgbClr val="4F81BD"/></a:accent1><a:accent2><a:srgbClr val="C0504D"/></a:accent2><a:accent3><a:srgbClr val="9BBB59"/></a:accent3><a:accent4><a:srgbClr val="8064A2"/></a:accent4><a:accent5><a:srgbClr val="4BACC6"/></a:accent5><a:accent6><a:srgbClr val="F79646"/></a:accent6><a:hlink><a:srgbClr val="0000FF"/></a:hlink><a:folHlink><a:srgbClr val="800080"/></a:folHlink></a:clrScheme><a:fontScheme name="T"><a:majorFont><a:latin typeface="DejaVu Sans"/><a:ea typeface=""/><a:cs typeface=""/></a:majorFont><a:minorFont><a:latin typeface="DejaVu Sans"/><a:ea typeface=""/><a:cs typeface=""/></a:minorFont></a:fontScheme><a:fmtScheme name="T"><a:fillStyleLst><a:solidFill><a:schemeClr val="phClr"/></a:solidFill><a:solidFill><a:schemeClr val="phClr"/></a:solidFill><a:solidFill><a:schemeClr val="phClr"/></a:solidFill></a:fillStyleLst><a:lnStyleLst><a:ln w="9525"><a:solidFill><a:schemeClr val="phClr"/></a:solidFill></a:ln><a:ln w="25400"><a:solidFill><a:schemeClr val="phClr"/></a:solidFill></a:ln><a:ln w="38100"><a:solidFill><a:schemeClr val="phClr"/></a:solidFill></a:ln></a:lnStyleLst><a:effectStyleLst><a:effectStyle><a:effectLst/></a:effectStyle><a:effectStyle><a:effectLst/></a:effectStyle><a:effectStyle><a:effectLst/></a:effectStyle></a:effectStyleLst><a:bgFillStyleLst><a:solidFill><a:schemeClr val="phClr"/></a:solidFill><a:solidFill><a:schemeClr val="phClr"/></a:solidFill><a:solidFill><a:schemeClr val="phClr"/></a:solidFill></a:bgFillStyleLst></a:fmtScheme></a:themeElements></a:theme>)";
    // This has to come after the loop, since the content types, the slide ids and the
    // presentation's relationships are complete only then. Inserting at the front puts
    // [Content_Types].xml first in the zip.
    parts.insert(
        parts.begin(),
        {{"[Content_Types].xml", types},
         {"_rels/.rels", relationships(relationship("rId1", "officeDocument", "ppt/presentation.xml"))},
         {"ppt/presentation.xml",
          std::string("<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n<p:presentation") +
              kOoxmlNamespaces +
              R"(><p:sldMasterIdLst><p:sldMasterId id="2147483648" r:id="rId1"/></p:sldMasterIdLst><p:sldIdLst>)" +
              slideIds +
              R"(</p:sldIdLst><p:sldSz cx="9144000" cy="6858000"/><p:notesSz cx="6858000" cy="9144000"/></p:presentation>)"},
         {"ppt/_rels/presentation.xml.rels", relationships(presentationRelationships)},
         {"ppt/slideMasters/slideMaster1.xml",
          std::string("<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n<p:sldMaster") +
              kOoxmlNamespaces + "><p:cSld>" + (masterBackground.empty() ? black : masterBackground) +
              "<p:spTree>" + kGroupHeader +
              R"(</p:spTree></p:cSld><p:clrMap bg1="lt1" tx1="dk1" bg2="lt2" tx2="dk2" accent1="accent1" accent2="accent2" accent3="accent3" accent4="accent4" accent5="accent5" accent6="accent6" hlink="hlink" folHlink="folHlink"/><p:sldLayoutIdLst><p:sldLayoutId id="2147483649" r:id="rId1"/></p:sldLayoutIdLst></p:sldMaster>)"},
         {"ppt/slideMasters/_rels/slideMaster1.xml.rels",
          relationships(relationship("rId1", "slideLayout", "../slideLayouts/slideLayout1.xml") +
                        relationship("rId2", "theme", "../theme/theme1.xml") + masterRelationships)},
         {"ppt/slideLayouts/slideLayout1.xml",
          std::string("<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n<p:sldLayout") +
              kOoxmlNamespaces + "><p:cSld><p:spTree>" + kGroupHeader +
              "</p:spTree></p:cSld><p:clrMapOvr><a:masterClrMapping/></p:clrMapOvr></p:sldLayout>"},
         {"ppt/slideLayouts/_rels/slideLayout1.xml.rels",
          relationships(relationship("rId1", "slideMaster", "../slideMasters/slideMaster1.xml"))},
         {"ppt/theme/theme1.xml", theme}});
    const Bytes zip = storedZip(parts);
    return std::string(zip.begin(), zip.end());
}

// Three linked pictures, and a shape whose click opens the server (a
// hyperlink relationship: taken out, not counted).
std::string ooxmlPictures(const Targets& t)
{
    // The click refers to rId5, whose target is the remote address with ".html" added. A request
    // for it would differ in the log from one for the picture.
    const std::string hyperlinked =
        R"(<p:sp><p:nvSpPr><p:cNvPr id="9" name="Link"><a:hlinkClick r:id="rId5"/></p:cNvPr><p:cNvSpPr/><p:nvPr/></p:nvSpPr><p:spPr><a:xfrm><a:off x="300000" y="4500000"/><a:ext cx="3000000" cy="500000"/></a:xfrm><a:prstGeom prst="rect"><a:avLst/></a:prstGeom></p:spPr></p:sp>)";
    // The ids pair the pictures with their links: picture 2 uses rId2, the absolute link, picture
    // 3 uses rId3, the relative one, and picture 4 uses rId4, the remote one. There are four
    // external relationships, but the expected count is 3 because the hyperlink is not counted.
    return ooxmlPackage(
        {{"", picture(2, "rId2", 300000) + picture(3, "rId3", 3300000) + picture(4, "rId4", 6300000) + hyperlinked,
          relationship("rId2", "image", t.absolute, true) + relationship("rId3", "image", t.relative, true) +
              relationship("rId4", "image", t.remote, true) +
              relationship("rId5", "hyperlink", t.remote + ".html", true)}},
        "", "");
}

// Slide backgrounds by each link, and a fourth one on the master, whose
// relationships link it too.
std::string ooxmlBackgrounds(const Targets& t)
{
    std::vector<OoxmlSlide> slides;
    // Each slide has a relationships part of its own, so all three can call their link rId2.
    for (const std::string* link : {&t.absolute, &t.relative, &t.remote})
        slides.push_back({blipBackground("rId2"), "", relationship("rId2", "image", *link, true)});
    // The first three slides cover the master's background with their own. This one has none, so
    // the master's linked picture shows here.
    slides.push_back({"", "", ""});
    // "?master" makes this address differ from that of the third slide, so that the two can be
    // told apart in the server's log. With the three slides the count is 4.
    return ooxmlPackage(slides, blipBackground("rId3"), relationship("rId3", "image", t.remote + "?master", true));
}

// A linked object by absolute path, a video by relative path and a sound
// from the server.
std::string ooxmlObjects(const Targets& t)
{
    const std::string frame =
        R"(<p:xfrm><a:off x="300000" y="1600000"/><a:ext cx="2500000" cy="2500000"/></p:xfrm>)";
    // The p:link child makes this a linked object, where p:embed would mean one stored in the
    // package. Its relationship rId2 holds the absolute path.
    const std::string object =
        R"(<p:graphicFrame><p:nvGraphicFramePr><p:cNvPr id="2" name="Object"/><p:cNvGraphicFramePr/><p:nvPr/></p:nvGraphicFramePr>)" +
        frame +
        R"(<a:graphic><a:graphicData uri="http://schemas.openxmlformats.org/presentationml/2006/ole"><p:oleObj name="Document" r:id="rId2" imgW="100" imgH="100" progId="Word.Document.12"><p:link updateAutomatic="1"/></p:oleObj></a:graphicData></a:graphic></p:graphicFrame>)";
    // The link is on the videoFile or audioFile element. The picture that stands for the media has
    // an empty a:blip, so it adds no link of its own to the count.
    auto media = [](int id, const char* element, const char* relationshipId, long x) {
        return "<p:pic><p:nvPicPr><p:cNvPr id=\"" + std::to_string(id) +
               "\" name=\"Media\"/><p:cNvPicPr/><p:nvPr><a:" + element + " r:link=\"" + relationshipId +
               "\"/></p:nvPr></p:nvPicPr><p:blipFill><a:blip/><a:stretch><a:fillRect/></a:stretch></p:blipFill><p:spPr>"
               "<a:xfrm><a:off x=\"" +
               std::to_string(x) +
               "\" y=\"1600000\"/><a:ext cx=\"2500000\" cy=\"2500000\"/></a:xfrm><a:prstGeom prst=\"rect\"><a:avLst/>"
               "</a:prstGeom></p:spPr></p:pic>";
    };
    return ooxmlPackage(
        {{"", object + media(3, "videoFile", "rId3", 3300000) + media(4, "audioFile", "rId4", 6300000),
          relationship("rId2", "oleObject", t.absolute, true) + relationship("rId3", "video", t.relative, true) +
              relationship("rId4", "audio", t.remote, true)}},
        "", "");
}

// ---- the run

struct Counted {
    int magenta = 0;  // the linked picture's
    int green = 0;    // an embedded picture's
};

// Pixels of the two pictures' colours in the slides of the movie.
Counted colourPixels(const std::string& movie, const std::string& folder)
{
    // Each slide is written to `folder` as slide1.jpg, slide2.jpg and so on, because the JPEG
    // reader takes a file. A later call with the same folder writes over these names.
    Counted count;
    int k = 0;
    for (const Bytes& jpeg : movieJpegs(movie)) {
        const std::string file = folder + "/slide" + std::to_string(++k) + ".jpg";
        ShowFolder::writeFile(file, jpeg);
        const JpegFile image = readJpegFile(file);
        for (int y = 0; y < image.height; y += 2)
            for (int x = 0; x < image.width; x += 2) {
                // Only every second pixel of every second row is read, a quarter of the picture. A
                // 7 cm frame on a 320 pixel wide slide is about 88 pixels wide and high, which
                // leaves some 1900 samples, far above the 100 the test asks for.
                const std::array<int, 3> rgb = image.pixel(x, y);
                // The comparison adds 1 or 0. The limits leave room for the losses of JPEG: pure
                // magenta is 255, 0, 255, but a decoded pixel may be a little off. White fails on
                // its green value and black on its red.
                count.magenta += rgb[0] > 200 && rgb[1] < 60 && rgb[2] > 200;
                count.green += rgb[0] < 60 && rgb[1] > 200 && rgb[2] < 60;
            }
    }
    return count;
}

// The table of kinds fills these members by position, so their order matters. The last two may be
// left out there, and then keep their defaults.
struct LinkKind {
    const char* name;  // also the deck's file name
    std::function<std::string(const Targets&)> deck;
    int links;              // the count --no-links gives
    bool shown;             // without --no-links, the linked picture is in the movie
    bool fetched;           // without --no-links, the server is asked
    bool embedded = false;  // an embedded picture, which shows either way
    // The office converts the deck for certain when it loads the links. Where
    // nothing of them can be seen (sounds, videos, fonts), it is not
    // converted with them.
    bool convertsWithLinks = true;
};

// One server, one pair of marker files and one watch serve all kinds of a test. Requests and opens
// are therefore compared with the state just before each run and not with zero.
class CliLinkKinds : public ::testing::Test {
protected:
    void SetUp() override
    {
        fs::create_directories(m_decks);
        fs::create_directories(m_markers);
        ShowFolder::writeFile(m_markers + "/abs.jpg", m_magenta);
        ShowFolder::writeFile(m_markers + "/rel.jpg", m_magenta);
        // A failure here or below ends SetUp() with a fatal failure, and the body of the test is
        // not run. Without a server or a working watch, "nothing was read" would prove nothing.
        ASSERT_GT(m_server.port(), 0);
        // The watch is set up after both marker files are written, because inotify can watch only
        // a path that exists.
        m_opens =
            std::make_unique<FileOpens>(std::vector<std::string>{m_markers + "/abs.jpg", m_markers + "/rel.jpg"});
        ASSERT_TRUE(m_opens->ok());
    }

    Targets targets(const std::string& kind) const
    {
        // "../markers/rel.jpg" is right only while the decks folder and the markers folder lie
        // side by side. The server path carries the name of the deck, such as /pictures.fodp.jpg,
        // so a request in the log tells which deck caused it.
        return {"file://" + m_markers + "/abs.jpg", "../markers/rel.jpg", m_server.url("/" + kind + ".jpg")};
    }

    // The deck is written once and converted first with --no-links, then without it if there is
    // something to see. A failed ASSERT leaves only this function, so the loop in the test still
    // goes on to the next kind.
    void check(const LinkKind& kind)
    {
        SCOPED_TRACE(kind.name);
        const std::string deck = m_decks + "/" + kind.name;
        // The temporary stream is destroyed at the end of the statement, which writes out and
        // closes the file before it is read back on the next line.
        std::ofstream(deck, std::ios::binary) << kind.deck(targets(kind.name));
        std::ifstream in(deck, std::ios::binary);
        const std::string before((std::istreambuf_iterator<char>(in)), {});
        // If the links of a kind show neither in the movie nor in the log, a run with them could
        // confirm nothing, so it is skipped.
        const bool seen = kind.shown || kind.fetched;
        for (const bool noLinks : {true, false}) {
            if (!noLinks && !seen)
                break;
            SCOPED_TRACE(noLinks ? "--no-links" : "with links");
            // The log holds the requests of earlier kinds and runs as well, so its present length
            // is the base for this run.
            const size_t requests = m_server.log().size();
            // The result is dropped on purpose: it clears what was recorded before, so that the
            // take() after the run gives the opens of this run alone.
            m_opens->take();
            // Both runs write the same show.swf, and the movie is read within the same pass of the
            // loop, before the next run replaces it.
            std::vector<std::string> args = {"convert", deck,      "-o",       m_cli.out() + "/show.swf",
                                             "--size",  "320x240", "--no-html"};
            if (noLinks)
                args.push_back("--no-links");
            const ProcessResult r = m_cli.run(args);
            // This is checked before the exit code, so it also covers runs that fail.
            EXPECT_TRUE(m_cli.tmpIsEmpty()) << "the copy without links was left behind";
            if (!noLinks && !kind.convertsWithLinks) {
                // The office may fail on what it loaded, or not: it asked the server either way.
                EXPECT_GT(m_server.log().size(), requests);
                // The movie may not exist in this case, so the checks on exit code, output and
                // pixels are passed over. The comparison of the deck after the loop still takes
                // place.
                continue;
            }
            // This one is fatal because the checks below read the movie.
            ASSERT_EQ(r.exitCode, 0) << r.err;
            const std::vector<std::string> log = m_server.log();
            const std::map<std::string, int> opened = m_opens->take();
            const Counted pixels = colourPixels(m_cli.out() + "/show.swf", m_cli.out());
            if (kind.embedded) {
                // It is checked in both runs: with --no-links it shows that the pictures of the
                // package stay when the links go.
                EXPECT_GT(pixels.green, 100) << "the embedded picture";
            }
            if (noLinks) {
                // The text before the number and the space after it pin the count exactly: "links:
                // 3 left out" is not found in "links: 13 left out".
                EXPECT_NE(r.out.find("links: " + std::to_string(kind.links) + " left out (--no-links)\n"),
                          std::string::npos)
                    << r.out;
                // The message is built only when the check fails. If the log has grown, it has a
                // last entry for back() to return.
                EXPECT_EQ(log.size(), requests) << "the server was asked: " << log.back();
                // opened.begin() is read only when the check fails, and then the map is not empty.
                // The check for two files below can fail on an empty map, so its message tests for
                // that first.
                EXPECT_TRUE(opened.empty()) << "opened: " << opened.begin()->first;
                EXPECT_EQ(pixels.magenta, 0);
            } else {
                // Without the option the links are loaded, so the output must not claim that any
                // were left out.
                EXPECT_EQ(r.out.find("left out"), std::string::npos) << r.out;
                if (kind.shown) {
                    EXPECT_GT(pixels.magenta, 100);
                    // The watch sees the office read the files, so its silence above means something.
                    EXPECT_EQ(opened.size(), 2u) << (opened.empty() ? "none" : opened.begin()->first);
                }
                if (kind.fetched) {
                    // One more request is enough. The office may ask for the same address several
                    // times, so no exact number is expected.
                    EXPECT_GT(log.size(), requests);
                }
            }
        }
        std::ifstream after(deck, std::ios::binary);
        // The bytes on disk are compared with those read before the first run, so --no-links must
        // do its work on a copy and leave the user's deck alone.
        EXPECT_EQ(std::string((std::istreambuf_iterator<char>(after)), {}), before) << "the deck was changed";
    }

    // The order of these members matters, since they are initialised from top to bottom: the two
    // folders are named by m_cli, and the server is given m_magenta.
    CliRun m_cli;
    const std::string m_decks = m_cli.file("decks");
    const std::string m_markers = m_cli.file("markers");
    // The two marker files and the server use the same picture, so one test for magenta covers all
    // three links of a deck.
    const Bytes m_magenta = makeSolidJpeg(64, 64, 255, 0, 255);
    RequestLogServer m_server{m_magenta, "image/jpeg"};
    // It is a pointer because the watch can be made only in SetUp(), after the files exist.
    std::unique_ptr<FileOpens> m_opens;
};

TEST_F(CliLinkKinds, EveryKindOfLinkIsLeftOutAndCounted)
{
    // The columns after the deck are the count, shown, fetched, embedded and convertsWithLinks.
    // The rows with shown and fetched both false are converted once, with --no-links. The linked
    // objects are fetched but not shown, and their conversion may fail, so only the request is
    // checked when they are loaded.
    const LinkKind kinds[] = {
        {"pictures.fodp", pictures, 3, true, true},
        {"shape-fills.fodp", shapeFills, 3, true, true},
        {"page-backgrounds.fodp", pageBackgrounds, 3, true, true},
        {"linked-objects.fodp", linkedObjects, 3, false, true, false, false},
        {"videos.fodp", videos, 3, false, false},
        {"sounds.fodp", transitionSounds, 3, false, false},
        {"fonts.fodp", fonts, 3, false, false},
        {"bullets.fodp", bullets, 3, false, false},
        {"package.odp",
         [](const Targets& t) {
             // Pure green passes the test for green in colourPixels() and fails the one for
             // magenta, so the embedded picture cannot be taken for a linked one.
             const Bytes g = makeSolidJpeg(64, 64, 0, 255, 0);
             return odfPackage(t, std::string(g.begin(), g.end()));
         },
         4, true, true, true},
        {"pictures.pptx", ooxmlPictures, 3, true, true},
        {"backgrounds.pptx", ooxmlBackgrounds, 4, true, true},
        {"objects.pptx", ooxmlObjects, 3, false, false},
    };
    for (const LinkKind& kind : kinds)
        check(kind);
}

// A binary deck is refused before the office starts; a password-protected
// one is said to be so, as without --no-links.
TEST(CliLinks, DecksWhoseLinksCannotBeTakenOutAreRefused)
{
    struct Case {
        std::string deck;
        const char* message;
        bool convertsWithLinks;
    };
    // The last member tells how the same deck fares without --no-links: the binary deck converts,
    // while the protected one fails either way and must give the same message about its password.
    const Case cases[] = {
        {testDeck("three_slides.ppt"), "is a PowerPoint 97-2003 deck, whose links --no-links cannot take out",
         true},
        {testDeckSource("protected.odp"), "A presentation protected by a password cannot be opened", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.deck);
        // Each case gets a CliRun of its own, so no movie or working file of the case before can
        // affect the checks.
        CliRun cli;
        const ProcessResult r = cli.run({"convert", c.deck, "-o", cli.out() + "/show.swf", "--no-links"});
        EXPECT_EQ(r.exitCode, 2);
        EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
        // This has to come before the plain run below, which writes to the same path.
        EXPECT_FALSE(fs::exists(cli.out() + "/show.swf"));
        EXPECT_TRUE(cli.tmpIsEmpty());
        const ProcessResult plain = cli.run({"convert", c.deck, "-o", cli.out() + "/show.swf"});
        // Only success or failure is compared, so the protected deck may fail with any exit code
        // other than 0.
        EXPECT_EQ(plain.exitCode == 0, c.convertsWithLinks) << plain.err;
    }
}

// The copy without links is a working file of the run: a run killed while
// its office has the copy open leaves it, and the next run removes it.
TEST(CliLinks, AKilledRunsCopyWithoutLinksGoesWithTheNextRun)
{
    CliRun cli;
    // These slides are for the second run, which is given the folder cli.images() in place of a
    // deck.
    cli.addSlides(2);
    // Records of its own: a run of another test is no next run of this one.
    cli.setEnv("XDG_CACHE_HOME=" + cli.file("cache"));
    const std::string deck = cli.file("long.fodp");
    // With 150 slides the export goes on long enough for the run to be caught and killed in the
    // middle of it.
    ASSERT_TRUE(writeLongDeck(deck, 150));
    // start() returns while the program is still running, which lets the loop below watch its
    // folder of temporary files.
    auto killed = cli.start({"convert", deck, "-o", cli.out() + "/killed.swf", "--jobs", "1", "--no-links"});
    // Killed once the slides are being made: the copy the office holds open
    // is there for certain then (a copy may come and go before).
    std::string copy;
    bool exporting = false;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(90);
    // Both conditions have to hold at the end of the same pass. `exporting` stays true once the
    // first slide was seen, but `copy` is looked up anew each time. The deadline keeps the test
    // from hanging if they never meet.
    while (!(exporting && !copy.empty()) && std::chrono::steady_clock::now() < deadline) {
        // Entries come and go while the program works. With an error code, a folder that cannot be
        // listed gives an empty loop and a vanished entry counts as not there, where the other
        // overloads would throw.
        std::error_code ec;
        // A path found in an earlier pass may have been removed since, so it must not carry over.
        copy.clear();
        for (const fs::directory_entry& e : fs::directory_iterator(cli.tmp(), ec)) {
            // The copy keeps the file name of the deck and lies in a folder of its own. It is the
            // folder that is remembered and later expected to be gone.
            if (fs::exists(e.path() / "long.fodp", ec))
                copy = e.path().string();
            // The first exported slide shows that the office has loaded the deck and is at work.
            // It is looked for in each entry, whether or not that entry holds the copy.
            if (fs::exists(e.path() / "ImageTemp" / "Slide1.jpg", ec))
                exporting = true;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    ASSERT_FALSE(copy.empty()) << "no copy of the deck in " << cli.tmp();
    // SIGKILL cannot be caught, so the program has no chance to remove its working files itself.
    ASSERT_EQ(kill(killed->pid(), SIGKILL), 0);
    // The next run must not start before the killed one has ended.
    ASSERT_TRUE(killed->wait(20000));
    // Without this check the last one would also pass if the copy had gone before the next run.
    EXPECT_TRUE(fs::exists(copy));

    // The same CliRun is used, so this run has the same temporary folder and the same cache folder
    // as the killed one. It converts no deck, so removing the leftover copy does not depend on
    // --no-links or on the deck being converted again.
    const ProcessResult next = cli.run({"convert", "--images", cli.images(), "-o", cli.out() + "/next.swf", "-q"});
    EXPECT_EQ(next.exitCode, 0) << next.err;
    EXPECT_FALSE(fs::exists(copy));
}

}  // namespace
