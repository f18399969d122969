/*
 * Tests the path from a WAV file to SWF ADPCM data: readWaveFile parses the file, AdpcmEncoder
 * packs the samples, and SwfDefineSoundTag combines the two and writes a tag. Helpers build the
 * WAV files byte by byte, so that a test can spoil a single field. Small cases are compared with
 * hand-worked bytes. The peer tests wrap encoded sounds in FLV, let ffmpeg decode them and compare
 * the samples with the encoder's own predictions or with the source, so they need an ffmpeg that
 * runProcess can start.
 */
#include "swf/sound.h"

#include "tests/support/process.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<uint8_t>;

// Writes the low `size` bytes of the value and drops the rest, so negative samples can be passed
// through a cast: -2 is 0xFFFFFFFE and gives FE FF at size 2.
void putLE(Bytes& out, uint32_t value, int size)
{
    for (int i = 0; i < size; ++i)
        out.push_back(uint8_t(value >> (8 * i)));
}

void putBE(Bytes& out, uint32_t value, int size)
{
    for (int i = size - 1; i >= 0; --i)
        out.push_back(uint8_t(value >> (8 * i)));
}

void append(Bytes& out, const Bytes& more)
{
    out.insert(out.end(), more.begin(), more.end());
}

// A RIFF chunk; `declaredSize` lets a test lie about the payload's length.
Bytes chunk(const char* id, const Bytes& payload, int64_t declaredSize = -1)
{
    // Takes exactly four characters, so the id must have at least that many; the terminator is
    // left out.
    Bytes out(id, id + 4);
    // A negative size means the real one. The parameter is 64 bits wide so that 0xFFFFFFF0 stays
    // positive and is declared as given. Odd payloads get no pad byte.
    putLE(out, declaredSize < 0 ? uint32_t(payload.size()) : uint32_t(declaredSize), 4);
    append(out, payload);
    return out;
}

// The payload is 16 bytes for format tag 1 and 18 for others, which carry an extra size field.
Bytes fmtChunk(uint32_t formatTag, uint32_t channels, uint32_t rate, uint32_t bits)
{
    Bytes p;
    putLE(p, formatTag, 2);
    putLE(p, channels, 2);
    putLE(p, rate, 4);
    // Multiplying before dividing keeps widths below a byte meaningful: 22050 * 1 * 4 / 8 = 11025,
    // where 4 / 8 alone would be 0.
    putLE(p, rate * channels * bits / 8, 4);
    putLE(p, channels * bits / 8, 2);
    putLE(p, bits, 2);
    if (formatTag != 1)
        putLE(p, 0, 2);  // extra size
    return chunk("fmt ", p);
}

Bytes riff(const std::vector<Bytes>& chunks, const char* form = "WAVE")
{
    Bytes body(form, form + 4);
    for (const auto& c : chunks)
        append(body, c);
    Bytes out = {'R', 'I', 'F', 'F'};
    // The RIFF size counts the form type and the chunks but not the eight bytes before them, so a
    // file without chunks declares 4.
    putLE(out, uint32_t(body.size()), 4);
    append(out, body);
    return out;
}

Bytes pcmWave(uint32_t rate, uint32_t channels, uint32_t bits, const Bytes& samples)
{
    return riff({fmtChunk(1, channels, rate, bits), chunk("data", samples)});
}

Bytes pcm16(const std::vector<int>& samples)
{
    Bytes out;
    for (int s : samples)
        putLE(out, uint32_t(s), 2);
    return out;
}

// The problem starts as `missing`, so a read that could not be started does not look like a
// success.
struct WaveRead {
    bool ok = false;
    WaveProblem problem = WaveProblem::missing;
    SwfSoundFormat format;
    Bytes data;
};

WaveRead readWave(const Bytes& file)
{
    WaveRead r;
    // fmemopen takes a non-const buffer and does not copy it, so this copy must outlive the fclose
    // below.
    Bytes copy = file;
    std::FILE* f = fmemopen(copy.data(), copy.size(), "rb");
    if (!f)
        return r;
    r.problem = readWaveFile(f, r.format, r.data);
    r.ok = r.problem == WaveProblem::none;
    std::fclose(f);
    return r;
}

