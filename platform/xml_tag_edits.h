// Edits to the start tags of an XML document, decided element by element by
// a rule and applied to the document's own bytes: what no rule touches stays
// byte for byte. The document is read in pieces, twice: once to find the
// edits, once to write them.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

struct XmlName {
    std::string qualified;  // as written, with its prefix
    std::string uri;        // its namespace; empty for none
    std::string local;
};

struct XmlAttribute {
    XmlName name;
    std::string value;  // with its references resolved
};

struct XmlElement {
    XmlName name;
    std::vector<XmlAttribute> attributes;
};

// What becomes of one element: dropped whole (with what it holds), or kept
// without some of its attributes.
struct XmlTagVerdict {
    bool dropElement = false;
    std::vector<size_t> dropAttributes;  // indexes into XmlElement::attributes
};
using XmlTagRule = std::function<XmlTagVerdict(const XmlElement&)>;

struct XmlEdit {
    uint64_t offset = 0;
    uint64_t length = 0;
    std::string replacement;
};

// Finds the edits of one document. A document that is not well-formed UTF-8
// XML, or that has a document type declaration (a deck has none, and its
// defaults and entities could add what no tag shows), is refused.
class XmlTagEditFinder {
public:
    explicit XmlTagEditFinder(XmlTagRule rule);
    ~XmlTagEditFinder();
    XmlTagEditFinder(const XmlTagEditFinder&) = delete;
    XmlTagEditFinder& operator=(const XmlTagEditFinder&) = delete;

    // False once the document is refused; error() says why.
    bool feed(const uint8_t* bytes, size_t size, bool last);
    const std::string& error() const;
    // In document order, none overlapping.
    std::vector<XmlEdit> takeEdits();

    struct State;

private:
    std::unique_ptr<State> m_state;
};

// Writes a document read in pieces with the edits made in it.
class XmlTagEditWriter {
public:
    explicit XmlTagEditWriter(std::vector<XmlEdit> edits) : m_edits(std::move(edits)) {}
    void write(const uint8_t* bytes, size_t size, std::vector<uint8_t>& out);

private:
    std::vector<XmlEdit> m_edits;
    size_t m_next = 0;
    uint64_t m_offset = 0;
};
