#include "swf/wave_file.h"

#include "swf/trace.h"

#include <algorithm>
#include <cstring>

namespace {

bool readBytes(std::FILE* file, void* dst, size_t count)
{
    return std::fread(dst, 1, count, file) == count;
}

bool readUI16(std::FILE* file, uint32_t& value)
{
    uint8_t b[2];
    if (!readBytes(file, b, 2))
        return false;
    value = uint32_t(b[0]) | uint32_t(b[1]) << 8;
    return true;
}

bool readUI32(std::FILE* file, uint32_t& value)
{
    uint8_t b[4];
    if (!readBytes(file, b, 4))
        return false;
    value = uint32_t(b[0]) | uint32_t(b[1]) << 8 | uint32_t(b[2]) << 16 | uint32_t(b[3]) << 24;
    return true;
}

bool readId(std::FILE* file, char id[4])
{
    return readBytes(file, id, 4);
}

bool isId(const char id[4], const char* expected)
{
    return std::memcmp(id, expected, 4) == 0;
}

uint32_t idAsNumber(const char id[4])
{
    return uint32_t(uint8_t(id[0])) | uint32_t(uint8_t(id[1])) << 8 |
           uint32_t(uint8_t(id[2])) << 16 | uint32_t(uint8_t(id[3])) << 24;
}

const char* formatTagName(uint32_t tag)
{
    switch (tag) {
    case 0x0001: return "WAVE_FORMAT_PCM\n";
    case 0x0002: return "WAVE_FORMAT_ADPCM\n";
    case 0x0005: return "WAVE_FORMAT_IBM_CVSD\n";
    case 0x0006: return "WAVE_FORMAT_ALAW\n";
    case 0x0007: return "WAVE_FORMAT_MULAW\n";
    case 0x0010: return "WAVE_FORMAT_OKI_ADPCM";
    case 0x0011: return "WAVE_FORMAT_DVI_ADPCM or WAVE_FORMAT_IMA_ADPCM\n";
    case 0x0015: return "WAVE_FORMAT_DIGISTD\n";
    case 0x0016: return "WAVE_FORMAT_DIGIFIX\n";
    case 0x0020: return "WAVE_FORMAT_YAMAHA_ADPCM\n";
    case 0x0021: return "WAVE_FORMAT_SONARC\n";
    case 0x0022: return "WAVE_FORMAT_DSPGROUP_TRUESPEECH\n";
    case 0x0023: return "WAVE_FORMAT_ECHOSC1\n";
    case 0x0024: return "WAVE_FORMAT_AUDIOFILE_AF18\n";
    case 0x0101: return "IBM_FORMAT_MULAW\n";
    case 0x0102: return "IBM_FORMAT_ALAW\n";
    case 0x0103: return "IBM_FORMAT_ADPCM\n";
    case 0x0200: return "WAVE_FORMAT_CREATIVE_ADPCM\n";
    default: return "WAVE_FORMAT_UNKNOWN";
    }
}

// The rate code is the sample rate divided by 5000: 5512, 11025, 22050 and
// 44100 Hz (and anything else with the same quotient) map to 0..3.
bool rateCode(uint32_t samplesPerSecond, uint8_t& code)
{
    switch (samplesPerSecond / 5000) {
    case 1: code = 0; return true;
    case 2: code = 1; return true;
    case 4: code = 2; return true;
    case 8: code = 3; return true;
    default: return false;
    }
}

// Reads `size` bytes, growing the buffer as the bytes arrive so that a size
// field larger than the file cannot make us allocate what is not there.
bool readData(std::FILE* file, uint32_t size, std::vector<uint8_t>& data)
{
    constexpr size_t kPiece = size_t(1) << 20;
    data.clear();
    while (data.size() < size) {
        const size_t have = data.size();
        const size_t want = std::min<size_t>(kPiece, size - have);
        data.resize(have + want);
        const size_t got = std::fread(data.data() + have, 1, want, file);
        if (got < want) {
            data.resize(have + got);
            return false;
        }
    }
    return true;
}

}  // namespace

