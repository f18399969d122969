// The RIFF/WAVE reader that hands PCM samples to the sound encoder, and the
// sound format bits it fills in (the layout of DefineSound's format byte).
#pragma once

#include <cstdint>
#include <cstdio>
#include <vector>

struct SwfSoundFormat {
    uint8_t soundFormat = 0;   // 4 bits: 1 (ADPCM) once the reader has run
    uint8_t soundRate = 0;     // 2 bits: 0 = 5.5 kHz, 1 = 11 kHz, 2 = 22 kHz, 3 = 44 kHz
    uint8_t soundSize = 0;     // 1 bit: 0 = 8-bit samples, 1 = 16-bit samples
    uint8_t soundType = 0;     // 1 bit: channels - 1
    uint32_t sampleCount = 0;  // sample frames (one sample per channel)
};

// Why no samples were taken from a WAV file; `none` when they were.
enum class WaveProblem {
    none,
    missing,     // no file to read (it could not be opened)
    notRiff,     // no "RIFF" header
    notWave,     // a RIFF file of another form
    notPcm,      // a compressed format
    channels,    // neither mono nor stereo
    sampleRate,  // not about 5.5, 11, 22 or 44 kHz
    sampleBits,  // neither 8 nor 16 bits per sample
    noFormat,    // the first chunk is not "fmt " (none, another one, or "data" first)
    noData,      // no "data" chunk directly after the "fmt " chunk
    truncated,   // the file ends inside a header or the samples
};

// Reads a PCM WAV file from a file already open for binary reading (not
// closed here). Accepts only a PCM "fmt " chunk (mono or stereo, 8 or 16 bits)
// followed directly by the "data" chunk. On success `data` holds the samples
// as stored in the file (its size is the data length). On failure `format`
// keeps what had been read before the reader stopped.
// The preview's player (ui/wave_player.cpp) takes more: it finds its chunks
// anywhere in the file and plays any format the device opens.
[[nodiscard]] WaveProblem readWaveFile(std::FILE* file, SwfSoundFormat& format, std::vector<uint8_t>& data);
