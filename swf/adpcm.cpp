#include "swf/adpcm.h"

#include <algorithm>
#include <array>
#include <cstdlib>

constexpr int16_t kAdpcmStepSizes[89] = {
    7,    8,     9,     10,    11,    12,    13,    14,    16,    17,    19,    21,    23,    25,   28,
    31,   34,    37,    41,    45,    50,    55,    60,    66,    73,    80,    88,    97,    107,  118,
    130,  143,   157,   173,   190,   209,   230,   253,   279,   307,   337,   371,   408,   449,  494,
    544,  598,   658,   724,   796,   876,   963,   1060,  1166,  1282,  1411,  1552,  1707,  1878, 2066,
    2272, 2499,  2749,  3024,  3327,  3660,  4026,  4428,  4871,  5358,  5894,  6484,  7132,  7845, 8630,
    9493, 10442, 11487, 12635, 13899, 15289, 16818, 18500, 20350, 22385, 24623, 27086, 29794, 32767};

namespace {

constexpr uint32_t kPacketFrames = 4096;

// Step index adjustments per code size, indexed by the code's magnitude bits.
template <int CodeBits>
struct IndexAdjust;
template <>
struct IndexAdjust<2> {
    static constexpr int8_t table[2] = {-1, 2};
};
template <>
struct IndexAdjust<3> {
    static constexpr int8_t table[4] = {-1, -1, 2, 4};
};
template <>
struct IndexAdjust<4> {
    static constexpr int8_t table[8] = {-1, -1, -1, -1, 2, 4, 6, 8};
};
template <>
struct IndexAdjust<5> {
    static constexpr int8_t table[16] = {-1, -1, -1, -1, -1, -1, -1, -1, 1, 2, 4, 6, 8, 10, 13, 16};
};

// Step index and step size after each code magnitude from each index, packed
// as index << 16 | step, so that the next step is one load away.
template <int CodeBits>
constexpr std::array<uint32_t, 89 * (1 << (CodeBits - 1))> makeTransitions()
{
    constexpr int codes = 1 << (CodeBits - 1);
    std::array<uint32_t, 89 * codes> table{};
    for (int index = 0; index < 89; ++index)
        for (int code = 0; code < codes; ++code) {
            const int next = std::clamp(index + IndexAdjust<CodeBits>::table[code], 0, 88);
            table[index * codes + code] = uint32_t(next) << 16 | uint32_t(kAdpcmStepSizes[next]);
        }
    return table;
}

template <int CodeBits>
constexpr auto kTransitions = makeTransitions<CodeBits>();

// The smallest index whose step covers the first difference of a packet;
// the 6-bit field allows no more than 63.
int initialStepIndex(int difference)
{
    for (int j = 0; j < 63; ++j) {
        if (kAdpcmStepSizes[j] >= difference)
            return j;
    }
    return 63;
}

// 16-bit little-endian input read in place.
struct Pcm16Source {
    const uint8_t* bytes;
    int operator[](size_t i) const { return int16_t(uint16_t(bytes[2 * i] | bytes[2 * i + 1] << 8)); }
};

// A block of 8-bit input already converted to 16-bit samples.
struct BlockSource {
    const int16_t* samples;
    int operator[](size_t i) const { return samples[i]; }
};

// The 32-bit accumulator, working on a local copy inside the hot loop. A
// flush stores the whole accumulator at once and keeps the incomplete byte's
// bits, so the destination needs 4 bytes of room beyond the bytes flushed.
struct BitWriter {
    uint32_t buffer;
    int count;
    uint8_t* dst;

    void flush()
    {
        const uint32_t aligned = uint32_t(uint64_t(buffer) << (32 - count));
        dst[0] = uint8_t(aligned >> 24);
        dst[1] = uint8_t(aligned >> 16);
        dst[2] = uint8_t(aligned >> 8);
        dst[3] = uint8_t(aligned);
        dst += count >> 3;
        count &= 7;
    }
    void put(uint32_t value, int bits)
    {
        if (count + bits > 32)
            flush();
        buffer = (buffer << bits) | (value & ((uint32_t(1) << bits) - 1));
        count += bits;
    }
};

}  // namespace

AdpcmEncoder::AdpcmEncoder(int flags, int codeBits)
    : m_stereo(flags & 1), m_eightBit(!(flags & 2)), m_codeBits(std::clamp(codeBits, 2, 5))
{
}

void AdpcmEncoder::encode(const uint8_t* samples, uint32_t frames, std::vector<uint8_t>& out)
{
    const uint32_t channels = m_stereo ? 2 : 1;
    if (!m_eightBit) {
        encodeFrames(Pcm16Source{samples}, frames, frames, out);
        return;
    }
    // 8-bit input is converted a block at a time, with one frame more than the
    // block when there is one, for the first difference of the next packet.
    int16_t block[(kPacketFrames + 1) * 2];
    for (uint32_t first = 0; first < frames; first += kPacketFrames) {
        const uint32_t count = std::min(kPacketFrames, frames - first);
        const uint32_t available = std::min(count + 1, frames - first);
        const uint8_t* src = samples + size_t(first) * channels;
        for (uint32_t i = 0; i < available * channels; ++i)
            block[i] = int16_t((src[i] - 128) * 256);
        encodeFrames(BlockSource{block}, count, available, out);
    }
}

