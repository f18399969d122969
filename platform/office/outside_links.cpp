/*
 * Makes a copy of a deck in which references leading outside are gone, and counts what went. The
 * first bytes of the deck choose between copyPackage and copyFlat. Both work in two passes: the
 * rule from ruleFor judges the tags an XmlTagEditFinder reports, then an XmlTagEditWriter applies
 * the collected edits to the same bytes read again from the start. What a part reveals besides
 * edits travels through PartFindings, which the rule fills by reference. sharedLinkFreeDeck keeps
 * a process-wide table of copies under a mutex, so that callers with the same unchanged deck get
 * the same LinkFreeDeck.
 */
#include "platform/office/outside_links.h"

#include "platform/temp_files.h"
#include "platform/whole_file.h"
#include "platform/xml_tag_edits.h"
#include "platform/zip_entries.h"

#include <strings.h>
#include <sys/stat.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <system_error>
#include <unordered_set>
#include <vector>

namespace {

using Bytes = std::vector<uint8_t>;
constexpr size_t kPiece = 64 * 1024;

// Both counts are zero in a failure, even when references were already counted before it was met.
OutsideLinksOutcome failure(OutsideLinksFault fault, std::string detail)
{
    return {fault, std::move(detail), 0, 0};
}

bool startsWith(const std::string& s, const char* prefix)
{
    return s.rfind(prefix, 0) == 0;
}

bool endsWith(const std::string& s, const char* suffix)
{
    const size_t n = std::strlen(suffix);
    // The size test comes first: for a string shorter than the suffix, s.size() - n would wrap
    // around.
    return s.size() >= n && s.compare(s.size() - n, n, suffix) == 0;
}

// What the first bytes of a file say it is. A file that cannot be opened counts as other too.
enum class Layout { package, flat, other };

// UTF-8 and UTF-16 byte order marks, then blanks, then a tag: XML.
bool looksLikeXml(const uint8_t* b, size_t n)
{
    // A UTF-16 mark settles it alone: the characters after it take two bytes each, which the
    // byte-wise search for a tag below could not follow.
    if (n >= 2 && ((b[0] == 0xFE && b[1] == 0xFF) || (b[0] == 0xFF && b[1] == 0xFE)))
        return true;
    size_t k = n >= 3 && b[0] == 0xEF && b[1] == 0xBB && b[2] == 0xBF ? 3 : 0;
    while (k < n && (b[k] == ' ' || b[k] == '\t' || b[k] == '\r' || b[k] == '\n'))
        ++k;
    // Reaching n means that only blanks, or nothing, were seen. That is no XML here, so layoutOf
    // needs the tag within the bytes it has read.
    return k < n && b[k] == '<';
}

// An entry the office could read as XML: its first bytes as the parsers
// detect an encoding by them (byte order marks, UTF-16 and UTF-32 without
// one, EBCDIC), or, after blanks however many, a tag.
bool mayBeXml(const ZipEntry& entry)
{
    // Filled from the first piece only; being empty tells the callback that it stands at the start
    // of the entry.
    Bytes head;
    bool xml = false;
    (void)readZipEntryData(entry, [&](const uint8_t* b, size_t n) {
        size_t k = 0;
        if (head.empty()) {
            head.assign(b, b + std::min<size_t>(n, 4));
            static const uint8_t kMarks[][4] = {{0, 0, 0, '<'},
                                                {'<', 0, 0, 0},
                                                {0, 0, '<', 0},
                                                {0x4C, 0x6F, 0xA7, 0x94}};
            for (const auto& mark : kMarks)
                if (head.size() == 4 && std::equal(mark, mark + 4, head.begin()))
                    xml = true;
            if (head.size() >= 2 && ((head[0] == 0 && head[1] == '<') || (head[0] == '<' && head[1] == 0)))
                xml = true;
            if (xml || (n >= 2 && ((b[0] == 0xFE && b[1] == 0xFF) || (b[0] == 0xFF && b[1] == 0xFE)))) {
                xml = true;
                // The answer is known, so the rest of the entry need not be inflated.
                return false;
            }
            if (n >= 3 && b[0] == 0xEF && b[1] == 0xBB && b[2] == 0xBF)
                k = 3;
        }
        // k starts at 0 again in each later piece, so a run of blanks may stretch over several
        // pieces before the tag comes.
        while (k < n && (b[k] == ' ' || b[k] == '\t' || b[k] == '\r' || b[k] == '\n'))
            ++k;
        if (k == n)
            return true;  // blanks so far: read on
        xml = b[k] == '<';
        return false;
    });
    return xml;
}

Layout layoutOf(const std::string& path)
{
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (!f)
        return Layout::other;
    uint8_t head[512];
    const size_t n = std::fread(head, 1, sizeof head, f);
    std::fclose(f);
    // The signature of a ZIP local file header. An archive without entries has none and so counts
    // as other.
    if (n >= 4 && head[0] == 'P' && head[1] == 'K' && head[2] == 3 && head[3] == 4)
        return Layout::package;
    return looksLikeXml(head, n) ? Layout::flat : Layout::other;
}

// A path inside the package with "." and ".." worked out; nothing when it
// climbs above the package's root.
std::optional<std::string> normalised(const std::string& path)
{
    std::vector<std::string> parts;
    size_t from = 0;
    // The bound is inclusive so that the last part is taken as well. A path that is empty or ends
    // in a slash yields an empty part there, which is dropped like those of a leading or doubled
    // slash: "/ppt//media/" becomes "ppt/media".
    while (from <= path.size()) {
        size_t to = path.find('/', from);
        if (to == std::string::npos)
            to = path.size();
        const std::string part = path.substr(from, to - from);
        if (part == "..") {
            // Refused at the first step above the root, even if later parts would lead back in:
            // "a/../../b" fails at its second "..", while "a/../b" gives "b".
            if (parts.empty())
                return std::nullopt;
            parts.pop_back();
        } else if (!part.empty() && part != ".") {
            parts.push_back(part);
        }
        from = to + 1;
    }
    std::string out;
    for (const std::string& part : parts)
        out += (out.empty() ? "" : "/") + part;
    return out;
}

// Decodes one level only: "%20" becomes a blank, "%2541" becomes "%41". A broken escape gives
// nothing, which the callers take as a reference that leaves the document.
std::optional<std::string> percentDecoded(const std::string& text)
{
    std::string out;
    for (size_t k = 0; k < text.size(); ++k) {
        if (text[k] != '%') {
            out += text[k];
            continue;
        }
        // Both digits must exist: in "%4" k + 2 equals the size and the text is refused. The casts
        // keep bytes above 0x7F from reaching isxdigit as negative values, for which it is
        // undefined.
        if (k + 2 >= text.size() || !std::isxdigit(uint8_t(text[k + 1])) || !std::isxdigit(uint8_t(text[k + 2])))
            return std::nullopt;
        out += char(std::stoi(text.substr(k + 1, 2), nullptr, 16));
        k += 2;
    }
    return out;
}

// No scheme, drive, back slash, control character or blank at either end:
// something an office could take for a place outside.
bool plainPath(const std::string& text)
{
    // Refusing the empty text here also lets callers use front() once this has passed.
    if (text.empty() || text.front() == ' ' || text.back() == ' ')
        return false;
    // Without the cast, the bytes of UTF-8 letters would be negative where char is signed and
    // would pass for control characters.
    for (const char c : text)
        if (c == ':' || c == '\\' || uint8_t(c) < 0x20 || c == 0x7F)
            return false;
    return true;
}

// The entries of a package and the folders they lie in, by normalised name.
using PackageNames = std::unordered_set<std::string>;

PackageNames packageNames(const std::vector<ZipEntry>& entries)
{
    PackageNames names;
    for (const ZipEntry& e : entries) {
        // An entry whose name climbs above the root is left out, so no reference can match it.
        const std::optional<std::string> name = normalised(e.name);
        if (!name)
            continue;
        // Adds the folders above the entry: "ppt/media/a.png" yields "ppt" and "ppt/media" before
        // the name itself. A reference may name a folder, as ODF does for an embedded object
        // ("./Object 1").
        for (size_t slash = name->find('/'); slash != std::string::npos; slash = name->find('/', slash + 1))
            names.insert(name->substr(0, slash));
        names.insert(*name);
    }
    return names;
}

struct Part {
    // Ends in a slash unless empty, so a reference can be appended to it directly.
    std::string folder;                   // the part's folder in the package, "" at the root
    const PackageNames* names = nullptr;  // null: a flat file, which has no package
};

// A reference that stays in the document: a fragment of it, or (in a
// package) a name of one of its entries, from the part's folder or the root.
bool staysInside(const std::string& ref, const Part& part)
{
    // An empty reference names nothing that could be loaded.
    if (ref.empty())
        return true;
    // The bytes themselves, as SVG pictures carry theirs.
    if (ref.size() > 5 && strncasecmp(ref.c_str(), "data:", 5) == 0)
        return true;
    // The fragment is judged after decoding, so that an escaped ".." is seen as well. The search
    // for ".." is needed besides normalised: "#a/../b" never climbs above the root and would
    // otherwise pass.
    if (ref.front() == '#') {
        const std::optional<std::string> rest = percentDecoded(ref.substr(1));
        return rest && (rest->empty() || (plainPath(*rest) && rest->front() != '/' && normalised(*rest) &&
                                          rest->find("..") == std::string::npos));
    }
    if (!part.names || !plainPath(ref) || ref.front() == '/')
        return false;
    // The same tests again on the decoded text, since an escape can hide what they look for:
    // "%2Fa" passes the first round and turns into "/a" here.
    const std::optional<std::string> decoded = percentDecoded(ref);
    if (!decoded || !plainPath(*decoded) || decoded->front() == '/')
        return false;
    // The part's own folder goes first, then the root: in "Object 1/content.xml", "Pictures/a.png"
    // is looked up as "Object 1/Pictures/a.png" and then as "Pictures/a.png". A path that stays in
    // the package but names no entry counts as outside.
    for (const std::string& base : {part.folder, std::string()}) {
        const std::optional<std::string> name = normalised(base + *decoded);
        if (!name)
            return false;
        if (part.names->count(*name))
            return true;
    }
    return false;
}

// An OOXML relationship's target inside the package, from the folder of the
// part whose relationships these are.
bool targetInside(const std::string& target, const std::string& relationshipsPart)
{
    // Unlike staysInside, this asks only whether the path stays below the root, not whether an
    // entry of that name exists.
    const std::optional<std::string> decoded = percentDecoded(target);
    // Two leading slashes introduce a host name in a URI reference, whereas a single one means the
    // package's root and is allowed.
    if (!plainPath(target) || !decoded || !plainPath(*decoded) || startsWith(*decoded, "//"))
        return false;
    // "dir/_rels/name.rels" holds the relationships of "dir/name".
    std::string folder = relationshipsPart;
    const size_t rels = folder.rfind("_rels/");
    folder = rels == std::string::npos ? std::string() : folder.substr(0, rels);
    // For "ppt/slides/_rels/slide1.xml.rels" the folder is "ppt/slides/", so "../media/a.png"
    // gives "ppt/media/a.png" and stays, while "../../../a.png" climbs above the root and goes.
    return normalised(decoded->front() == '/' ? *decoded : folder + *decoded).has_value();
}

// Hyperlinks: followed on a click, never when the deck is drawn.
bool isHyperlink(const std::string& element)
{
    // Local names, matched whatever their namespace. The rule spares only the href of these
    // elements; a src on one of them is still checked.
    static const std::unordered_set<std::string> kinds = {
        "a", "area-rectangle", "area-circle", "area-polygon", "event-listener", "form", "button"};
    return kinds.count(element) != 0;
}

// Where a namespace matters, names are compared by its URI, because a file may bind any prefix to
// it.
const char* const kXmlNamespace = "http://www.w3.org/XML/1998/namespace";
const char* const kOfficeNamespace = "urn:oasis:names:tc:opendocument:xmlns:office:1.0";
const char* const kManifestNamespace = "urn:oasis:names:tc:opendocument:xmlns:manifest:1.0";
// OOXML's relationship ids, transitional and strict.
const char* const kRelationshipNamespaces[] = {
    "http://schemas.openxmlformats.org/officeDocument/2006/relationships",
    "http://purl.oclc.org/ooxml/officeDocument/relationships"};

// What the rule learns about one part. Use a fresh object for each part: the root is set only
// while it is empty, so a reused one would keep the root of an earlier part.
struct PartFindings {
    int linksLeftOut = 0;
    bool encrypted = false;
    XmlName root;  // the document element
    // OOXML: the ids of the hyperlinks to outside the package that go (in
    // a part's relationships), and the ids clicks on shapes and text follow.
    std::vector<std::string> hyperlinksDropped;
    // One item per click, duplicates included, because the clicks are what gets counted, not the
    // ids.
    std::vector<std::string> clicked;
};

bool isRelationshipId(const XmlName& name)
{
    // The namespace tells a relationship id from an element's own plain "id" attribute.
    return name.local == "id" && std::any_of(std::begin(kRelationshipNamespaces), std::end(kRelationshipNamespaces),
                                             [&](const char* uri) { return name.uri == uri; });
}

// "dir/_rels/name.rels" holds the relationships of "dir/name".
std::string partOfRelationships(const std::string& relationshipsPart)
{
    // "ppt/slides/_rels/slide1.xml.rels" gives "ppt/slides/slide1.xml", and the package's own
    // "_rels/.rels" gives "". Once both tests have passed, the name after the folder holds at
    // least ".rels", so cutting five characters off cannot wrap around.
    const size_t rels = relationshipsPart.rfind("_rels/");
    if (rels == std::string::npos || !endsWith(relationshipsPart, ".rels"))
        return {};
    const std::string name = relationshipsPart.substr(rels + 6);
    return relationshipsPart.substr(0, rels) + name.substr(0, name.size() - 5);
}

// The returned rule refers to part and findings, so both must outlive the finder that holds it.
// partName is captured by value, since callers pass temporaries.
XmlTagRule ruleFor(const Part& part, const std::string& partName, PartFindings& findings)
{
    return [&part, partName, &findings](const XmlElement& e) {
        XmlTagVerdict verdict;
        // Tags arrive in document order, so the first one seen is the document element.
        if (findings.root.qualified.empty())
            findings.root = e.name;
        if (e.name.local == "encryption-data" && e.name.uri == kManifestNamespace)
            findings.encrypted = true;
        if (e.name.local == "Relationship") {
            std::string target, mode, type;
            bool hasMode = false;
            for (const XmlAttribute& a : e.attributes) {
                if (a.name.local == "Target")
                    target = a.value;
                else if (a.name.local == "Type")
                    type = a.value;
                else if (a.name.local == "TargetMode") {
                    hasMode = true;
                    mode = a.value;
                }
            }
            // A relationship without a TargetMode is internal by the OOXML standard, so only a
            // mode that is present can condemn it. One without a Target goes as well, because
            // targetInside refuses the empty text.
            if ((hasMode && mode != "Internal") || !targetInside(target, partName)) {
                verdict.dropElement = true;
                // Testing only the end of the type covers the transitional and the strict form of
                // its URI.
                if (!endsWith(type, "/hyperlink"))
                    ++findings.linksLeftOut;
                else
                    for (const XmlAttribute& a : e.attributes)
                        if (a.name.local == "Id")
                            findings.hyperlinksDropped.push_back(a.value);
            }
            return verdict;
        }
        // The address itself stands in the relationships part, so the rule can only note the id
        // here; copyPackage later compares it with the ids dropped there. A click without an id
        // has no relationship to lose.
        if (e.name.local == "hlinkClick") {
            std::string id, action;
            for (const XmlAttribute& a : e.attributes) {
                if (isRelationshipId(a.name))
                    id = a.value;
                else if (a.name.local == "action")
                    action = a.value;
            }
            // A program to start is no address.
            if (!id.empty() && !startsWith(action, "ppaction://program"))
                findings.clicked.push_back(id);
        }
        for (size_t k = 0; k < e.attributes.size(); ++k) {
            const XmlAttribute& a = e.attributes[k];
            // Namespace declarations stay, whatever their prefix is called.
            if (startsWith(a.name.qualified, "xmlns"))
                continue;
            // A base would move where the references that stay point.
            if (a.name.local == "base" && a.name.uri == kXmlNamespace) {
                // Dropped but not counted, as a base only changes how other references are
                // resolved.
                verdict.dropAttributes.push_back(k);
                continue;
            }
            // Apart from the hyperlink exception the element plays no part, and the attribute's
            // prefix is ignored, so "xlink:href" and a bare "href" are treated alike. Only the
            // attribute is removed; the element and its content stay.
            const bool reference = (a.name.local == "href" && !isHyperlink(e.name.local)) ||
                                   a.name.local == "src" || a.name.local == "image-data";
            if (reference && !staysInside(a.value, part)) {
                verdict.dropAttributes.push_back(k);
                ++findings.linksLeftOut;
            }
        }
        return verdict;
    };
}

// ---- writing the copy

bool writeFile(const std::string& path, const uint8_t* bytes, size_t size, std::string& error)
{
    // The "x" makes fopen fail when the file already exists, so nothing is ever overwritten.
    std::FILE* f = std::fopen(path.c_str(), "wbx");
    if (!f) {
        error = path + ": " + std::strerror(errno);
        return false;
    }
    const bool written = std::fwrite(bytes, 1, size, f) == size;
    // Saved now because fclose may change errno before the message is put together.
    const int writeErrno = errno;
    // fclose stands first so that the file is closed even after a failed write. Its own result
    // matters too: buffered bytes may reach the disk only then.
    if (std::fclose(f) != 0 || !written) {
        error = path + ": " + std::strerror(written ? errno : writeErrno);
        return false;
    }
    return true;
}

// Works on the whole package in memory. Entries that need no edit are moved over as they were
// read; only those with edits are inflated again, changed and compressed anew.
OutsideLinksOutcome copyPackage(const std::string& deck, const std::string& copy)
{
    Bytes package;
    if (!readWholeFile(deck, package))
        return failure(OutsideLinksFault::damaged, deck + " cannot be read");
    std::string error;
    std::optional<std::vector<ZipEntry>> entries = readZipEntries(package, error);
    package = Bytes();
    if (!entries)
        return failure(OutsideLinksFault::damaged, deck + ": " + error);
    const PackageNames names = packageNames(*entries);
    // Only the packages whose references are known: ODF (and its forerunner)
    // by its mimetype or manifest, OOXML by its content types.
    if (!names.count("mimetype") && !names.count("META-INF/manifest.xml") && !names.count("[Content_Types].xml"))
        return failure(OutsideLinksFault::otherKind, deck + " is neither an ODF nor an OOXML package");

    OutsideLinksOutcome outcome;
    // The web addresses the copy's slides lose, counted by the clicks that
    // lead to them: by slide, the ids clicked and the ids dropped.
    std::map<std::string, std::vector<std::string>> clickedOnSlide, droppedOfPart;
    // The manifest first: an encrypted package is refused before its parts
    // are read. The copy keeps the order ("mimetype" must stay first).
    std::vector<size_t> order;
    // With "mimetype", "content.xml" and "META-INF/manifest.xml" the order is 2, 0, 1. Results are
    // stored by index, not by turn, so the copy still lists them as 0, 1, 2.
    for (size_t k = 0; k < entries->size(); ++k)
        order.insert((*entries)[k].name == "META-INF/manifest.xml" ? order.begin() : order.end(), k);
    std::vector<ZipEntry> written(entries->size());
    for (const size_t index : order) {
        ZipEntry& entry = (*entries)[index];
        // Folders and empty parts (an office writes some) hold no reference.
        if (entry.size == 0) {
            written[index] = std::move(entry);
            continue;
        }
        // A part with one of these names is parsed whatever its first bytes look like, so one that
        // is malformed fails the copy. Any other entry is parsed only if its start could be XML.
        const bool xmlName = endsWith(entry.name, ".xml") || endsWith(entry.name, ".rels") ||
                             endsWith(entry.name, ".vml") || endsWith(entry.name, ".svg");
        if (!xmlName && !mayBeXml(entry)) {
            written[index] = std::move(entry);
            continue;
        }
        Part part;
        const std::optional<std::string> name = normalised(entry.name);
        // "ppt/slides/slide1.xml" gives "ppt/slides/". A part at the root, or one whose name
        // climbs out of the package, keeps the empty folder.
        if (name && name->find('/') != std::string::npos)
            part.folder = name->substr(0, name->rfind('/') + 1);
        part.names = &names;
        PartFindings findings;
        XmlTagEditFinder finder(ruleFor(part, name.value_or(entry.name), findings));
        const bool read =
            readZipEntryData(entry, [&](const uint8_t* b, size_t n) { return finder.feed(b, n, false); });
        // The last feed carries no bytes and tells the finder that the input has ended. An empty
        // error text means that the finder had no complaint and the reading itself failed.
        if (!read || !finder.feed(nullptr, 0, true))
            return failure(OutsideLinksFault::damaged,
                           entry.name + ": " + (finder.error().empty() ? "cannot be inflated" : finder.error()));
        if (findings.encrypted)
            return failure(OutsideLinksFault::encrypted, deck + " has encrypted parts");
        std::vector<XmlEdit> edits = finder.takeEdits();
        outcome.linksLeftOut += findings.linksLeftOut;
        const std::string partName = name.value_or(entry.name);
        // Only clicks on slides are counted, not those in parts with another root, such as masters
        // or layouts. The key is the normalised name, the form partOfRelationships yields below,
        // so the two maps can be matched.
        if (findings.root.local == "sld" && !findings.clicked.empty())
            clickedOnSlide[partName] = std::move(findings.clicked);
        if (!findings.hyperlinksDropped.empty())
            droppedOfPart[partOfRelationships(partName)] = std::move(findings.hyperlinksDropped);
        if (edits.empty()) {
            written[index] = std::move(entry);
            continue;
        }
        XmlTagEditWriter editor(std::move(edits));
        ZipEntryWriter rewritten(entry);
        Bytes piece;
        // A second inflation from the start: the edits were complete only once the finder had seen
        // the whole part.
        if (!readZipEntryData(entry, [&](const uint8_t* b, size_t n) {
                piece.clear();
                editor.write(b, n, piece);
                rewritten.add(piece.data(), piece.size());
                return true;
            }))
            return failure(OutsideLinksFault::damaged, entry.name + " cannot be inflated");
        std::optional<ZipEntry> done = rewritten.finish();
        if (!done)
            return failure(OutsideLinksFault::unwritable, entry.name + " cannot be compressed again");
        // Frees the old data at once, so that old and new versions of the parts do not pile up in
        // memory.
        entry = ZipEntry();
        written[index] = std::move(*done);
    }
    // Matched only after the loop, since a slide may come before or after its relationships in the
    // package. Clicks on rId2, rId2 and rId5 with only rId2 dropped add 2.
    for (const auto& [slide, clicked] : clickedOnSlide) {
        const auto dropped = droppedOfPart.find(slide);
        if (dropped != droppedOfPart.end())
            for (const std::string& id : clicked)
                outcome.addressesLeftOut +=
                    std::find(dropped->second.begin(), dropped->second.end(), id) != dropped->second.end();
    }
    // Summed in 64 bits so that the total cannot wrap before it is compared. Names count twice
    // because a ZIP file holds each in its local header and in the central directory.
    uint64_t total = 0;
    for (const ZipEntry& e : written)
        total += e.stored.size() + 2 * e.name.size() + 76;
    // Sizes and offsets in a plain ZIP file are 32-bit fields.
    if (total >= 0xFFFFFFFFu)
        return failure(OutsideLinksFault::unwritable, "the copy would need ZIP64");
    const Bytes out = writeZipPackage(written);
    if (!writeFile(copy, out.data(), out.size(), error))
        return failure(OutsideLinksFault::unwritable, error);
    return outcome;
}

// Streams the file twice instead of holding it in memory. The first pass must succeed and show the
// right root before the copy is created, so a refused deck leaves no file behind.
OutsideLinksOutcome copyFlat(const std::string& deck, const std::string& copy)
{
    const Part part;  // no package: every reference but a fragment leaves the file
    PartFindings findings;
    std::vector<XmlEdit> edits;
    {
        std::unique_ptr<std::FILE, int (*)(std::FILE*)> in(std::fopen(deck.c_str(), "rb"), &std::fclose);
        if (!in)
            return failure(OutsideLinksFault::damaged, deck + ": " + std::strerror(errno));
        XmlTagEditFinder finder(ruleFor(part, "", findings));
        Bytes piece(kPiece);
        size_t n = 0;
        while ((n = std::fread(piece.data(), 1, piece.size(), in.get())) > 0)
            if (!finder.feed(piece.data(), n, false))
                break;
        // fread returns 0 at the end of the file and on an error alike; only ferror tells them
        // apart.
        if (std::ferror(in.get()))
            return failure(OutsideLinksFault::damaged, deck + " cannot be read");
        // The error is tested first, so that a finder that has already failed is not fed again.
        if (!finder.error().empty() || !finder.feed(nullptr, 0, true))
            return failure(OutsideLinksFault::damaged, deck + ": " + finder.error());
        edits = finder.takeEdits();
    }
    // A flat file is an ODF document, whose references are known, or nothing.
    if (findings.root.local != "document" || findings.root.uri != kOfficeNamespace)
        return failure(OutsideLinksFault::otherKind, deck + " is an XML file but no flat ODF document");
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> in(std::fopen(deck.c_str(), "rb"), &std::fclose);
    // Opened only if the deck could be opened again, so one null test covers both files and errno
    // belongs to the one that failed.
    std::FILE* out = in ? std::fopen(copy.c_str(), "wbx") : nullptr;
    if (!out)
        return failure(OutsideLinksFault::unwritable, copy + ": " + std::strerror(errno));
    XmlTagEditWriter editor(std::move(edits));
    Bytes piece(kPiece), edited;
    size_t n = 0;
    bool ok = true;
    // ok is tested before reading, so a failed write ends the loop at once.
    while (ok && (n = std::fread(piece.data(), 1, piece.size(), in.get())) > 0) {
        edited.clear();
        editor.write(piece.data(), n, edited);
        ok = std::fwrite(edited.data(), 1, edited.size(), out) == edited.size();
    }
    const int writeErrno = errno;
    if (std::fclose(out) != 0 || !ok || std::ferror(in.get()))
        return failure(OutsideLinksFault::unwritable, copy + ": " + std::strerror(ok ? errno : writeErrno));
    // The address count is 0 because the rule leaves ODF hyperlinks in place.
    return {OutsideLinksFault::none, {}, findings.linksLeftOut, 0};
}

}  // namespace

