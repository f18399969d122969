/*
 * These tests check the four transition sounds in the data folder from three sides: their raw
 * header bytes and samples, the program's own wave reader, and ffprobe as an outside judge. The
 * small helpers read little-endian fields at fixed offsets, which works because the header must be
 * exactly 44 bytes with the data chunk straight after the format chunk.
 */
#include "platform/data_dir.h"
#include "swf/wave_file.h"
#include "tests/support/process.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

std::string soundPath(int n)
{
    return dataDirectory() + "/Effect Sound/" + std::to_string(n) + ".wav";
}

std::vector<uint8_t> readAll(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

uint32_t u32(const std::vector<uint8_t>& b, size_t at)
{
    // Each byte is widened before the shift, since shifting a byte of 0x80 or more by 24 would
    // overflow a signed int.
    return uint32_t(b[at]) | uint32_t(b[at + 1]) << 8 | uint32_t(b[at + 2]) << 16 | uint32_t(b[at + 3]) << 24;
}

uint16_t u16(const std::vector<uint8_t>& b, size_t at)
{
    return uint16_t(b[at] | b[at + 1] << 8);
}

std::string id(const std::vector<uint8_t>& b, size_t at)
{
    return std::string(b.begin() + long(at), b.begin() + long(at) + 4);
}

TEST(TransitionSounds, ArePlainPcmWavesTheMovieCanRead)
{
    std::vector<std::vector<int16_t>> sounds;
    for (int n = 1; n <= 4; ++n) {
        SCOPED_TRACE(soundPath(n));
        const auto b = readAll(soundPath(n));
        // Guards the fixed offsets below, all of which lie within the first 44 bytes.
        ASSERT_GT(b.size(), 44u);
        EXPECT_EQ(id(b, 0), "RIFF");
        // The RIFF size leaves out the 8 bytes of its own id and size field.
        EXPECT_EQ(u32(b, 4), b.size() - 8);
        EXPECT_EQ(id(b, 8), "WAVE");
        EXPECT_EQ(id(b, 12), "fmt ");
        EXPECT_EQ(u32(b, 16), 16u);     // chunk size
        EXPECT_EQ(u16(b, 20), 1);       // PCM
        EXPECT_EQ(u16(b, 22), 1);       // mono
        EXPECT_EQ(u32(b, 24), 22050u);  // samples per second
        // 22050 samples of 2 bytes each, on one channel.
        EXPECT_EQ(u32(b, 28), 44100u);  // bytes per second
        EXPECT_EQ(u16(b, 32), 2);       // block align
        EXPECT_EQ(u16(b, 34), 16);      // bits per sample
        EXPECT_EQ(id(b, 36), "data");   // directly after "fmt "
        const uint32_t dataSize = u32(b, 40);
        EXPECT_EQ(dataSize, b.size() - 44);
        ASSERT_EQ(dataSize % 2, 0u);

        std::vector<int16_t> samples;
        for (size_t at = 44; at + 1 < b.size(); at += 2)
            samples.push_back(int16_t(u16(b, at)));
        const double seconds = samples.size() / 22050.0;
        EXPECT_GE(seconds, 0.3);
        EXPECT_LE(seconds, 0.8);

        int peak = 0;
        double energy = 0;
        for (int16_t s : samples) {
            peak = std::max(peak, std::abs(int(s)));
            energy += double(s) * s;
        }
        EXPECT_GT(peak, 8000) << "audible";
        EXPECT_LT(peak, 32000) << "not clipped";
        // The root mean square shows that the sound has some body and is not just one loud peak.
        EXPECT_GT(std::sqrt(energy / samples.size()), 500.0);
        // Starts and ends quietly, so it does not pop.
        EXPECT_LT(std::abs(int(samples.front())), 200);
        EXPECT_LT(std::abs(int(samples.back())), 200);
        sounds.push_back(samples);
    }
    // Compares each pair once, so that no two transitions share a sound.
    for (size_t i = 0; i < sounds.size(); ++i)
        for (size_t j = i + 1; j < sounds.size(); ++j)
            EXPECT_NE(sounds[i], sounds[j]) << i + 1 << " and " << j + 1;
}

TEST(TransitionSounds, TheMoviesWaveReaderAcceptsThem)
{
    for (int n = 1; n <= 4; ++n) {
        std::FILE* f = std::fopen(soundPath(n).c_str(), "rb");
        ASSERT_NE(f, nullptr) << soundPath(n);
        SwfSoundFormat format;
        std::vector<uint8_t> data;
        EXPECT_EQ(readWaveFile(f, format, data), WaveProblem::none) << n;
        std::fclose(f);
        EXPECT_EQ(format.soundRate, 2);  // 22 kHz
        EXPECT_EQ(format.soundSize, 1);  // 16-bit
        EXPECT_EQ(format.soundType, 0);  // mono
        // Mono 16-bit samples take 2 bytes each.
        EXPECT_EQ(format.sampleCount, data.size() / 2);
        // 22050 * 3 / 10 is 6615 samples, or 0.3 seconds, the same lower limit as in the test
        // above.
        EXPECT_GE(format.sampleCount, 22050u * 3 / 10);
    }
}

TEST(TransitionSounds, FfprobeReadsThemAsMono16BitAt22050Hz)
{
    for (int n = 1; n <= 4; ++n) {
        // ffprobe has to be installed for this test. With errors as the only log output and bare
        // CSV, the whole output is one line that can be compared exactly.
        const auto r = runProcess({"ffprobe", "-v", "error", "-show_entries",
                                   "stream=codec_name,sample_rate,channels", "-of", "csv=p=0", soundPath(n)});
        EXPECT_EQ(r.exitCode, 0) << r.err;
        EXPECT_EQ(r.out, "pcm_s16le,22050,1\n") << n;
    }
}

}  // namespace
