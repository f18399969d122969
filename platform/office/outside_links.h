// Decks with their outside references taken out, for an office that must
// load nothing from outside the deck. The office's own block does not hold
// for every kind of link (bitmap fills, backgrounds, linked objects are
// loaded regardless), so it is handed a copy that has none: in every XML
// part of an ODF or OOXML package (and in a flat ODF file), each reference
// that leaves the package is removed and counted:
// - any "href", "src" or form "image-data" attribute that names no entry of
//   the package (pictures, bitmap fills of shapes and pages, backgrounds,
//   linked objects and documents, sounds, videos, fonts, bullets, pictures
//   inside SVG), hyperlinks excepted: they are only followed on a click;
// - every OOXML relationship that is external or whose target leaves the
//   package, in the relationships of every part. Hyperlinks go too but are
//   not counted among them: they are no content. The clicks on a slide's
//   shapes and text that lose their web address so are counted apart, as
//   the addresses the movie leaves out (an ODF deck keeps its hyperlinks,
//   and the office counts those itself).
// The user's deck is never changed. Other kinds of deck (binary .ppt among
// them) cannot be checked and are refused.
#pragma once

#include <memory>
#include <string>

// A ZIP package or a flat XML file: the kinds whose links can be taken out.
bool deckLinksCanBeRemoved(const std::string& path);

enum class OutsideLinksFault {
    none,
    otherKind,   // neither a ZIP package nor a flat XML file
    damaged,     // a package or an XML part this reader cannot read
    encrypted,   // an ODF package with encrypted parts, which cannot be checked
    unwritable,  // the copy could not be written
};

struct [[nodiscard]] OutsideLinksOutcome {
    OutsideLinksFault fault = OutsideLinksFault::none;
    std::string detail;  // technical, for diagnostics
    int linksLeftOut = 0;
    int addressesLeftOut = 0;  // clicks on a slide whose address to outside went with its relationship

    bool ok() const { return fault == OutsideLinksFault::none; }
};

// Writes the deck at `deck` to `copy` with its outside references removed.
OutsideLinksOutcome copyDeckWithoutOutsideLinks(const std::string& deck, const std::string& copy);

// A copy of a deck without outside references in a private temporary folder
// of its own, gone with the object.
class LinkFreeDeck {
public:
    LinkFreeDeck() = default;
    ~LinkFreeDeck();
    LinkFreeDeck(const LinkFreeDeck&) = delete;
    LinkFreeDeck& operator=(const LinkFreeDeck&) = delete;

    // The copy keeps the deck's file name, by which the office knows its kind.
    OutsideLinksOutcome make(const std::string& deck);
    const std::string& path() const { return m_path; }
    int linksLeftOut() const { return m_linksLeftOut; }
    int addressesLeftOut() const { return m_addressesLeftOut; }

private:
    std::string m_folder;
    std::string m_path;
    int m_linksLeftOut = 0;
    int m_addressesLeftOut = 0;
};

// The copy of a deck that the offices of this run share: made by the first
// that opens the deck, kept while any of them holds it, made again when the
// deck has changed. Nothing, and the reason in `outcome`, when it cannot be made.
std::shared_ptr<const LinkFreeDeck> sharedLinkFreeDeck(const std::string& deck, OutsideLinksOutcome& outcome);