bool deckLinksCanBeRemoved(const std::string& path)
{
    // Judged by the first bytes alone: a ZIP file that is no deck passes here and is refused only
    // by copyPackage.
    return layoutOf(path) != Layout::other;
}

OutsideLinksOutcome copyDeckWithoutOutsideLinks(const std::string& deck, const std::string& copy)
{
    switch (layoutOf(deck)) {
    case Layout::package:
        return copyPackage(deck, copy);
    case Layout::flat:
        return copyFlat(deck, copy);
    case Layout::other:
        break;
    }
    return failure(OutsideLinksFault::otherKind, deck + " is neither a ZIP package nor an XML file");
}

LinkFreeDeck::~LinkFreeDeck()
{
    // Empty when make was never called or could not create its folder.
    if (m_folder.empty())
        return;
    // With an error code remove_all reports a failure instead of throwing, which a destructor must
    // not do.
    std::error_code ec;
    std::filesystem::remove_all(m_folder, ec);
    forgetTempPath(m_folder);
}

OutsideLinksOutcome LinkFreeDeck::make(const std::string& deck)
{
    // A further call reuses the folder. As an existing file is never overwritten, a second deck
    // with the same file name ends as unwritable.
    if (m_folder.empty()) {
        m_folder = createTempFolder(tempRoot(), "slidora-");
        if (m_folder.empty())
            return failure(OutsideLinksFault::unwritable,
                           "cannot create a temporary folder: " + std::string(std::strerror(errno)));
    }
    const std::string name = std::filesystem::path(deck).filename().string();
    // The file name is empty when the path ends in a slash.
    m_path = m_folder + "/" + (name.empty() ? "deck" : name);
    const OutsideLinksOutcome outcome = copyDeckWithoutOutsideLinks(deck, m_path);
    // Kept in the object so that later holders of a shared copy can be told the same counts.
    m_linksLeftOut = outcome.linksLeftOut;
    m_addressesLeftOut = outcome.addressesLeftOut;
    return outcome;
}

