// libFuzzer target for the compound-file reader behind the encrypted-deck
// check, over arbitrary bytes: the check itself, then every stream of the
// root storage it looks for, read at both ends; and the same bytes as the
// start of a sparse file of 100 GiB, whose sectors after them read as
// zeros, so that counts claimed for a huge file are tried too.
#include "platform/compound_file.h"
#include "platform/encrypted_deck.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr uint64_t kSparseSize = uint64_t(100) << 30;

void readStreams(const uint8_t* data, size_t size, uint64_t apparentSize)
{
    const auto file =
        CompoundFile::open(apparentSize, [data, size, apparentSize](uint64_t offset, uint8_t* out, size_t n) {
            if (offset > apparentSize || n > apparentSize - offset)
                return false;
            const size_t held = offset < size ? std::min<size_t>(n, size - size_t(offset)) : 0;
            if (held > 0)
                std::memcpy(out, data + offset, held);
            std::memset(out + held, 0, n - held);
            return true;
        });
    if (!file)
        return;
    for (const char* name :
         {"EncryptedPackage", "EncryptionInfo", "Current User", "PowerPoint Document", "EncryptedSummary"}) {
        const auto stream = file->findStream(name);
        if (!stream)
            continue;
        uint8_t bytes[64];
        const size_t n = stream->size < sizeof bytes ? size_t(stream->size) : sizeof bytes;
        file->read(*stream, 0, bytes, n);
        file->read(*stream, stream->size - n, bytes, n);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    classifyDeckBytes(data, size);
    readStreams(data, size, size);
    readStreams(data, size, kSparseSize);
    return 0;
}
