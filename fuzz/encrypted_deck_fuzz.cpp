// libFuzzer target for the compound-file reader behind the encrypted-deck
// check, over arbitrary bytes: the check itself, then every stream of the
// root storage it looks for, read at both ends.
#include "platform/compound_file.h"
#include "platform/encrypted_deck.h"

#include <cstring>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    ClassifyDeckBytes(data, size);
    const auto file = CompoundFile::open(size, [data, size](uint64_t offset, uint8_t* out, size_t n) {
        if (offset > size || n > size - offset)
            return false;
        std::memcpy(out, data + offset, n);
        return true;
    });
    if (!file)
        return 0;
    for (const char* name : {"EncryptedPackage", "EncryptionInfo", "Current User", "PowerPoint Document",
                             "EncryptedSummary"}) {
        const auto stream = file->findStream(name);
        if (!stream)
            continue;
        uint8_t bytes[64];
        const size_t n = stream->size < sizeof bytes ? size_t(stream->size) : sizeof bytes;
        file->read(*stream, 0, bytes, n);
        file->read(*stream, stream->size - n, bytes, n);
    }
    return 0;
}
