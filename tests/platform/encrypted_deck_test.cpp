// Encrypted presentations recognised from their bytes: compound files made
// here with the structures that say so, next to decks LibreOffice wrote.
#include "platform/encrypted_deck.h"

#include "tests/support/compound_file_builder.h"
#include "tests/support/decks.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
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

// A compound-file header alone, in a sparse file of 100 GiB: every sector
// after it reads as zeros. The counts it claims cost no more memory than
// the bytes behind them; the check runs in a child whose growth is measured.
TEST(EncryptedDeck, ASparseFileClaimingItsWholeSizeCostsLittle)
{
    using namespace compound_file_builder;
    constexpr uint64_t kApparent = uint64_t(100) << 30;
    constexpr uint32_t kSectors = uint32_t(kApparent / 512 - 1);
    constexpr uint32_t kFatSectors = (kSectors + 127) / 128;
    struct Case {
        const char* what;
        uint32_t fatSectors, difatSectors;
    };
    const Case cases[] = {
        {"an allocation table of a sector for every sector", kSectors, kSectors},
        {"an allocation table just large enough, its DIFAT all zeros", kFatSectors, (kFatSectors - 109 + 126) / 127},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Bytes header(512, 0);
        const uint8_t signature[8] = {0xD0, 0xCF, 0x11, 0xE0, 0xA1, 0xB1, 0x1A, 0xE1};
        std::copy(signature, signature + 8, header.begin());
        put16(header, 26, 3);
        put16(header, 28, 0xFFFE);
        put16(header, 30, 9);
        put16(header, 32, 6);
        put32(header, 44, c.fatSectors);
        put32(header, 48, 1);  // the directory
        put32(header, 56, 4096);
        put32(header, 60, 0xFFFFFFFE);
        put32(header, 72, c.difatSectors);
        TempDir dir;
        const std::string path = dir.file("sparse.ppt");
        std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(header.data()), 512);
        std::filesystem::resize_file(path, kApparent);

        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            try {
                rusage before {}, after {};
                getrusage(RUSAGE_SELF, &before);
                const DeckKind kind = ClassifyDeck(path);
                getrusage(RUSAGE_SELF, &after);
                const long grownKiB = after.ru_maxrss - before.ru_maxrss;
                _exit(kind != DeckKind::CompoundFile ? 10 : grownKiB > 64 * 1024 ? 11 : 0);
            } catch (...) {
                _exit(12);
            }
        }
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << WTERMSIG(status);
        EXPECT_NE(WEXITSTATUS(status), 10) << "not classified as an unreadable compound file";
        EXPECT_NE(WEXITSTATUS(status), 11) << "more than 64 MiB for the check";
        EXPECT_NE(WEXITSTATUS(status), 12) << "an exception escaped the check";
        EXPECT_EQ(WEXITSTATUS(status), 0);
    }
}

}  // namespace
