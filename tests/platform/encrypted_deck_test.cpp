// Encrypted presentations recognised from their bytes: compound files made
// here with the structures that say so, next to decks LibreOffice wrote.
#include "platform/encrypted_deck.h"

#include "tests/support/compound_file_builder.h"
#include "tests/support/decks.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

#include <fstream>

namespace {

using Bytes = std::vector<uint8_t>;

Bytes textBytes(const std::string& text)
{
    return Bytes(text.begin(), text.end());
}

TEST(EncryptedDeck, ClassifiesByTheStructuresThatSaySo)
{
    CompoundStreams package = {{"EncryptionInfo", Bytes(64, 4)}, {"EncryptedPackage", Bytes(5000, 0x5A)}};
    CompoundStreams summary = powerPointStreams(kPlainHeaderToken, false);
    summary.push_back({"EncryptedSummary", Bytes(100, 1)});
    CompoundStreams nested = {{"Contents", Bytes(10, 0)}};  // a stream of another name only
    const Bytes encryptedPackage = buildCompoundFile(package);
    Bytes cut = encryptedPackage;
    cut.resize(cut.size() / 2);  // the directory and the table are gone
    struct Case {
        const char* what;
        Bytes bytes;
        DeckKind kind;
    };
    const Case cases[] = {
        {"an encrypted OOXML package", encryptedPackage, DeckKind::EncryptedPackage},
        {"a .ppt with the encrypted header token and session",
         buildCompoundFile(powerPointStreams(kEncryptedHeaderToken, true)), DeckKind::EncryptedPowerPoint},
        {"a .ppt with the encrypted header token only",
         buildCompoundFile(powerPointStreams(kEncryptedHeaderToken, false)), DeckKind::EncryptedPowerPoint},
        {"a .ppt whose current edit names an encryption session",
         buildCompoundFile(powerPointStreams(kPlainHeaderToken, true)), DeckKind::EncryptedPowerPoint},
        {"a .ppt with an encrypted summary", buildCompoundFile(summary), DeckKind::EncryptedPowerPoint},
        {"a plain .ppt", buildCompoundFile(powerPointStreams(kPlainHeaderToken, false)), DeckKind::CompoundFile},
        {"another compound file", buildCompoundFile(nested), DeckKind::CompoundFile},
        {"a compound file cut in half", cut, DeckKind::CompoundFile},
        {"a signature and nothing else", Bytes(encryptedPackage.begin(), encryptedPackage.begin() + 8),
         DeckKind::CompoundFile},
        {"a ZIP package", textBytes("PK\x03\x04 and more"), DeckKind::Other},
        {"text", textBytes("not a deck at all"), DeckKind::Other},
        {"nothing", Bytes(), DeckKind::Other},
    };
    for (const Case& c : cases)
        EXPECT_EQ(int(ClassifyDeckBytes(c.bytes.data(), c.bytes.size())), int(c.kind)) << c.what;
}

// What LibreOffice writes: its .ppt keeps the small "Current User" stream in
// the mini stream, which the reader finds there with the plain header token.
TEST(EncryptedDeck, DecksLibreOfficeWroteAreNotEncrypted)
{
    EXPECT_EQ(ClassifyDeck(testDeck("three_slides.ppt")), DeckKind::CompoundFile);
    EXPECT_EQ(ClassifyDeck(testDeck("wide.ppt")), DeckKind::CompoundFile);
    EXPECT_EQ(ClassifyDeck(testDeck("three_slides.pptx")), DeckKind::Other);
    EXPECT_EQ(ClassifyDeck(testDeck("three_slides.odp")), DeckKind::Other);
    // Encrypted ODF is a ZIP package: the office asks for its password.
    EXPECT_EQ(ClassifyDeck(testDeckSource("protected.odp")), DeckKind::Other);

    TempDir dir;
    const Bytes encrypted = buildCompoundFile(powerPointStreams(kEncryptedHeaderToken, true));
    std::ofstream(dir.file("locked.ppt"), std::ios::binary)
        .write(reinterpret_cast<const char*>(encrypted.data()), std::streamsize(encrypted.size()));
    EXPECT_EQ(ClassifyDeck(dir.file("locked.ppt")), DeckKind::EncryptedPowerPoint);
    EXPECT_EQ(ClassifyDeck(dir.file("missing.ppt")), DeckKind::Other);
}

}  // namespace
