// Presentations encrypted with a password, recognised from their bytes
// before any office sees them: an OOXML package encrypted into a compound
// file (its "EncryptedPackage" stream), and a PowerPoint 97-2003 document
// that says it is encrypted (the encrypted header token of its current-user
// atom, the encryption session reference of its current edit, or an
// "EncryptedSummary" stream); and an ODF package (.odp, .odt, ... ) whose
// manifest gives its entries' encryption data.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

enum class DeckKind {
    other,                  // not a compound file (a ZIP package, a flat XML file, text, ...)
    compoundFile,           // a compound file with no sign of encryption, or one this reader cannot read
    encryptedPackage,       // encrypted OOXML
    encryptedPowerPoint,    // encrypted .ppt
    encryptedOpenDocument,  // an ODF package with encrypted entries
};

DeckKind classifyDeck(const std::string& path);
// The same for bytes in memory.
DeckKind classifyDeckBytes(const uint8_t* bytes, size_t size);

inline bool isEncryptedDeck(DeckKind kind)
{
    return kind == DeckKind::encryptedPackage || kind == DeckKind::encryptedPowerPoint ||
           kind == DeckKind::encryptedOpenDocument;
}
