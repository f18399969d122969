// Writing a slide-show-sized movie of JPEG bitmaps against writing the same
// JPEG bytes with plain fwrite: the movie should cost little more, and the
// JPEG bytes must never be copied (peak memory stays near the JPEG bytes).
#include "swf/display.h"
#include "swf/tags.h"

#include <benchmark/benchmark.h>

#include <sys/resource.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace {

// Together 500 pictures of 61440 bytes make 30,720,000 bytes, about 29.3 MB as setCounters reckons
// it.
constexpr int kPictures = 500;
constexpr uint32_t kPictureBytes = 60 * 1024;

const std::vector<std::vector<uint8_t>>& pictures()
{
    // Filled on the first call and kept until the program ends, so pointers into the pictures stay
    // valid for as long as a tag may hold them.
    static const std::vector<std::vector<uint8_t>> all = [] {
        std::vector<std::vector<uint8_t>> result(kPictures);
        for (int i = 0; i < kPictures; ++i) {
            auto& p = result[i];
            p.resize(kPictureBytes);
            // The picture number shifts the pattern, so neighbouring pictures differ: byte 2 is 14
            // in picture 0 and 45 in picture 1.
            for (uint32_t j = 0; j < kPictureBytes; ++j)
                p[j] = uint8_t(i * 31 + j * 7);
            p[0] = 0xFF, p[1] = 0xD8;  // looks like a JPEG file at both ends
            p[kPictureBytes - 2] = 0xFF, p[kPictureBytes - 1] = 0xD9;
        }
        return result;
    }();
    return all;
}

std::string outputPath(const char* name)
{
    return (std::filesystem::temp_directory_path() / name).string();
}

bool writeMovie(const std::string& path)
{
    SwfFileWriter writer;
    uint16_t lastId = 0;
    for (const auto& picture : pictures()) {
        // The increment comes first, so the ids run from 1 to 500 and 0 is never given out.
        auto bitmap = std::make_unique<SwfDefineBitsJpeg2Tag>(++lastId, picture.data(), uint32_t(picture.size()));
        // Read before the move below, which leaves bitmap null.
        const uint16_t id = bitmap->characterId();
        writer.addTag(std::move(bitmap));
        writer.addTag(std::make_unique<SwfPlaceObject2Tag>(false, false, true, false, 1, id, SwfMatrix(),
                                                           std::nullopt, 0, std::nullopt, 0));
        writer.addTag(std::make_unique<SwfShowFrameTag>());
    }
    const bool ok = bool(writer.writeFile(path, 12800, 9600, 12));
    // Only after writeFile, which still needs the tags, and on failure as well, since the result
    // is already held in ok.
    writer.deleteTags();
    return ok;
}

bool writePlain(const std::string& path)
{
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (!file)
        return false;
    bool ok = true;
    // The write stands before "&& ok", so a failed picture does not stop the later ones from being
    // written.
    for (const auto& picture : pictures())
        ok = std::fwrite(picture.data(), 1, picture.size(), file) == picture.size() && ok;
    // The file is closed first, whatever ok says; a failure to flush the last buffered bytes shows
    // up here and counts as a failed write.
    return std::fclose(file) == 0 && ok;
}

double seconds(bool (*write)(const std::string&), const std::string& path, bool& ok)
{
    // The steady clock does not jump when the system time is set.
    const auto start = std::chrono::steady_clock::now();
    // The write runs even after an earlier failure, and ok can only turn from true to false.
    ok = write(path) && ok;
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

double peakRssMegabytes()
{
    // This is the peak over the whole life of the process and never falls, so a benchmark that
    // runs second also reports the memory of the first.
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_maxrss) / 1024.0;  // kilobytes on Linux
}

void setCounters(benchmark::State& state)
{
    const double jpegMegabytes = double(kPictures) * kPictureBytes / (1024.0 * 1024.0);
    state.counters["jpeg_MB"] = jpegMegabytes;
    state.counters["peak_rss_MB"] = peakRssMegabytes();
    state.counters["rss_above_jpeg_MB"] = peakRssMegabytes() - jpegMegabytes;
    // The cast comes first to keep the product in 64 bits: 100 iterations already make
    // 3,072,000,000 bytes, more than a 32-bit int holds.
    state.SetBytesProcessed(int64_t(state.iterations()) * kPictures * kPictureBytes);
}

// Times the movie; the plain write runs alongside in every iteration so that
// the ratio compares the two under the same conditions.
void BM_JpegMovie(benchmark::State& state)
{
    // Builds the pictures now, so that the first timed write does not pay for it.
    pictures();
    const std::string moviePath = outputPath("slidora_bench_movie.swf");
    const std::string plainPath = outputPath("slidora_bench_plain.bin");
    double movieTotal = 0, plainTotal = 0;
    bool ok = true;
    for (auto _ : state) {
        const double plain = seconds(writePlain, plainPath, ok);
        const double movie = seconds(writeMovie, moviePath, ok);
        plainTotal += plain;
        movieTotal += movie;
        // With UseManualTime only this figure counts as the benchmark's time; the plain write
        // reaches the result through the counters alone.
        state.SetIterationTime(movie);
    }
    if (!ok)
        state.SkipWithError("could not write the output files");
    state.counters["plain_ms"] = 1000.0 * plainTotal / double(state.iterations());
    state.counters["movie_ms"] = 1000.0 * movieTotal / double(state.iterations());
    // A ratio of the totals, so long iterations weigh more than they would in a mean of the single
    // ratios.
    state.counters["movie_over_plain"] = movieTotal / plainTotal;
    setCounters(state);
    std::filesystem::remove(moviePath);
    std::filesystem::remove(plainPath);
}
BENCHMARK(BM_JpegMovie)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(2.0);

void BM_PlainFwrite(benchmark::State& state)
{
    // Needed here too, since a filter may run this benchmark without the one above.
    pictures();
    const std::string plainPath = outputPath("slidora_bench_plain.bin");
    bool ok = true;
    // The whole of writePlain is timed, opening and closing included, as in the movie benchmark's
    // plain figure.
    for (auto _ : state)
        state.SetIterationTime(seconds(writePlain, plainPath, ok));
    if (!ok)
        state.SkipWithError("could not write the output file");
    setCounters(state);
    std::filesystem::remove(plainPath);
}
BENCHMARK(BM_PlainFwrite)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(2.0);

}  // namespace

BENCHMARK_MAIN();
