// libFuzzer target for the RIFF reader over arbitrary bytes: the walk the
// sound preview makes, then every chunk of the first RIFF chunk, LIST chunks
// entered.
#include "platform/riff_reader.h"

#include <cstdio>
#include <memory>
#include <vector>

namespace {

// The stream reads straight from the vector's storage, so the vector must outlive the reader and
// must not be resized meanwhile.
std::unique_ptr<RiffReader> openMemory(std::vector<uint8_t>& bytes)
{
    std::FILE* memory = fmemopen(bytes.data(), bytes.size(), "rb");
    return memory ? std::make_unique<RiffReader>(memory) : nullptr;
}

void walkPreview(RiffReader& file)
{
    ChunkInfo riff;
    riff.fccType = mmioFOURCC('W', 'A', 'V', 'E');
    if (!file.descend(riff, nullptr, MMIO_FINDRIFF))
        return;
    ChunkInfo sub;
    sub.ckid = mmioFOURCC('f', 'm', 't', ' ');
    if (!file.descend(sub, &riff, MMIO_FINDCHUNK))
        return;
    uint8_t record[16];
    // At most 16 bytes of the format chunk are read, fewer when it is shorter; it must then be
    // left before the data chunk is looked for under the same parent.
    if (file.read(record, sub.cksize < 16 ? sub.cksize : 16) <= 0 || !file.ascend(sub))
        return;
    sub.ckid = mmioFOURCC('d', 'a', 't', 'a');
    if (!file.descend(sub, &riff, MMIO_FINDCHUNK))
        return;
    // The chunk size comes from the input, so the buffer is capped at 1 MiB.
    std::vector<uint8_t> samples(sub.cksize < (1u << 20) ? sub.cksize : (1u << 20));
    file.read(samples.data(), uint32_t(samples.size()));
}

void walkTree(RiffReader& file, const ChunkInfo& parent, int depth)
{
    ChunkInfo chunk;
    while (file.descend(chunk, &parent, 0)) {
        // Recursion ends at depth 8, where a LIST is read like a plain chunk, so nested input
        // cannot exhaust the stack.
        if (chunk.ckid == FOURCC_LIST && depth < 8) {
            walkTree(file, chunk, depth + 1);
        } else {
            uint8_t bytes[64];
            file.read(bytes, chunk.cksize < sizeof bytes ? chunk.cksize : sizeof bytes);
        }
        if (!file.ascend(chunk))
            return;
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    std::vector<uint8_t> bytes(data, data + size);
    if (auto file = openMemory(bytes))
        walkPreview(*file);
    // A second reader starts again from the first byte, whatever the preview walk consumed.
    if (auto file = openMemory(bytes)) {
        ChunkInfo riff;
        if (file->descend(riff, nullptr, 0) && riff.ckid == FOURCC_RIFF)
            walkTree(*file, riff, 0);
    }
    return 0;
}