// `frames` counts sample moments, not bytes: a 16-bit stereo frame takes four bytes. finish must
// come last, as it puts out the bits still waiting for a full byte.
Bytes encode(int flags, int codeBits, const Bytes& samples, uint32_t frames)
{
    AdpcmEncoder encoder(flags, codeBits);
    Bytes out;
    encoder.encode(samples.data(), frames, out);
    encoder.finish(out);
    return out;
}

// Copies just the bytes held in the stream itself; deferred blocks are not among them. It does not
// align, unlike the shape tests' helper.
Bytes streamBytes(const SwfOutStream& s)
{
    return Bytes(s.data(), s.data() + s.length());
}

void writeFile(const std::string& path, const Bytes& bytes)
{
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

TEST(WaveReader, SampleRateMapsByDivisionBy5000)
{
    struct RateCase {
        uint32_t rate;
        bool ok;
        int code;
    };
    // Integer division gives 1 for 5512 and 8000, 2 for 11025, 4 for 22050 and 8 for 44100, which
    // become codes 0 to 3. 32000 gives 6 and 48000 gives 9, and both are refused.
    const RateCase cases[] = {{22050, true, 2}, {8000, true, 0},   {5512, true, 0},  {11025, true, 1},
                              {44100, true, 3}, {48000, false, 0}, {32000, false, 0}};
    for (const auto& c : cases) {
        const WaveRead r = readWave(pcmWave(c.rate, 1, 16, pcm16({1, -2, 3})));
        ASSERT_EQ(r.problem, c.ok ? WaveProblem::none : WaveProblem::sampleRate) << c.rate;
        EXPECT_EQ(r.format.soundFormat, 1);
        if (!c.ok)
            continue;
        EXPECT_EQ(r.format.soundRate, c.code) << c.rate;
        EXPECT_EQ(r.format.soundSize, 1);
        EXPECT_EQ(r.format.soundType, 0);
        EXPECT_EQ(r.format.sampleCount, 3u);
        EXPECT_EQ(r.data, (Bytes{0x01, 0x00, 0xFE, 0xFF, 0x03, 0x00}));
    }
}

TEST(WaveReader, EightBitStereoCountsFrames)
{
    // Seven bytes at two per frame make three frames. The leftover byte stays in the data but is
    // not counted.
    const WaveRead r = readWave(pcmWave(11025, 2, 8, Bytes{1, 2, 3, 4, 5, 6, 7}));
    ASSERT_TRUE(r.ok);
    EXPECT_EQ(r.format.soundRate, 1);
    EXPECT_EQ(r.format.soundSize, 0);
    EXPECT_EQ(r.format.soundType, 1);
    EXPECT_EQ(r.format.sampleCount, 3u);  // the odd byte is no whole frame
    EXPECT_EQ(r.data.size(), 7u);
}

TEST(WaveReader, SkipsTheRestOfALongerFormatChunk)
{
    // A PCM format written with its 2-byte extra size field (18 bytes).
    Bytes fmt = fmtChunk(1, 1, 22050, 16);
    // Byte 4 is the low byte of the chunk size, right after the id. Raising it from 16 to 18
    // matches the two bytes appended next; a reader that did not skip them would take them for the
    // start of the next chunk id.
    fmt[4] = 18;
    fmt.insert(fmt.end(), {0, 0});
    const WaveRead r = readWave(riff({fmt, chunk("data", pcm16({7, 8}))}));
    ASSERT_TRUE(r.ok);
    EXPECT_EQ(r.format.sampleCount, 2u);
    EXPECT_EQ(r.data, (Bytes{7, 0, 8, 0}));
}

TEST(WaveReader, RefusesWhatItCannotEncodeWithItsReason)
{
    const Bytes fmt = fmtChunk(1, 1, 22050, 16);
    const Bytes data = chunk("data", pcm16({5, 6}));
    // `using enum` below brings notRiff into this scope, so a variable of that name would clash
    // with it.
    Bytes notRiffFile = pcmWave(22050, 1, 16, pcm16({5, 6}));
    notRiffFile[0] = 'X';
    const Bytes wave = riff({fmt, data});
    using enum WaveProblem;
    struct BadCase {
        const char* what;
        Bytes file;
        WaveProblem problem;
    };
    // The reader wants fmt first and data directly after it, without searching past other chunks.
    // The format tag outranks the sample width: tag 2 with 4 bits reports notPcm. The cuts fall at
    // 24 bytes (12 of RIFF header, 8 of chunk header, 4 of fmt payload), at 6 (inside the RIFF
    // size) and at 38 (two bytes into the data header at 36).
    const BadCase cases[] = {
        {"not RIFF", notRiffFile, notRiff},
        {"not WAVE", riff({fmt, data}, "AVI "), notWave},
        {"no chunk", riff({}), noFormat},
        {"LIST before fmt", riff({chunk("LIST", Bytes(10, 0)), fmt, data}), noFormat},
        {"LIST between fmt and data", riff({fmt, chunk("LIST", Bytes(10, 0)), data}), noData},
        {"data before fmt", riff({data, fmt}), noFormat},
        {"fmt as last chunk", riff({fmt}), noData},
        {"not PCM", riff({fmtChunk(2, 1, 22050, 4), data}), notPcm},
        {"24 bits per sample", riff({fmtChunk(1, 1, 22050, 24), data}), sampleBits},
        {"32 bits per sample", riff({fmtChunk(1, 1, 22050, 32), data}), sampleBits},
        {"4 bits per sample", riff({fmtChunk(1, 1, 22050, 4), data}), sampleBits},
        {"three channels", riff({fmtChunk(1, 3, 22050, 16), data}), channels},
        {"no channels", riff({fmtChunk(1, 0, 22050, 16), data}), channels},
        {"data shorter than its size", riff({fmt, chunk("data", pcm16({5, 6}), 100)}), truncated},
        {"data size beyond any file", riff({fmt, chunk("data", pcm16({5, 6}), 0xFFFFFFF0)}), truncated},
        {"truncated fmt", Bytes(wave.begin(), wave.begin() + 24), truncated},
        {"ends in the RIFF size", Bytes(wave.begin(), wave.begin() + 6), truncated},
        {"ends before the data header", Bytes(wave.begin(), wave.begin() + 38), truncated},
    };
    for (const auto& c : cases) {
        const WaveRead r = readWave(c.file);
        EXPECT_EQ(r.problem, c.problem) << c.what;
        // A refused file must leave neither a sample count nor data behind, even when some payload
        // could be read.
        EXPECT_EQ(r.format.sampleCount, 0u) << c.what;
        EXPECT_TRUE(r.data.empty()) << c.what;
    }
}

TEST(AdpcmEncoder, PacketLayoutGivesTheseLengths)
{
    struct LengthCase {
        int flags;
        uint32_t frames;
        size_t bytes;
    };
    // A packet header holds a 16-bit sample and a 6-bit step index per channel. The 4097th frame
    // adds 22 bits: 20521 bits, or 2566 bytes. Stereo doubles everything but the two leading bits:
    // 2 + 2 * 20497 = 40996 bits, or 5125 bytes. Without frames not even those two bits are
    // written.
    const LengthCase cases[] = {
        {2, 4096, 2563},  // 2 + 22 + 4095 * 5 = 20499 bits
        {2, 4097, 2566},  // a second packet of one frame
        {2, 1, 3},       {3, 4096, 5125}, {2, 0, 0},
    };
    for (const auto& c : cases) {
        const Bytes samples(size_t(c.frames) * 2 * ((c.flags & 1) + 1), 0x11);
        EXPECT_EQ(encode(c.flags, 5, samples, c.frames).size(), c.bytes) << c.frames;
    }
    // The two top bits of the first byte hold the code width less 2, so widths 2 to 5 read as 0 to
    // 3.
    for (int bits = 2; bits <= 5; ++bits)
        EXPECT_EQ(encode(2, bits, pcm16({100, 200}), 2)[0] >> 6, bits - 2) << bits;
}

TEST(AdpcmEncoder, WorkedCodesAndPacketHeaders)
{
    struct CodeCase {
        const char* what;
        int flags;
        Bytes samples;
        Bytes encoded;
        int predicted;
        int stepIndex;
    };
    // In the first case, 24 header bits are followed by codes 00001 and 01111. At step 7 the
    // second code's magnitude bits add 7 + 3 + 1 + 0 = 11, the expected prediction. For -20 the
    // sign bit is set, giving 11111 and -11. In the clamped case, code 7 adds 1512 + 756 + 378 +
    // 189 = 2835 to 30000, and 32835 is cut to 32767.
    const CodeCase cases[] = {
        // 0, 0 leaves predicted 0 at step index 0, then the sample under test.
        {"20 from step 7", 2, pcm16({0, 0, 20}), {0xC0, 0x00, 0x00, 0x0B, 0xC0}, 11, 16},
        {"-20 from step 7", 2, pcm16({0, 0, -20}), {0xC0, 0x00, 0x00, 0x0F, 0xC0}, -11, 16},
        // First difference 100 picks index 28 (step 107).
        {"initial index", 2, pcm16({1000}), {0xC0, 0xFA, 0x00}, 1000, 0},
        // Index 63 (step 3024) and code 7 overshoot 32767.
        {"clamped at 32767", 2, pcm16({30000, 32767}), {0xDD, 0x4C, 0x3F, 0x38}, 32767, 62},
        {"8-bit 0x80", 0, {0x80}, {0xC0, 0x00, 0x00}, 0, 0},
        {"8-bit 0x00", 0, {0x00}, {0xE0, 0x00, 0x00}, -32768, 0},
        {"8-bit 0xFF", 0, {0xFF}, {0xDF, 0xC0, 0x00}, 32512, 0},
    };
    for (const auto& c : cases) {
        AdpcmEncoder encoder(c.flags, 5);
        // Divides by the sample width alone, which is enough because these cases are all mono.
        const uint32_t frames = uint32_t(c.samples.size() / (c.flags & 2 ? 2 : 1));
        Bytes out;
        encoder.encode(c.samples.data(), frames, out);
        // Prediction and step index are read before finish, so they show the state after the last
        // frame.
        EXPECT_EQ(encoder.predicted(0), c.predicted) << c.what;
        EXPECT_EQ(encoder.stepIndex(0), c.stepIndex) << c.what;
        encoder.finish(out);
        EXPECT_EQ(out, c.encoded) << c.what;
    }
    // Step index 28 is 011100. It fills the low six bits of the third byte, below the last two
    // bits of 1000, which gives 0x1C.
    const Bytes start = encode(2, 5, pcm16({1000, 1100}), 2);
    EXPECT_EQ(Bytes(start.begin(), start.begin() + 3), (Bytes{0xC0, 0xFA, 0x1C}));
}

TEST(SoundTags, BodiesAsWritten)
{
    SwfOutStream start;
    // The header is (15 << 6) | 3 = 0x03C3. With its flags false, the three zero arguments at the
    // end are left out and the body is just the id and one flag byte.
    SwfStartSoundTag(3, SwfSoundInfo(1, false, false, false, false, 0, 0, 0)).write(start);
    EXPECT_EQ(streamBytes(start), (Bytes{0xC3, 0x03, 0x03, 0x00, 0x10}));

    SwfOutStream looped;
    // Three true flags set the low three bits of 0x27 and add two 32-bit values and a 16-bit one:
    // 2 + 1 + 4 + 4 + 2 = 13 bytes, hence 0xCD.
    SwfStartSoundTag(1, SwfSoundInfo(2, false, true, true, true, 1, 2, 3)).write(looped);
    EXPECT_EQ(streamBytes(looped), (Bytes{0xCD, 0x03, 0x01, 0x00, 0x27, 1, 0, 0, 0, 2, 0, 0, 0, 3, 0}));

    SwfOutStream head;
    SwfSoundStreamHeadTag headTag(0x0B, 1, 1000);
    headTag.write(head);
    EXPECT_EQ(streamBytes(head), (Bytes{0x84, 0x04, 0x0B, 0x13, 0xE8, 0x03}));
}

TEST(SoundTags, DefineSoundCarriesTheEncodedDataAsABlock)
{
    TempDir dir;
    const std::string path = dir.file("s.wav");
    writeFile(path, pcmWave(22050, 1, 16, pcm16({1000})));
    std::FILE* file = std::fopen(path.c_str(), "rb");
    ASSERT_NE(file, nullptr);
    // The constructor reads and encodes the whole file, so the file can be closed before the tag
    // is written.
    const SwfDefineSoundTag tag(1, file, 5);
    std::fclose(file);
    EXPECT_EQ(tag.characterId(), 1);
    EXPECT_EQ(tag.encodedData(), (Bytes{0xC0, 0xFA, 0x00}));

    SwfOutStream out;
    tag.write(out);
    // The tag length is 10, seven body bytes and three of sound data, though the stream holds only
    // the first nine bytes of the tag. The data joins as a deferred block at position 9, for a
    // total of 12.
    EXPECT_EQ(streamBytes(out), (Bytes{0x8A, 0x03, 0x01, 0x00, 0x1A, 0x01, 0x00, 0x00, 0x00}));
    ASSERT_EQ(out.deferredBlocks().size(), 1u);
    // The block points into the tag's own buffer and is no copy, so the tag must outlive any use
    // of the stream's blocks.
    EXPECT_EQ(out.deferredBlocks()[0].data, tag.encodedData().data());
    EXPECT_EQ(out.deferredBlocks()[0].position, 9u);
    EXPECT_EQ(out.totalLength(), 12u);

    // Unreadable (48 kHz) and absent files still give a tag, without data.
    writeFile(path, pcmWave(48000, 2, 16, pcm16({1, 2})));
    file = std::fopen(path.c_str(), "rb");
    ASSERT_NE(file, nullptr);
    const SwfDefineSoundTag unreadable(2, file, 5);
    std::fclose(file);
    SwfOutStream bad;
    unreadable.write(bad);
    // The refused file still shows its format nibble 1 and the stereo bit in 0x11, while the
    // sample count is 0. With no file at all, the format byte is 0.
    EXPECT_EQ(streamBytes(bad), (Bytes{0x87, 0x03, 0x02, 0x00, 0x11, 0, 0, 0, 0}));
    EXPECT_EQ(bad.totalLength(), 9u);

    const SwfDefineSoundTag absent(3, nullptr, 5);
    SwfOutStream none;
    absent.write(none);
    EXPECT_EQ(streamBytes(none), (Bytes{0x87, 0x03, 0x03, 0x00, 0x00, 0, 0, 0, 0}));
}

struct EncodedSound {
    uint8_t formatByte = 0;
    Bytes data;
};

// One FLV file with a single audio tag: the DefineSound's format byte (laid
// out as FLV's audio header byte) and its data.
Bytes flvOf(const EncodedSound& sound)
{
    // Signature, version 1 and the flag for audio, followed by the header length of 9 and a zero
    // size for the tag before the first.
    Bytes flv = {'F', 'L', 'V', 1, 0x04};
    putBE(flv, 9, 4);
    putBE(flv, 0, 4);
    // The format byte counts as part of the tag body, hence the extra 1. The closing size also
    // includes the 11-byte tag header.
    const uint32_t size = uint32_t(sound.data.size() + 1);
    flv.push_back(8);  // audio tag
    putBE(flv, size, 3);
    putBE(flv, 0, 4);  // timestamp and its extension
    putBE(flv, 0, 3);  // stream id
    flv.push_back(sound.formatByte);
    append(flv, sound.data);
    putBE(flv, 11 + size, 4);
    return flv;
}

// ffmpeg's SWF ADPCM decoder; one process decodes all the sounds, each into
// 16-bit samples of its own.
std::vector<std::vector<int16_t>> decodeWithFfmpeg(const TempDir& dir, const std::vector<EncodedSound>& sounds)
{
    std::vector<std::string> argv = {"ffmpeg", "-nostdin", "-v", "error"};
    // All inputs must precede the outputs: ffmpeg applies options to the next file named, and -map
    // refers to inputs by their position.
    for (size_t i = 0; i < sounds.size(); ++i) {
        const std::string path = dir.file("sound" + std::to_string(i) + ".flv");
        writeFile(path, flvOf(sounds[i]));
        argv.insert(argv.end(), {"-f", "flv", "-i", path});
    }
    for (size_t i = 0; i < sounds.size(); ++i)
        argv.insert(argv.end(), {"-map", std::to_string(i) + ":a", "-f", "s16le",
                                 dir.file("sound" + std::to_string(i) + ".raw")});
    // EXPECT is used because ASSERT cannot return from a function with a result. After a failed
    // run, missing output files read as empty, and the callers' size checks then stop them.
    const ProcessResult r = runProcess(argv);
    EXPECT_EQ(r.exitCode, 0) << r.err;

    std::vector<std::vector<int16_t>> decoded;
    for (size_t i = 0; i < sounds.size(); ++i) {
        std::ifstream in(dir.file("sound" + std::to_string(i) + ".raw"), std::ios::binary);
        const Bytes raw((std::istreambuf_iterator<char>(in)), {});
        std::vector<int16_t> samples(raw.size() / 2);
        for (size_t k = 0; k < samples.size(); ++k)
            samples[k] = int16_t(raw[2 * k] | raw[2 * k + 1] << 8);
        decoded.push_back(std::move(samples));
    }
    return decoded;
}

// Speech-like material with loud steps and full-scale bursts, so that large
// step indexes and clamping occur.
int testSignal(uint32_t i, int channel)
{
    // The seed carries over between calls, so two calls with the same arguments differ. Samples
    // must be generated once and reused, and call order determines the signal.
    static uint32_t seed = 12345;
    seed = seed * 1103515245u + 12345u;
    const int noise = int((seed >> 16) % 6001) - 3000;
    const double tone = 14000.0 * std::sin(i * (0.05 + 0.03 * channel));
    int s = int(tone) + noise;
    // Frames 2100 to 2799 of each 3500 become a full-scale square wave that flips every 7 frames.
    if ((i / 700) % 5 == 3)
        s = (i / 7) % 2 ? 32767 : -32768;
    return std::max(-32768, std::min(32767, s));
}

// The same encoding, fed a frame at a time, and each sample a decoder must
// reconstruct, channels interleaved: a packet's first sample as it stands,
// then the encoder's prediction after each frame. A packet's first frame goes
// in with the next one, which its step index is chosen from.
struct WatchedEncoding {
    Bytes encoded;
    std::vector<int16_t> reconstruction;
};
WatchedEncoding encodeWatched(int flags, int codeBits, const Bytes& samples, uint32_t frames)
{
    const int channels = (flags & 1) + 1;
    const size_t sampleBytes = flags & 2 ? 2 : 1;
    const auto sampleAt = [&](uint32_t frame, int channel) {
        const size_t at = (size_t(frame) * channels + channel) * sampleBytes;
        // 8-bit samples are unsigned around 128: 0x00 becomes -32768 and 0xFF becomes 32512.
        return sampleBytes == 2 ? int16_t(samples[at] | samples[at + 1] << 8) : int16_t((samples[at] - 128) * 256);
    };
    WatchedEncoding w;
    AdpcmEncoder encoder(flags, codeBits);
    for (uint32_t f = 0; f < frames;) {
        // For 4097 frames, frames 0 and 1 go in together, then one at a time. Frame 4096 opens a
        // packet but has no successor, so it goes in alone, and its prediction is the sample
        // itself.
        const uint32_t take = f % 4096 == 0 && f + 1 < frames ? 2 : 1;
        encoder.encode(samples.data() + size_t(f) * channels * sampleBytes, take, w.encoded);
        if (take == 2)
            for (int c = 0; c < channels; ++c)
                w.reconstruction.push_back(sampleAt(f, c));
        for (int c = 0; c < channels; ++c)
            w.reconstruction.push_back(int16_t(encoder.predicted(c)));
        f += take;
    }
    encoder.finish(w.encoded);
    return w;
}

struct DefineSoundResult : EncodedSound {
    uint32_t sampleCount = 0;
};

// If the file cannot be opened, the result keeps a sample count of 0, which the caller's
// comparison catches.
DefineSoundResult defineSoundFromWave(const std::string& path, const Bytes& wave, int codeBits)
{
    DefineSoundResult result;
    writeFile(path, wave);
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (!file)
        return result;
    const SwfDefineSoundTag tag(1, file, codeBits);
    std::fclose(file);
    SwfOutStream out;
    tag.write(out);
    // The stream ends with the format byte and a 4-byte sample count, as the data is deferred.
    // Counting from the end works whatever the length of the tag header.
    result.formatByte = out.data()[out.length() - 5];
    result.sampleCount = tag.format().sampleCount;
    result.data = tag.encodedData();
    return result;
}

TEST(AdpcmPeer, FfmpegDecodesExactlyOurReconstruction)
{
    struct PeerCase {
        std::string what;
        int channels;
        std::vector<int16_t> reconstruction;
    };
    TempDir dir;
    const uint32_t rates[] = {5512, 11025, 22050, 44100};
    const uint32_t lengths[] = {1, 4095, 4096, 4097, 10000};
    std::vector<PeerCase> cases;
    std::vector<EncodedSound> sounds;
    for (int codeBits = 2; codeBits <= 5; ++codeBits)
        for (int channels = 1; channels <= 2; ++channels)
            for (int bitsPerSample : {8, 16})
                for (uint32_t frames : lengths) {
                    // Cycling four rates against five lengths pairs each length with each rate
                    // over the 80 cases without another loop.
                    const uint32_t rate = rates[cases.size() % 4];
                    PeerCase c{std::to_string(codeBits) + "-bit codes, " + std::to_string(channels) + " ch, " +
                                   std::to_string(bitsPerSample) + "-bit input, " + std::to_string(frames) +
                                   " frames",
                               channels,
                               {}};
                    Bytes pcm;
                    for (uint32_t i = 0; i < frames; ++i)
                        for (int ch = 0; ch < channels; ++ch) {
                            const int s = testSignal(i, ch);
                            // The shift maps -32768 to 0 and 32767 to 255, the unsigned form that
                            // 8-bit WAV data uses.
                            if (bitsPerSample == 8)
                                pcm.push_back(uint8_t((s >> 8) + 128));
                            else
                                putLE(pcm, uint32_t(s), 2);
                        }
                    const auto sound = defineSoundFromWave(dir.file("in.wav"),
                                                           pcmWave(rate, channels, bitsPerSample, pcm), codeBits);
                    ASSERT_EQ(sound.sampleCount, frames) << c.what;

                    const int flags = (channels - 1) | (bitsPerSample == 16 ? 2 : 0);
                    WatchedEncoding watched = encodeWatched(flags, codeBits, pcm, frames);
                    // Feeding the encoder frame by frame must give the same bytes as the tag's
                    // encoding; otherwise the recorded predictions would not describe the data
                    // ffmpeg decodes.
                    ASSERT_EQ(watched.encoded, sound.data) << c.what;
                    c.reconstruction = std::move(watched.reconstruction);
                    ASSERT_EQ(c.reconstruction.size(), size_t(frames) * channels) << c.what;
                    cases.push_back(std::move(c));
                    // Copies just the EncodedSound part; the sample count has been checked
                    // already.
                    sounds.push_back(sound);
                }

    const auto decoded = decodeWithFfmpeg(dir, sounds);
    ASSERT_EQ(decoded.size(), cases.size());
    for (size_t i = 0; i < cases.size(); ++i) {
        const auto& ours = cases[i].reconstruction;
        // The zero bits that pad the last byte may decode as up to three more
        // frames; the sample count cuts them off.
        ASSERT_GE(decoded[i].size(), ours.size()) << cases[i].what;
        // The sizes count samples, so three frames are 3 * channels. At most 7 bits pad the last
        // byte, room for three mono codes of 2 bits.
        ASSERT_LE(decoded[i].size(), ours.size() + 3 * cases[i].channels) << cases[i].what;
        EXPECT_TRUE(std::equal(ours.begin(), ours.end(), decoded[i].begin())) << cases[i].what;
    }
}

TEST(AdpcmPeer, SineKeepsThirtyDecibelsAfterDecoding)
{
    TempDir dir;
    const double pi = std::acos(-1.0);
    std::vector<int> source(22050);
    for (size_t i = 0; i < source.size(); ++i)
        source[i] = int(std::lround(16000.0 * std::sin(2 * pi * 440.0 * double(i) / 22050.0)));
    const auto sound = defineSoundFromWave(dir.file("sine.wav"), pcmWave(22050, 1, 16, pcm16(source)), 5);
    // 0x1A is 0001 10 1 0: format 1, rate code 2, 16-bit samples, mono.
    EXPECT_EQ(sound.formatByte, 0x1A);
    const auto decodedSounds = decodeWithFfmpeg(dir, {sound});
    ASSERT_EQ(decodedSounds.size(), 1u);
    const auto& decoded = decodedSounds[0];
    ASSERT_GE(decoded.size(), source.size());
    double signal = 0, noise = 0;
    // Runs over the source length, so extra samples decoded from padding do not count as noise.
    for (size_t i = 0; i < source.size(); ++i) {
        signal += double(source[i]) * source[i];
        noise += double(source[i] - decoded[i]) * (source[i] - decoded[i]);
    }
    // A ratio of energies takes a factor of 10, so 30 dB allows noise up to a thousandth of the
    // signal's energy.
    const double snr = 10.0 * std::log10(signal / noise);
    EXPECT_GE(snr, 30.0);
    RecordProperty("snr_db", std::to_string(snr));
}

}  // namespace
