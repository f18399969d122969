/*
 * Reads a RIFF header and then loops over chunks, taking the fields of the format chunk and the
 * samples from the chunk right after it. Small helpers read little-endian numbers and report a
 * short read as failure, which readWaveFile turns into a WaveProblem. Its formatTag stays 0 until
 * a format chunk has been read, which tells the loop whether samples may be accepted yet.
 */
#include "swf/wave_file.h"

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
    // Assembled low byte first, so the host's byte order does not matter.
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

// The rate code is the sample rate divided by 5000: 5512, 11025, 22050 and
// 44100 Hz (and anything else with the same quotient) map to 0..3.
bool rateCode(uint32_t samplesPerSecond, uint8_t& code)
{
    // Integer division lets neighbours through: 8000 gives 1 and takes code 0 like 5512, while
    // 48000 gives 9 and is refused.
    switch (samplesPerSecond / 5000) {
    case 1:
        code = 0;
        return true;
    case 2:
        code = 1;
        return true;
    case 4:
        code = 2;
        return true;
    case 8:
        code = 3;
        return true;
    default:
        return false;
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
        // The last piece is the remainder: 2.5 MiB arrives as 1, 1 and 0.5 MiB. A size of 0 skips
        // the loop and succeeds with no data.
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
    if (!readId(file, id) || !isId(id, "RIFF"))
        return WaveProblem::notRiff;
    if (!readUI32(file, riffSize))
        return WaveProblem::truncated;
    // The size counts from behind its own field: read from offset 0, a size of 1036 gives an end
    // at 1044. The sum is long long because a 32-bit long could overflow.
    const long long riffEnd = std::ftell(file) + (long long)riffSize;
    if (!readId(file, id))
        return WaveProblem::truncated;
    if (!isId(id, "WAVE"))
        return WaveProblem::notWave;

    long long chunkStart = std::ftell(file);
    if (chunkStart >= riffEnd)
        return WaveProblem::noFormat;
    uint32_t formatTag = 0;
    uint32_t channels = 0;

    // Only an accepted format chunk brings another turn; anything else returns.
    for (;;) {
        uint32_t chunkSize = 0;
        // Seeking to the noted start also steps over format chunk bytes beyond the 16 read below.
        if (std::fseek(file, long(chunkStart), SEEK_SET) != 0 || !readId(file, id) || !readUI32(file, chunkSize))
            return WaveProblem::truncated;
        const long long chunkEnd = std::ftell(file) + (long long)chunkSize;
        if (isId(id, "fmt ")) {
            if (!readUI16(file, formatTag))
                return WaveProblem::truncated;

            if (!readUI16(file, channels))
                return WaveProblem::truncated;
            format.soundType = uint8_t((channels - 1) & 1);
            if (channels < 1 || channels > 2)
                return WaveProblem::channels;

            uint32_t samplesPerSecond = 0;
            if (!readUI32(file, samplesPerSecond))
                return WaveProblem::truncated;
            if (!rateCode(samplesPerSecond, format.soundRate))
                return WaveProblem::sampleRate;

            uint32_t avgBytesPerSecond = 0, blockAlign = 0;
            if (!readUI32(file, avgBytesPerSecond))
                return WaveProblem::truncated;
            if (!readUI16(file, blockAlign))
                return WaveProblem::truncated;

            uint32_t bitsPerSample = 0;
            if (!readUI16(file, bitsPerSample))
                return WaveProblem::truncated;
            if (bitsPerSample == 8)
                format.soundSize = 0;
            else if (bitsPerSample == 16)
                format.soundSize = 1;

            // Tested after the fields are read, so format already holds them on failure; a bad
            // channel count or rate is reported ahead of a compressed format.
            if (formatTag != 1)
                return WaveProblem::notPcm;
            // Any other sample width would be read as the wrong samples.
            if (bitsPerSample != 8 && bitsPerSample != 16)
                return WaveProblem::sampleBits;
            if (chunkEnd >= riffEnd)
                return WaveProblem::noData;
            chunkStart = chunkEnd;
            continue;
        }

        if (isId(id, "data")) {
            if (formatTag == 0)
                return WaveProblem::noFormat;
            if (!readData(file, chunkSize, data)) {
                // A cut-off chunk hands over no samples, not even those that arrived.
                data.clear();
                return WaveProblem::truncated;
            }
            // A format chunk passes its checks only with 1 or 2 channels, so the divisor is never
            // 0. For 1000 bytes of 16-bit stereo it is 4, giving 250 frames; bytes of an
            // incomplete last frame stay in data uncounted.
            format.sampleCount = chunkSize / ((format.soundSize + 1u) * channels);
            return WaveProblem::none;
        }

        return formatTag == 0 ? WaveProblem::noFormat : WaveProblem::noData;
    }
}
