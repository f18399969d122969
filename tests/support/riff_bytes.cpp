/*
 * Builds RIFF data from the inside out as byte strings: numbers become little-endian bytes,
 * riffChunk wraps a body, and riffForm puts the outer header around finished chunks. pcmWaveFile
 * joins these into a whole file, which writeBytes can store and readBytes can load.
 */
#include "tests/support/riff_bytes.h"

#include <fstream>
#include <iterator>

std::string le16(uint16_t value)
{
    return {char(value & 0xFF), char(value >> 8)};
}

std::string le32(uint32_t value)
{
    // The low half goes first: 0x12345678 becomes 78 56 34 12.
    return le16(uint16_t(value & 0xFFFF)) + le16(uint16_t(value >> 16));
}

std::string riffChunk(const std::string& id, const std::string& body)
{
    // The size leaves out the pad byte: a 3-byte body is stored with size 3 but takes 4 bytes.
    std::string chunk = id + le32(uint32_t(body.size())) + body;
    if (body.size() % 2 != 0)
        chunk += '\0';
    return chunk;
}

std::string riffForm(const std::string& formType, const std::string& body)
{
    // The 4 extra bytes are the form type, which the size includes.
    return "RIFF" + le32(uint32_t(4 + body.size())) + formType + body;
}

std::string pcmFormatRecord(uint16_t channels, uint32_t samplesPerSecond, uint16_t bitsPerSample,
                            uint16_t formatTag)
{
    // Two channels of 16 bits give 4 bytes per frame, and at 44100 frames 176400 bytes per second.
    const uint16_t blockAlign = uint16_t(channels * bitsPerSample / 8);
    return le16(formatTag) + le16(channels) + le32(samplesPerSecond) + le32(samplesPerSecond * blockAlign) +
           le16(blockAlign) + le16(bitsPerSample);
}

std::string pcmWaveFile(uint16_t channels, uint32_t samplesPerSecond, uint16_t bitsPerSample,
                        const std::string& data)
{
    return riffForm("WAVE", riffChunk("fmt ", pcmFormatRecord(channels, samplesPerSecond, bitsPerSample)) +
                                riffChunk("data", data));
}

void writeBytes(const std::string& path, const std::string& bytes)
{
    std::ofstream(path, std::ios::binary) << bytes;
}

std::string readBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}
