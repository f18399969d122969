/*
 * Runs a document through expat, turns a rule's verdicts on its elements into byte-range edits,
 * and splices those edits into the same bytes. The start handler asks the rule and notes the tag's
 * offset and length; the end handler completes the edit, because only there is it known where a
 * dropped element stops or whether a rewritten tag closed itself. Feed the whole document, take
 * the edits, then give the writer the same bytes from the beginning.
 */
#include "platform/xml_tag_edits.h"

#include <expat.h>

#include <algorithm>
#include <utility>

namespace {

constexpr const char* kXmlNamespace = "http://www.w3.org/XML/1998/namespace";

// Attribute values written back: everything that attribute-value
// normalisation would change is a character reference.
std::string escaped(const std::string& value)
{
    std::string out;
    out.reserve(value.size());
    for (const char c : value) {
        switch (c) {
        case '&':
            out += "&amp;";
            break;
        case '<':
            out += "&lt;";
            break;
        case '"':
            out += "&quot;";
            break;
        case '\t':
            out += "&#9;";
            break;
        case '\n':
            out += "&#10;";
            break;
        case '\r':
            out += "&#13;";
            break;
        default:
            out += c;
        }
    }
    return out;
}

}  // namespace

struct XmlTagEditFinder::State {
    XML_Parser parser = nullptr;
    bool started = false;
    XmlTagRule rule;
    std::string error;
    std::vector<XmlEdit> edits;
    // Namespace declarations of each open element, innermost last.
    std::vector<std::vector<std::pair<std::string, std::string>>> scopes;
    // A start tag rewritten without attributes: its element, to learn at its
    // end whether the tag closed itself.
    struct Rewritten {
        size_t depth;
        // Index into `edits`, not a pointer, since the vector may move as it grows.
        size_t edit;
        std::string name;
        std::vector<XmlAttribute> kept;
    };
    std::vector<Rewritten> rewritten;
    // The element being dropped and where its start tag began.
    size_t droppedDepth = 0;  // 0: none
    uint64_t droppedStart = 0, droppedStartLength = 0;

    std::string uriOf(const std::string& prefix) const
    {
        if (prefix == "xml")
            return kXmlNamespace;
        // Innermost scope first, so an inner declaration hides an outer one. An empty default
        // declaration is found like the rest and yields the empty name, which takes the default
        // namespace away again.
        for (auto scope = scopes.rbegin(); scope != scopes.rend(); ++scope)
            for (const auto& [p, uri] : *scope)
                if (p == prefix)
                    return uri;
        return {};
    }

    XmlName name(const std::string& qualified, bool attribute) const
    {
        XmlName n;
        n.qualified = qualified;
        const size_t colon = qualified.find(':');
        if (colon == std::string::npos) {
            // An unprefixed attribute is in no namespace; the default one covers elements alone.
            n.local = qualified;
            if (!attribute)
                n.uri = uriOf("");
        } else {
            n.local = qualified.substr(colon + 1);
            n.uri = uriOf(qualified.substr(0, colon));
        }
        return n;
    }

    // Keeps the first reason and aborts for good: XML_Parse then reports an error, and feed()
    // finds this reason already set.
    void fail(std::string why)
    {
        if (error.empty())
            error = std::move(why);
        XML_StopParser(parser, XML_FALSE);
    }

    static void start(void* data, const XML_Char* element, const XML_Char** attributes)
    {
        State& s = *static_cast<State*>(data);
        std::vector<std::pair<std::string, std::string>> scope;
        // Declarations are collected before names are resolved, because a tag's own xmlns
        // attributes apply to that tag too. The scope is pushed even when empty or inside a
        // dropped element: end() pops one per element, and the count of scopes is the depth.
        for (const XML_Char** a = attributes; *a; a += 2) {
            const std::string attribute = a[0];
            if (attribute == "xmlns")
                scope.emplace_back("", a[1]);
            else if (attribute.rfind("xmlns:", 0) == 0)
                scope.emplace_back(attribute.substr(6), a[1]);
        }
        s.scopes.push_back(std::move(scope));
        // Inside a dropped element the rule is not asked, so no edit can fall within the dropped
        // range.
        if (s.droppedDepth != 0)
            return;

        XmlElement e;
        e.name = s.name(element, false);
        for (const XML_Char** a = attributes; *a; a += 2)
            e.attributes.push_back({s.name(a[0], true), a[1]});
        XmlTagVerdict verdict = s.rule(e);
        const uint64_t offset = uint64_t(XML_GetCurrentByteIndex(s.parser));
        const uint64_t length = uint64_t(XML_GetCurrentByteCount(s.parser));
        if (verdict.dropElement) {
            s.droppedDepth = s.scopes.size();
            s.droppedStart = offset;
            s.droppedStartLength = length;
            return;
        }
        if (verdict.dropAttributes.empty())
            return;
        Rewritten r{s.scopes.size(), s.edits.size(), element, {}};
        for (size_t k = 0; k < e.attributes.size(); ++k)
            if (std::find(verdict.dropAttributes.begin(), verdict.dropAttributes.end(), k) ==
                verdict.dropAttributes.end())
                r.kept.push_back(std::move(e.attributes[k]));
        // The replacement waits for end(). The range is that of the start tag alone, so children
        // can have edits of their own.
        s.edits.push_back({offset, length, {}});
        s.rewritten.push_back(std::move(r));
    }