template <class Source>
void AdpcmEncoder::encodeFrames(const Source& source, uint32_t frames, uint32_t available,
                                std::vector<uint8_t>& out)
{
    const int key = m_codeBits * 2 + (m_stereo ? 1 : 0);
    switch (key) {
#define SLIDORA_ADPCM_CASE(bits, channels)                                                                         \
    case bits * 2 + (channels - 1):                                                                                \
        encodeRun<bits, channels>(source, frames, available, out);                                                 \
        break;
#define SLIDORA_ADPCM_CASES(bits)                                                                                  \
    SLIDORA_ADPCM_CASE(bits, 1)                                                                                    \
    SLIDORA_ADPCM_CASE(bits, 2)
        SLIDORA_ADPCM_CASES(2)
        SLIDORA_ADPCM_CASES(3)
        SLIDORA_ADPCM_CASES(4)
        SLIDORA_ADPCM_CASES(5)
#undef SLIDORA_ADPCM_CASES
#undef SLIDORA_ADPCM_CASE
    }
}

template <int CodeBits, int Channels, class Source>
void AdpcmEncoder::encodeRun(const Source& source, uint32_t frames, uint32_t available, std::vector<uint8_t>& out)
{
    if (frames == 0)
        return;
    constexpr int kSignBit = 1 << (CodeBits - 1);
    constexpr int kCodes = 1 << (CodeBits - 1);
    const uint32_t* transitions = kTransitions<CodeBits>.data();

    // Room for every bit this call can produce: the pending accumulator, the
    // code-size field, a header per packet started and the codes.
    const size_t packets = frames / kPacketFrames + 2;
    const size_t maxBits = 32 + 2 + packets * Channels * 22 + size_t(frames) * Channels * CodeBits;
    const size_t start = out.size();
    out.resize(start + maxBits / 8 + 1 + 4);

    BitWriter bits{m_bitBuffer, m_bitCount, out.data() + start};
    if (m_frameCounter == 0)
        bits.put(uint32_t(CodeBits - 2), 2);  // AdpcmCodeSize

    int32_t predicted[2] = {m_predicted[0], m_predicted[1]};
    int stepIndex[2] = {m_stepIndex[0], m_stepIndex[1]};
    int steps[2] = {kAdpcmStepSizes[stepIndex[0]], kAdpcmStepSizes[stepIndex[1]]};
    uint32_t frameCounter = m_frameCounter;

    uint32_t f = 0;
    while (f < frames) {
        if (frameCounter % kPacketFrames == 0) {
            // Packet start: the raw sample and a step index that fits the
            // first difference, per channel.
            for (int c = 0; c < Channels; ++c) {
                const int s = source[size_t(f) * Channels + c];
                const int next = f + 1 < available ? source[size_t(f + 1) * Channels + c] : s;
                const int index = initialStepIndex(std::abs(next - s));
                predicted[c] = s;
                stepIndex[c] = index;
                steps[c] = kAdpcmStepSizes[index];
                bits.put(uint32_t(s), 16);
                bits.put(uint32_t(index), 6);
            }
            ++frameCounter;
            ++f;
            continue;
        }
        const uint32_t run = std::min(frames - f, kPacketFrames - frameCounter % kPacketFrames);
        const uint32_t end = f + run;
        for (; f < end; ++f) {
            for (int c = 0; c < Channels; ++c) {
                // Branch-free: the signs and comparisons of noisy input are
                // unpredictable. `neg` is -1 for a negative difference, else 0.
                const int difference = source[size_t(f) * Channels + c] - predicted[c];
                const int neg = difference >> 31;
                int diff = (difference ^ neg) - neg;
                const int sign = neg & kSignBit;
                int step = steps[c];
                int code = 0;
                int delta = 0;
                for (int mask = 1 << (CodeBits - 2); mask; mask >>= 1) {
                    const int take = -int(diff >= step);
                    code |= mask & take;
                    diff -= step & take;
                    delta += step & take;
                    step >>= 1;
                }
                delta += step;
                predicted[c] = std::clamp(predicted[c] + ((delta ^ neg) - neg), -32768, 32767);
                const uint32_t next = transitions[stepIndex[c] * kCodes + code];
                stepIndex[c] = int(next >> 16);
                steps[c] = int(next & 0xFFFF);
                bits.put(uint32_t(sign | code), CodeBits);
            }
        }
        frameCounter += run;
    }

    m_predicted[0] = predicted[0];
    m_predicted[1] = predicted[1];
    m_stepIndex[0] = stepIndex[0];
    m_stepIndex[1] = stepIndex[1];
    m_frameCounter = frameCounter;
    bits.flush();
    m_bitBuffer = bits.buffer;
    m_bitCount = bits.count;
    out.resize(size_t(bits.dst - out.data()));
}

void AdpcmEncoder::finish(std::vector<uint8_t>& out)
{
    uint8_t bytes[8];
    BitWriter bits{m_bitBuffer, m_bitCount, bytes};
    bits.flush();
    if (bits.count > 0) {
        bits.buffer <<= 8 - bits.count;
        bits.count = 8;
        bits.flush();
    }
    out.insert(out.end(), bytes, bits.dst);
    m_bitBuffer = bits.buffer;
    m_bitCount = bits.count;
}
