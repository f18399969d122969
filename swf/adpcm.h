// The SWF ADPCM encoder: packets of 4096 sample frames, each starting with a
// raw 16-bit sample and a 6-bit step index per channel, followed by 2- to
// 5-bit codes with the channels interleaved.
#pragma once

#include <cstdint>
#include <vector>

class AdpcmEncoder {
public:
    // flags: bit 0 stereo, bit 1 16-bit input, bits 2-3 the rate code.
    // codeBits: bits per ADPCM code, 2..5.
    AdpcmEncoder(int flags, int codeBits);

    // Appends the codes of `frames` sample frames (interleaved channels,
    // unsigned 8-bit or signed 16-bit little-endian) to `out`.
    void encode(const uint8_t* samples, uint32_t frames, std::vector<uint8_t>& out);
    // Pads the last bits with zeros to a whole byte and writes it.
    void finish(std::vector<uint8_t>& out);

    // The state a decoder has reached after the frames so far: each
    // channel's predicted sample and step index.
    int32_t predicted(int channel) const { return m_predicted[channel]; }
    int stepIndex(int channel) const { return m_stepIndex[channel]; }

private:
    template <int CodeBits, int Channels, class Source>
    void encodeRun(const Source& source, uint32_t frames, uint32_t available, std::vector<uint8_t>& out);
    template <class Source>
    void encodeFrames(const Source& source, uint32_t frames, uint32_t available, std::vector<uint8_t>& out);

    bool m_stereo;
    bool m_eightBit;
    int m_codeBits;
    uint32_t m_frameCounter = 0;
    int32_t m_predicted[2] = {0, 0};
    int m_stepIndex[2] = {0, 0};
    uint32_t m_bitBuffer = 0;
    int m_bitCount = 0;
};

// The 89 step sizes of IMA ADPCM, shared by the SWF format.
extern const int16_t kAdpcmStepSizes[89];
