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

#include <zlib.h>

#include <filesystem>
#include <fstream>

namespace {

using Bytes = std::vector<uint8_t>;

// The text comes in as a std::string, so a literal with a zero byte in it would end there. The
// signatures used below hold none.
Bytes textBytes(const std::string& text)
{
    return Bytes(text.begin(), text.end());
}

Bytes fileBytesOf(const std::string& path)
{
    // Opened as binary and read through stream-buffer iterators, which skip no white space, so the
    // bytes arrive as they lie on disk. A file that can't be opened gives an empty vector.
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// A ZIP archive of one entry, stored or deflated, as ODF packages hold their manifest.
Bytes zipOf(const std::string& name, const std::string& text, bool deflated)
{
    using namespace compound_file_builder;
    Bytes data(text.begin(), text.end());
    if (deflated) {
        z_stream z{};
        // Negative window bits make zlib write a raw deflate stream with no header or checksum of
        // its own, which is what ZIP's method 8 holds.
        deflateInit2(&z, 9, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY);
        // deflateBound is the most the compressed data can take, so the single deflate call with
        // Z_FINISH can end the stream. The resize afterwards drops the part left unused.
        Bytes out(deflateBound(&z, uLong(data.size())));
        z.next_in = data.data();
        z.avail_in = uInt(data.size());
        z.next_out = out.data();
        z.avail_out = uInt(out.size());
        deflate(&z, Z_FINISH);
        out.resize(out.size() - z.avail_out);
        deflateEnd(&z);
        data = out;
    }
    // ZIP wants the checksum of the uncompressed content, so it is taken from `text`; `data` may
    // hold the deflated bytes by now.
    const uint32_t crc =
        uint32_t(crc32(0, reinterpret_cast<const Bytes::value_type*>(text.data()), uInt(text.size())));
    // The local header is 30 fixed bytes and then the name. The vector starts zeroed, so the
    // fields not put here, such as flags and time, stay 0.
    Bytes zip(30 + name.size());
    put32(zip, 0, 0x04034B50);
    put16(zip, 4, 20);
    put16(zip, 8, deflated ? 8 : 0);
    put32(zip, 14, crc);
    // Compressed size first, then the original size; the two are equal for a stored entry.
    put32(zip, 18, uint32_t(data.size()));
    put32(zip, 22, uint32_t(text.size()));
    put16(zip, 26, uint32_t(name.size()));
    std::copy(name.begin(), name.end(), zip.begin() + 30);
    zip.insert(zip.end(), data.begin(), data.end());
    // The directory's offset is kept for the end record, which a reader uses to find it. For
    // "META-INF/manifest.xml", 21 characters long, it is 30 + 21 plus the size of the data.
    const size_t central = zip.size();
    zip.resize(central + 46 + name.size());
    put32(zip, central, 0x02014B50);
    put16(zip, central + 6, 20);
    put16(zip, central + 10, deflated ? 8 : 0);
    // The directory entry repeats the checksum and sizes of the local header. Its field for the
    // local header's offset is left 0, which is right because the one entry starts the archive.
    put32(zip, central + 16, crc);
    put32(zip, central + 20, uint32_t(data.size()));
    put32(zip, central + 24, uint32_t(text.size()));
    put16(zip, central + 28, uint32_t(name.size()));
    std::copy(name.begin(), name.end(), zip.begin() + long(central) + 46);
    const size_t end = zip.size();
    zip.resize(end + 22);
    put32(zip, end, 0x06054B50);
    put16(zip, end + 8, 1);
    put16(zip, end + 10, 1);
    // The directory's size and then its offset. With a 21-character name the size is 46 + 21 = 67.
    put32(zip, end + 12, uint32_t(end - central));
    put32(zip, end + 16, uint32_t(central));
    return zip;
}

TEST(EncryptedDeck, ClassifiesOpenDocumentPackagesByTheirManifest)
{
    const std::string encrypted =
        "<manifest:manifest><manifest:file-entry manifest:full-path=\"content.xml\">"
        "<manifest:encryption-data manifest:checksum-type=\"sha256-1k\"/></manifest:file-entry></manifest:manifest>";
    // The words "encryption-data" stand here only within a path, not as an element, so a plain
    // search of the manifest for them would give the wrong answer.
    const std::string plain =
        "<manifest:manifest><manifest:file-entry manifest:full-path=\"encryption-data.xml\"/></manifest:manifest>";
    // The end record takes 22 bytes when it has no comment, so cutting 30 removes all of it. The
    // subtraction is unsigned, so the deck has to be there and hold at least 30 bytes.
    Bytes cut = fileBytesOf(testDeckSource("protected.odp"));
    cut.resize(cut.size() - 30);  // the central directory's end is gone
    struct Case {
        const char* what;
        Bytes bytes;
        DeckKind kind;
    };
    // Encryption counts only when the element stands in the manifest entry of a readable archive.
    // The same text in content.xml, or a package whose directory can't be found, gives `other`.
    const Case cases[] = {
        {"a deflated manifest with encryption data", zipOf("META-INF/manifest.xml", encrypted, true),
         DeckKind::encryptedOpenDocument},
        {"a stored manifest with encryption data", zipOf("META-INF/manifest.xml", encrypted, false),
         DeckKind::encryptedOpenDocument},
        {"a manifest naming a file like it", zipOf("META-INF/manifest.xml", plain, true), DeckKind::other},
        {"encryption data in another entry", zipOf("content.xml", encrypted, true), DeckKind::other},
        {"an encrypted deck cut short", cut, DeckKind::other},
        {"a ZIP signature alone", textBytes("PK\x03\x04"), DeckKind::other},
    };
    for (const Case& c : cases)
        EXPECT_EQ(int(classifyDeckBytes(c.bytes.data(), c.bytes.size())), int(c.kind)) << c.what;
}

TEST(EncryptedDeck, ClassifiesByTheStructuresThatSaySo)
{
    // The contents are filler, so the names of the two streams are what marks this file as
    // encrypted.
    CompoundStreams package = {{"EncryptionInfo", Bytes(64, 4)}, {"EncryptedPackage", Bytes(5000, 0x5A)}};
    // Plain token and no session, so the added stream is the only sign of encryption in this file.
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
    // The .ppt cases try the header token and the session together and then each alone, since
    // either is enough. A file that has the compound signature but can't be read further still
    // counts as `compoundFile`, even at 8 bytes; without the signature it is `other`.
    const Case cases[] = {
        {"an encrypted OOXML package", encryptedPackage, DeckKind::encryptedPackage},
        {"a .ppt with the encrypted header token and session",
         buildCompoundFile(powerPointStreams(kEncryptedHeaderToken, true)), DeckKind::encryptedPowerPoint},
        {"a .ppt with the encrypted header token only",
         buildCompoundFile(powerPointStreams(kEncryptedHeaderToken, false)), DeckKind::encryptedPowerPoint},
        {"a .ppt whose current edit names an encryption session",
         buildCompoundFile(powerPointStreams(kPlainHeaderToken, true)), DeckKind::encryptedPowerPoint},
        {"a .ppt with an encrypted summary", buildCompoundFile(summary), DeckKind::encryptedPowerPoint},
        {"a plain .ppt", buildCompoundFile(powerPointStreams(kPlainHeaderToken, false)), DeckKind::compoundFile},
        {"another compound file", buildCompoundFile(nested), DeckKind::compoundFile},
        {"a compound file cut in half", cut, DeckKind::compoundFile},
        {"a signature and nothing else", Bytes(encryptedPackage.begin(), encryptedPackage.begin() + 8),
         DeckKind::compoundFile},
        {"a ZIP package", textBytes("PK\x03\x04 and more"), DeckKind::other},
        {"text", textBytes("not a deck at all"), DeckKind::other},
        {"nothing", Bytes(), DeckKind::other},
    };
    // The empty case may pass a null pointer with size 0, which the classifier has to accept.
    for (const Case& c : cases)
        EXPECT_EQ(int(classifyDeckBytes(c.bytes.data(), c.bytes.size())), int(c.kind)) << c.what;
}

// What LibreOffice writes: its .ppt keeps the small "Current User" stream in
// the mini stream, which the reader finds there with the plain header token;
// its .odp saved with a password gives the encryption in its manifest.
TEST(EncryptedDeck, DecksLibreOfficeWroteAreToldApart)
{
    EXPECT_EQ(classifyDeck(testDeck("three_slides.ppt")), DeckKind::compoundFile);
    EXPECT_EQ(classifyDeck(testDeck("wide.ppt")), DeckKind::compoundFile);
    // Unencrypted .pptx and .odp decks are ZIP packages with no sign of encryption, and they get
    // no kind of their own.
    EXPECT_EQ(classifyDeck(testDeck("three_slides.pptx")), DeckKind::other);
    EXPECT_EQ(classifyDeck(testDeck("three_slides.odp")), DeckKind::other);
    EXPECT_EQ(classifyDeck(testDeckSource("protected.odp")), DeckKind::encryptedOpenDocument);

    TempDir dir;
    const Bytes encrypted = buildCompoundFile(powerPointStreams(kEncryptedHeaderToken, true));
    // The stream is a temporary, destroyed at the end of this statement, so the file is flushed
    // and closed before classifyDeck opens it.
    std::ofstream(dir.file("locked.ppt"), std::ios::binary)
        .write(reinterpret_cast<const char*>(encrypted.data()), std::streamsize(encrypted.size()));
    EXPECT_EQ(classifyDeck(dir.file("locked.ppt")), DeckKind::encryptedPowerPoint);
    // A path that can't be opened is answered with a kind, not an exception.
    EXPECT_EQ(classifyDeck(dir.file("missing.ppt")), DeckKind::other);
}

// A compound-file header alone, in a sparse file of 100 GiB: every sector
// after it reads as zeros. The counts it claims cost no more memory than
// the bytes behind them; the check runs in a child whose growth is measured.
TEST(EncryptedDeck, ASparseFileClaimingItsWholeSizeCostsLittle)
{
    using namespace compound_file_builder;
    constexpr uint64_t kApparent = uint64_t(100) << 30;
    // The header fills the first 512 bytes, hence the minus one: 209715200 - 1 = 209715199
    // sectors.
    constexpr uint32_t kSectors = uint32_t(kApparent / 512 - 1);
    // A table sector holds 128 entries of 4 bytes, so this rounds up to 1638400 sectors. That
    // table alone would take 800 MiB, far over the 64 MiB allowed below.
    constexpr uint32_t kFatSectors = (kSectors + 127) / 128;
    struct Case {
        const char* what;
        uint32_t fatSectors, difatSectors;
    };
    // The header itself lists the first 109 table sectors, and each DIFAT sector lists 127 more
    // beside its link to the next. The second case therefore claims 12900 DIFAT sectors, a count
    // that agrees with the file's size, so comparing counts with the size won't reject it.
    const Case cases[] = {
        {"an allocation table of a sector for every sector", kSectors, kSectors},
        {"an allocation table just large enough, its DIFAT all zeros", kFatSectors,
         (kFatSectors - 109 + 126) / 127},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Bytes header(512, 0);
        const uint8_t signature[8] = {0xD0, 0xCF, 0x11, 0xE0, 0xA1, 0xB1, 0x1A, 0xE1};
        std::copy(signature, signature + 8, header.begin());
        // Major version 3, the byte-order mark, then sector sizes as powers of two: 2^9 = 512 and
        // 2^6 = 64 for mini sectors.
        put16(header, 26, 3);
        put16(header, 28, 0xFFFE);
        put16(header, 30, 9);
        put16(header, 32, 6);
        put32(header, 44, c.fatSectors);
        put32(header, 48, 1);  // the directory
        put32(header, 56, 4096);
        // The end-of-chain mark: there is no mini allocation table.
        put32(header, 60, 0xFFFFFFFE);
        // Only the count is set. The DIFAT's first sector and the header's own list stay 0, so
        // they all name sector 0, which reads as zeros and so links to itself again.
        put32(header, 72, c.difatSectors);
        TempDir dir;
        const std::string path = dir.file("sparse.ppt");
        std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(header.data()), 512);
        // Growing the file leaves a hole, so on a file system with sparse files it takes almost no
        // disk space.
        std::filesystem::resize_file(path, kApparent);

        // The peak a process reports never falls, so the check gets a process that does nothing
        // else.
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            try {
                rusage before{}, after{};
                getrusage(RUSAGE_SELF, &before);
                const DeckKind kind = classifyDeck(path);
                getrusage(RUSAGE_SELF, &after);
                // Linux gives ru_maxrss in KiB, so the limit of 64 * 1024 below is 64 MiB.
                const long grownKiB = after.ru_maxrss - before.ru_maxrss;
                // _exit runs no destructors or exit handlers, so the child neither removes the
                // parent's TempDir nor goes on with the test run. The kind is judged before the
                // growth.
                _exit(kind != DeckKind::compoundFile ? 10 : grownKiB > 64 * 1024 ? 11 : 0);
            } catch (...) {
                // An exception let through here would unwind into the test framework inside the
                // child.
                _exit(12);
            }
        }
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        // The exit status has meaning only after a normal exit; a child killed by a signal is
        // reported here instead.
        ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << WTERMSIG(status);
        // These three put the child's codes into words. The last check also catches a status the
        // child doesn't set itself.
        EXPECT_NE(WEXITSTATUS(status), 10) << "not classified as an unreadable compound file";
        EXPECT_NE(WEXITSTATUS(status), 11) << "more than 64 MiB for the check";
        EXPECT_NE(WEXITSTATUS(status), 12) << "an exception escaped the check";
        EXPECT_EQ(WEXITSTATUS(status), 0);
    }
}

}  // namespace
