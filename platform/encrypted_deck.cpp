/*
 * Tells whether a deck is encrypted, and in which way, from selected parts of it. Both entry
 * points wrap their source, a file or a block of memory, in a callback that delivers all the bytes
 * asked for or returns false, and hand it to classify. That goes by the first eight bytes: a ZIP
 * has its manifest searched, a compound file its streams. Input that cannot be read gets a kind
 * that does not count as encrypted.
 */
#include "platform/encrypted_deck.h"

#include "platform/compound_file.h"
#include "platform/zip_package.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string_view>

namespace {

constexpr uint16_t kCurrentUserAtom = 0x0FF6;
constexpr uint16_t kUserEditAtom = 0x0FF5;
constexpr uint32_t kEncryptedHeaderToken = 0xF3D1C4DF;
// A UserEditAtom with the optional encryptSessionPersistIdRef after its 28 bytes.
constexpr uint32_t kUserEditWithEncryption = 0x20;

uint16_t u16(const uint8_t* p)
{
    return uint16_t(p[0] | p[1] << 8);
}

// Each byte is widened to unsigned before its shift: as an int, a byte of 0x80 or more shifted by
// 24 would reach the sign bit.
uint32_t u32(const uint8_t* p)
{
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

bool encryptedPowerPoint(const CompoundFile& file)
{
    if (file.findStream("EncryptedSummary"))
        return true;
    const std::optional<CompoundFile::Stream> currentUser = file.findStream("Current User");
    if (!currentUser)
        return false;
    // CurrentUserAtom: record header (version and instance, type, length),
    // size, headerToken, offsetToCurrentEdit.
    uint8_t atom[20];
    if (!file.read(*currentUser, 0, atom, sizeof atom) || u16(atom + 2) != kCurrentUserAtom)
        return false;
    // The record header takes 8 bytes and the size field 4, so the token is at 12 and the edit's
    // offset at 16.
    const uint32_t headerToken = u32(atom + 12);
    if (headerToken == kEncryptedHeaderToken)
        return true;
    const uint32_t offsetToCurrentEdit = u32(atom + 16);
    const std::optional<CompoundFile::Stream> document = file.findStream("PowerPoint Document");
    if (!document)
        return false;
    // UserEditAtom: record header, then 28 bytes of fields and, in an
    // encrypted document, encryptSessionPersistIdRef.
    uint8_t edit[8 + 32];
    if (!file.read(*document, offsetToCurrentEdit, edit, 8))
        return false;
    // The length must be exactly 32: 28 bytes of fields and the 4-byte reference. An atom of 28
    // has no reference and counts as not encrypted.
    if (u16(edit + 2) != kUserEditAtom || u32(edit + 4) != kUserEditWithEncryption)
        return false;
    if (!file.read(*document, offsetToCurrentEdit, edit, sizeof edit))
        return false;
    // The 8 header bytes and 28 of fields put the reference at byte 36, the last four of the 40
    // read; zero means no encryption.
    return u32(edit + 8 + 28) != 0;
}

// Far more than the manifest of any document; an encrypted entry's data
// comes with the first entries anyway (content.xml, styles.xml).
constexpr size_t kMaxManifestBytes = 4 << 20;

// An element named encryption-data in any namespace prefix, in the
// manifest's text.
bool manifestSaysEncrypted(const std::vector<uint8_t>& manifest)
{
    const std::string_view text(reinterpret_cast<const char*>(manifest.data()), manifest.size());
    constexpr std::string_view name = "encryption-data";
    for (size_t at = text.find(name); at != std::string_view::npos; at = text.find(name, at + 1)) {
        const size_t after = at + name.size();
        // The neighbouring characters make sure that this is a whole element name:
        // manifest:encryption-data followed by a space counts, my-encryption-data and
        // encryption-database do not.
        const bool opens = at > 0 && (text[at - 1] == ':' || text[at - 1] == '<');
        const bool ends =
            after < text.size() && (text[after] == ' ' || text[after] == '>' || text[after] == '/' ||
                                    text[after] == '\t' || text[after] == '\n' || text[after] == '\r');
        if (opens && ends)
            return true;
    }
    return false;
}

DeckKind classify(uint64_t size, const CompoundFile::ReadAt& read)
{
    uint8_t signature[8];
    if (size < sizeof signature || !read(0, signature, sizeof signature))
        return DeckKind::other;
    if (hasZipSignature(signature, sizeof signature)) {
        const std::optional<std::vector<uint8_t>> manifest =
            readZipEntry(size, read, "META-INF/manifest.xml", kMaxManifestBytes);
        return manifest && manifestSaysEncrypted(*manifest) ? DeckKind::encryptedOpenDocument : DeckKind::other;
    }
    if (!hasCompoundFileSignature(signature, sizeof signature))
        return DeckKind::other;
    const std::optional<CompoundFile> file = CompoundFile::open(size, read);
    if (!file)
        return DeckKind::compoundFile;
    if (file->findStream("EncryptedPackage"))
        return DeckKind::encryptedPackage;
    if (encryptedPowerPoint(*file))
        return DeckKind::encryptedPowerPoint;
    return DeckKind::compoundFile;
}

}  // namespace

DeckKind classifyDeckBytes(const uint8_t* bytes, size_t size)
{
    return classify(size, [bytes, size](uint64_t offset, uint8_t* out, size_t n) {
        // Comparing n with size - offset, once offset is known to be within size, cannot wrap as
        // offset + n could.
        if (offset > size || n > size - offset)
            return false;
        std::memcpy(out, bytes + offset, n);
        return true;
    });
}

DeckKind classifyDeck(const std::string& path)
{
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return DeckKind::other;
    struct stat info {};
    DeckKind kind = DeckKind::other;
    if (fstat(fd, &info) == 0 && S_ISREG(info.st_mode)) {
        kind = classify(uint64_t(info.st_size), [fd](uint64_t offset, uint8_t* out, size_t n) {
            while (n > 0) {
                // pread may deliver fewer bytes than asked or be interrupted by a signal, so the
                // loop goes on until n is used up. Zero bytes means the end of the file, and the
                // whole read fails.
                const ssize_t got = pread(fd, out, n, off_t(offset));
                if (got < 0 && errno == EINTR)
                    continue;
                if (got <= 0)
                    return false;
                out += got;
                offset += uint64_t(got);
                n -= size_t(got);
            }
            return true;
        });
    }
    close(fd);
    return kind;
}