    static void end(void* data, const XML_Char*)
    {
        State& s = *static_cast<State*>(data);
        const size_t depth = s.scopes.size();
        s.scopes.pop_back();
        const uint64_t length = uint64_t(XML_GetCurrentByteCount(s.parser));
        // An element written as one empty-element tag ends with no bytes of its own.
        const bool closedItself = length == 0;
        if (s.droppedDepth == depth) {
            // A start tag at 3 of length 3, one byte of text and an end tag at 7 of length 4 give
            // end 11 and an edit of 8 bytes. An empty-element tag at 3 of length 4 gives end 7.
            const uint64_t end = closedItself ? s.droppedStart + s.droppedStartLength
                                              : uint64_t(XML_GetCurrentByteIndex(s.parser)) + length;
            s.edits.push_back({s.droppedStart, end - s.droppedStart, {}});
            s.droppedDepth = 0;
            return;
        }
        if (!s.rewritten.empty() && s.rewritten.back().depth == depth) {
            const Rewritten& r = s.rewritten.back();
            std::string tag = "<" + r.name;
            for (const XmlAttribute& a : r.kept)
                tag += " " + a.name.qualified + "=\"" + escaped(a.value) + "\"";
            tag += closedItself ? "/>" : ">";
            s.edits[r.edit].replacement = std::move(tag);
            s.rewritten.pop_back();
        }
    }

    static void doctype(void* data, const XML_Char*, const XML_Char*, const XML_Char*, int)
    {
        static_cast<State*>(data)->fail("a document type declaration");
    }
};

XmlTagEditFinder::XmlTagEditFinder(XmlTagRule rule) : m_state(std::make_unique<State>())
{
    // UTF-8 whatever the document says: a part in another encoding is refused.
    m_state->parser = XML_ParserCreate("UTF-8");
    m_state->rule = std::move(rule);
    XML_SetUserData(m_state->parser, m_state.get());
    XML_SetElementHandler(m_state->parser, &State::start, &State::end);
    XML_SetStartDoctypeDeclHandler(m_state->parser, &State::doctype);
}

XmlTagEditFinder::~XmlTagEditFinder()
{
    XML_ParserFree(m_state->parser);
}

// Pieces must come in document order, `last` with the final one, which makes the parser refuse a
// document that stops early. After a refusal further calls answer false without parsing.
bool XmlTagEditFinder::feed(const uint8_t* bytes, size_t size, bool last)
{
    if (!m_state->error.empty())
        return false;
    // The parser follows a byte order mark whatever it was told, and the
    // edits are written in UTF-8: a document in UTF-16 or UTF-32 is refused.
    if (!m_state->started && size > 0) {
        m_state->started = true;
        // UTF-16 markup without a byte order mark shows as a zero in its first two bytes: "<" is
        // 3C 00 or 00 3C. The first non-empty piece needs at least two bytes for this test; a
        // shorter one is refused.
        if (size < 2 || bytes[0] == 0 || bytes[1] == 0 || (bytes[0] == 0xFE && bytes[1] == 0xFF) ||
            (bytes[0] == 0xFF && bytes[1] == 0xFE)) {
            m_state->error = "not UTF-8";
            return false;
        }
    }
    // Pieces are small enough for the parser's int.
    if (XML_Parse(m_state->parser, reinterpret_cast<const char*>(bytes), int(size), last) != XML_STATUS_OK) {
        if (m_state->error.empty())
            m_state->error = std::string(XML_ErrorString(XML_GetErrorCode(m_state->parser))) + " at line " +
                             std::to_string(XML_GetCurrentLineNumber(m_state->parser));
        return false;
    }
    return true;
}

const std::string& XmlTagEditFinder::error() const
{
    return m_state->error;
}

// Call it after the last feed: an element still open has an edit without its replacement, and its
// end would look for that edit in a list already moved away.
std::vector<XmlEdit> XmlTagEditFinder::takeEdits()
{
    // A dropped element's edit is made at its end, after those of the
    // elements before it, but it starts where it starts.
    std::vector<XmlEdit> edits = std::move(m_state->edits);
    std::stable_sort(edits.begin(), edits.end(),
                     [](const XmlEdit& a, const XmlEdit& b) { return a.offset < b.offset; });
    return edits;
}

// m_next and m_offset live on between calls, so an edit may span pieces. With an edit of 8 bytes
// at 3 and pieces of 5, the first call copies 3 bytes and skips 2, the second skips all 5, and the
// third skips 1 and copies 4.
void XmlTagEditWriter::write(const uint8_t* bytes, size_t size, std::vector<uint8_t>& out)
{
    size_t i = 0;
    while (i < size) {
        if (m_next == m_edits.size()) {
            out.insert(out.end(), bytes + i, bytes + size);
            break;
        }
        const XmlEdit& e = m_edits[m_next];
        if (m_offset < e.offset) {
            const size_t copy = size_t(std::min<uint64_t>(e.offset - m_offset, size - i));
            out.insert(out.end(), bytes + i, bytes + i + copy);
            i += copy;
            m_offset += copy;
            continue;
        }
        // True at the edit's first byte alone; a later piece resumes past the offset and must not
        // insert the replacement again.
        if (m_offset == e.offset)
            out.insert(out.end(), e.replacement.begin(), e.replacement.end());
        const size_t skip = size_t(std::min<uint64_t>(e.offset + e.length - m_offset, size - i));
        i += skip;
        m_offset += skip;
        if (m_offset == e.offset + e.length)
            ++m_next;
    }
}
