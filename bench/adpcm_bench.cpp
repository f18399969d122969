// ADPCM encoding speed with the system's 5-bit codes, in sample frames per
// second, for the two kinds of input the movies get.
#include "swf/adpcm.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <vector>

namespace {

// Mixes two sine tones with a little noise, the channels interleaved. The seed is fixed, so every
// run encodes the same bytes.
std::vector<uint8_t> tenSeconds(int rate, int channels, bool sixteenBit)
{
    const size_t frames = size_t(rate) * 10;
    std::vector<uint8_t> pcm;
    uint32_t seed = 1;
    for (size_t i = 0; i < frames; ++i)
        for (int c = 0; c < channels; ++c) {
            seed = seed * 1103515245u + 12345u;
            const double t = double(i) / rate;
            // The parts add up to 19000 at most either way, which fits 16 bits without clipping.
            const int s = int(12000 * std::sin(2 * 3.14159265 * (220.0 + 110 * c) * t) +
                              6000 * std::sin(2 * 3.14159265 * 1870.0 * t)) +
                          int((seed >> 16) % 2001) - 1000;
            // 16-bit samples go out low byte first. 8-bit ones are unsigned around 128: 19000
            // becomes 74 + 128 = 202.
            if (sixteenBit) {
                pcm.push_back(uint8_t(s));
                pcm.push_back(uint8_t(s >> 8));
            } else {
                pcm.push_back(uint8_t((s >> 8) + 128));
            }
        }
    return pcm;
}

void encodeBench(benchmark::State& state, int rate, int channels, bool sixteenBit)
{
    const auto pcm = tenSeconds(rate, channels, sixteenBit);
    const uint32_t frames = uint32_t(rate) * 10;
    // Bit 0 marks stereo and bit 1 marks 16-bit input: 3 for the first benchmark, 0 for the
    // second.
    const int flags = (channels - 1) | (sixteenBit ? 2 : 0);
    std::vector<uint8_t> out;
    for (auto _ : state) {
        // clear keeps the capacity, so later rounds need not grow the buffer again.
        out.clear();
        AdpcmEncoder encoder(flags, 5);
        encoder.encode(pcm.data(), frames, out);
        encoder.finish(out);
        benchmark::DoNotOptimize(out.data());
    }
    // Counts sample frames, so stereo is not counted double.
    state.SetItemsProcessed(int64_t(state.iterations()) * frames);
}

void BM_Adpcm44100Stereo16(benchmark::State& state)
{
    encodeBench(state, 44100, 2, true);
}
void BM_Adpcm22050Mono8(benchmark::State& state)
{
    encodeBench(state, 22050, 1, false);
}

BENCHMARK(BM_Adpcm44100Stereo16)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Adpcm22050Mono8)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