std::shared_ptr<const LinkFreeDeck> sharedLinkFreeDeck(const std::string& deck, OutsideLinksOutcome& outcome)
{
    struct stat info {};
    // Device, inode, size and modification time go into the key with the path, so a deck that is
    // edited or replaced gets a new key and thus a new copy.
    if (stat(deck.c_str(), &info) != 0) {
        outcome = failure(OutsideLinksFault::damaged, deck + ": " + std::strerror(errno));
        return nullptr;
    }
    // The same file, unchanged since its copy was made.
    const std::string key = deck + '\0' + std::to_string(info.st_dev) + ':' + std::to_string(info.st_ino) + ':' +
                            std::to_string(info.st_size) + ':' + std::to_string(info.st_mtim.tv_sec) + '.' +
                            std::to_string(info.st_mtim.tv_nsec);
    static std::mutex mutex;
    // Weak pointers, so the table keeps no copy alive: the folder is removed when the last holder
    // lets go.
    static std::map<std::string, std::weak_ptr<const LinkFreeDeck>> copies;
    // Held while the copy is made: the offices that start together wait for one copy.
    const std::lock_guard<std::mutex> lock(mutex);
    // Clears the entries of copies that are gone; otherwise each changed deck would leave a key
    // behind.
    for (auto it = copies.begin(); it != copies.end();)
        it = it->second.expired() ? copies.erase(it) : std::next(it);
    // The lookup adds an empty entry for a new key. If the copy then fails, that entry counts as
    // expired and the next call removes it.
    if (std::shared_ptr<const LinkFreeDeck> shared = copies[key].lock()) {
        outcome = {OutsideLinksFault::none, {}, shared->linksLeftOut(), shared->addressesLeftOut()};
        return shared;
    }
    auto made = std::make_shared<LinkFreeDeck>();
    outcome = made->make(deck);
    // On failure the new object is destroyed here and takes its folder with it. Nothing is
    // recorded, so the next call tries again.
    if (!outcome.ok())
        return nullptr;
    copies[key] = made;
    return made;
}
