// make_sounds: synthesises the four transition sounds "1.wav" .. "4.wav"
// (16-bit PCM, mono, 22050 Hz) into the folder given on the command line.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <numbers>
#include <string>
#include <vector>

namespace {

constexpr int kRate = 22050;
constexpr double kTwoPi = 2 * std::numbers::pi;

using Signal = std::vector<double>;

Signal silence(double seconds)
{
    return Signal(size_t(seconds * kRate), 0.0);
}

double time(size_t i)
{
    return double(i) / kRate;
}

// Short raised-cosine ramps at both ends, so no sound starts or stops with a step.
void smoothEnds(Signal& s, double seconds)
{
    const size_t n = std::min(s.size() / 2, size_t(seconds * kRate));
    for (size_t i = 0; i < n; ++i) {
        const double g = 0.5 - 0.5 * std::cos(std::numbers::pi * double(i) / double(n));
        s[i] *= g;
        s[s.size() - 1 - i] *= g;
    }
}

// Scales the sound to a peak of the given fraction of full scale.
void normalise(Signal& s, double level)
{
    double peak = 0;
    for (double v : s)
        peak = std::max(peak, std::abs(v));
    if (peak > 0)
        for (double& v : s)
            v *= level / peak;
}

// A soft click: a damped high tone over a damped low knock.
Signal click()
{
    Signal s = silence(0.3);
    for (size_t i = 0; i < s.size(); ++i) {
        const double t = time(i);
        s[i] = 0.6 * std::sin(kTwoPi * 1800 * t) * std::exp(-t / 0.012) +
               0.4 * std::sin(kTwoPi * 320 * t) * std::exp(-t / 0.03);
    }
    smoothEnds(s, 0.002);
    return s;
}

// A rising chirp: an exponential sweep from 600 to 2400 Hz.
Signal chirp()
{
    Signal s = silence(0.45);
    const double duration = double(s.size()) / kRate;
    const double k = std::log(2400.0 / 600.0) / duration;
    for (size_t i = 0; i < s.size(); ++i) {
        const double t = time(i);
        const double phase = kTwoPi * 600 * (std::exp(k * t) - 1) / k;
        s[i] = std::sin(phase) + 0.2 * std::sin(2 * phase);
    }
    smoothEnds(s, 0.04);
    return s;
}

// A two-note chime: G5 then C6, each a bell-like tone that rings out.
Signal chime()
{
    Signal s = silence(0.75);
    const struct {
        double start, frequency;
    } notes[] = {{0.0, 783.99}, {0.2, 1046.5}};
    for (const auto& note : notes) {
        for (size_t i = size_t(note.start * kRate); i < s.size(); ++i) {
            const double t = time(i) - note.start;
            const double envelope = std::exp(-t / 0.18) * std::min(1.0, t / 0.003);
            s[i] += envelope * (std::sin(kTwoPi * note.frequency * t) +
                                0.35 * std::sin(kTwoPi * 2.76 * note.frequency * t) * std::exp(-t / 0.06));
        }
    }
    smoothEnds(s, 0.03);
    return s;
}

// A whoosh: noise through a band-pass whose centre sweeps up and back down,
// swelling in and fading out.
Signal whoosh()
{
    Signal s = silence(0.6);
    const double duration = double(s.size()) / kRate;
    uint32_t seed = 0x2545F491u;
    double low = 0, band = 0;  // state-variable filter
    for (size_t i = 0; i < s.size(); ++i) {
        seed ^= seed << 13;
        seed ^= seed >> 17;
        seed ^= seed << 5;
        const double noise = double(seed) / 2147483648.0 - 1.0;
        const double x = time(i) / duration;
        const double centre = 300 + 2700 * std::sin(std::numbers::pi * x);
        const double f = 2 * std::sin(std::numbers::pi * centre / kRate);
        const double q = 0.5;
        const double high = noise - low - q * band;
        band += f * high;
        low += f * band;
        const double swell = std::sin(std::numbers::pi * std::pow(x, 0.7));
        s[i] = band * swell * swell;
    }
    smoothEnds(s, 0.05);
    return s;
}

void putU16(std::vector<uint8_t>& out, uint16_t v)
{
    out.push_back(uint8_t(v));
    out.push_back(uint8_t(v >> 8));
}

void putU32(std::vector<uint8_t>& out, uint32_t v)
{
    putU16(out, uint16_t(v));
    putU16(out, uint16_t(v >> 16));
}

void putId(std::vector<uint8_t>& out, const char* id)
{
    out.insert(out.end(), id, id + 4);
}

// A plain RIFF/WAVE file: "fmt " directly followed by "data".
std::vector<uint8_t> waveFile(const Signal& s)
{
    const uint32_t dataSize = uint32_t(s.size() * 2);
    std::vector<uint8_t> out;
    putId(out, "RIFF");
    putU32(out, 4 + (8 + 16) + (8 + dataSize));
    putId(out, "WAVE");
    putId(out, "fmt ");
    putU32(out, 16);
    putU16(out, 1);          // format tag: PCM
    putU16(out, 1);          // channels
    putU32(out, kRate);      // samples per second
    putU32(out, kRate * 2);  // average bytes per second
    putU16(out, 2);          // block align
    putU16(out, 16);         // bits per sample
    putId(out, "data");
    putU32(out, dataSize);
    for (double v : s)
        putU16(out, uint16_t(int16_t(std::lround(v * 32767))));
    return out;
}

bool writeFile(const std::filesystem::path& path, const std::vector<uint8_t>& bytes)
{
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f)
        return false;
    const bool written = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    return std::fclose(f) == 0 && written;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_sounds FOLDER\n");
        return 2;
    }
    const std::filesystem::path folder = argv[1];
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    // Peaks that give the four a similar loudness (the steady chirp sounds
    // loudest for its peak), all well clear of clipping.
    Signal sounds[] = {click(), chirp(), chime(), whoosh()};
    const double levels[] = {0.7, 0.45, 0.6, 0.7};
    for (int i = 0; i < 4; ++i) {
        const auto path = folder / (std::to_string(i + 1) + ".wav");
        normalise(sounds[i], levels[i]);
        if (!writeFile(path, waveFile(sounds[i]))) {
            std::fprintf(stderr, "make_sounds: cannot write %s\n", path.c_str());
            return 1;
        }
    }
    return 0;
}