WaveProblem readWaveFile(std::FILE* file, SwfSoundFormat& format, std::vector<uint8_t>& data)
{
    format = SwfSoundFormat();
    format.soundFormat = 1;
    data.clear();

    char id[4];
    uint32_t riffSize = 0;
    if (!readId(file, id) || !isId(id, "RIFF")) {
        SwfTrace("Not a RIFF format file\n");
        return WaveProblem::notRiff;
    }
    if (!readUI32(file, riffSize))
        return WaveProblem::truncated;
    const long long riffEnd = std::ftell(file) + (long long)riffSize;
    if (!readId(file, id))
        return WaveProblem::truncated;
    if (!isId(id, "WAVE")) {
        SwfTrace("Not a WAVE file\n");
        return WaveProblem::notWave;
    }

    long long chunkStart = std::ftell(file);
    if (chunkStart >= riffEnd)
        return WaveProblem::noFormat;
    uint32_t formatTag = 0;
    uint32_t channels = 0;

    for (;;) {
        uint32_t chunkSize = 0;
        if (std::fseek(file, long(chunkStart), SEEK_SET) != 0 || !readId(file, id) ||
            !readUI32(file, chunkSize))
            return WaveProblem::truncated;
        const long long chunkEnd = std::ftell(file) + (long long)chunkSize;
        SwfTrace("\n----- Chunk ID %lx, Size %ld -----\n", (unsigned long)idAsNumber(id),
                 (long)chunkSize);

        if (isId(id, "fmt ")) {
            SwfTrace("Format Chunk\n");
            SwfTrace("Common Fields:\n");
            if (!readUI16(file, formatTag))
                return WaveProblem::truncated;
            SwfTrace("  Format Tag %04lXh:  ", (unsigned long)formatTag);
            SwfTrace("%s", formatTagName(formatTag));

            if (!readUI16(file, channels))
                return WaveProblem::truncated;
            format.soundType = uint8_t((channels - 1) & 1);
            SwfTrace("  %u Channels\n", unsigned(channels));
            if (channels < 1 || channels > 2) {
                SwfTrace("%u channels unsupported\n", unsigned(channels));
                return WaveProblem::channels;
            }

            uint32_t samplesPerSecond = 0;
            if (!readUI32(file, samplesPerSecond))
                return WaveProblem::truncated;
            SwfTrace("  %u Samples Per Second\n", unsigned(samplesPerSecond));
            if (!rateCode(samplesPerSecond, format.soundRate)) {
                SwfTrace("Sample rate %d unsupported\n", int(samplesPerSecond));
                return WaveProblem::sampleRate;
            }

            uint32_t avgBytesPerSecond = 0, blockAlign = 0;
            if (!readUI32(file, avgBytesPerSecond))
                return WaveProblem::truncated;
            SwfTrace("  %u Average Bytes Per Second\n", unsigned(avgBytesPerSecond));
            if (!readUI16(file, blockAlign))
                return WaveProblem::truncated;
            SwfTrace("  Block Align %u\n", unsigned(blockAlign));

            SwfTrace("Format Specific Fields:\n");
            uint32_t bitsPerSample = 0;
            if (!readUI16(file, bitsPerSample))
                return WaveProblem::truncated;
            SwfTrace("  %u Bits Per Sample\n", unsigned(bitsPerSample));
            if (bitsPerSample == 8)
                format.soundSize = 0;
            else if (bitsPerSample == 16)
                format.soundSize = 1;

            if (formatTag != 1) {
                uint32_t extraSize = 0;
                readUI16(file, extraSize);
                SwfTrace("  %d Bytes of extra information\n", int(extraSize));
                SwfTrace("  NOT YET SUPPORTED\n");
                return WaveProblem::notPcm;
            }
            // Any other sample width would be read as the wrong samples.
            if (bitsPerSample != 8 && bitsPerSample != 16) {
                SwfTrace("%u bits per sample unsupported\n", unsigned(bitsPerSample));
                return WaveProblem::sampleBits;
            }
            if (chunkEnd >= riffEnd)
                return WaveProblem::noData;
            chunkStart = chunkEnd;
            continue;
        }

        if (isId(id, "data")) {
            SwfTrace("Data Chunk\n");
            if (formatTag == 0) {
                SwfTrace("Warning Format Chunk not defined before Data Chunk\n");
                return WaveProblem::noFormat;
            }
            if (!readData(file, chunkSize, data)) {
                SwfTrace("Warning Read %d of %d bytes\n", int(data.size()), int(chunkSize));
                data.clear();
                return WaveProblem::truncated;
            }
            format.sampleCount = chunkSize / ((format.soundSize + 1u) * channels);
            return WaveProblem::none;
        }

        SwfTrace("Unknown Chunk\n");
        return formatTag == 0 ? WaveProblem::noFormat : WaveProblem::noData;
    }
}
