// The RIFF/WAVE reader that hands PCM samples to the sound encoder, and the
// sound format bits it fills in (the layout of DefineSound's format byte).
#pragma once

#include <cstdint>
#include <cstdio>
#include <vector>

struct SwfSoundFormat {
    uint8_t soundFormat = 0;  // 4 bits: 1 (ADPCM) once the reader has run
    uint8_t soundRate = 0;    // 2 bits: 0 = 5.5 kHz, 1 = 11 kHz, 2 = 22 kHz, 3 = 44 kHz
    uint8_t soundSize = 0;    // 1 bit: 0 = 8-bit samples, 1 = 16-bit samples
    uint8_t soundType = 0;    // 1 bit: channels - 1
    uint32_t sampleCount = 0;  // sample frames (one sample per channel)
};

// Reads a PCM WAV file from a file already open for binary reading (not
// closed here). Accepts only a PCM "fmt " chunk (mono or stereo, 8 or 16 bits)
// followed directly by the "data" chunk. On success `data` holds the samples
// as stored in the file (its size is the data length). On failure `format`
// keeps what had been read before the reader stopped.
bool readWaveFile(std::FILE* file, SwfSoundFormat& format, std::vector<uint8_t>& data);
