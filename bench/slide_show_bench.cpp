// Building and writing a 200-slide slide show: 640 x 480 JPEG slides (made
// here with libjpeg, each a picture of its own of 30-60 KB), the cross-fade
// with 20 frames per transition, transition sound 2 and the page counter.
//
// What is reported, per iteration, from three timed calls:
//   read   a plain read of the 200 slide files with the helper the build
//          reads them with (readWholeFile);
//   model  BuildSlideShow with an output path in a folder that does not
//          exist: it reads the files and builds the whole movie model, and
//          gives up when it cannot create the output file, before writing;
//   full   BuildSlideShow writing the working copy only (empty output path),
//          so the movie is written once and not copied.
//   cat    the 200 slide files read and written one after another into one
//          file, as `cat Slide*.jpg > one` does: the reference;
//   folder the command line's image-folder path: readSlideImages of a folder
//          of the 200 JPEG files, then BuildSlideShow from those bytes writing
//          the movie to an output path, without the working copy.
// folder_over_cat = folder / cat is the target ratio (at most 3).
// Then  per_slide_ms = (full - read) / 200, the build and write without the
// file reading; model_per_slide_ms = (model - read) / 200; write_ms = full -
// model, the movie write; and write_over_plain = write_ms / plain_write_ms,
// where the plain write is fopen, fwrite and fclose of the movie's own bytes
// (read back after the build, outside the timing) to a file in the same
// folder. The movie is written as every output is, synced to the disk
// before it takes its name; synced_write_ms is the plain write followed by
// that fsync, and write_over_synced its ratio. The benchmark's own time is the full build; the counters are the
// medians over the iterations.
#include "convert/settings.h"
#include "convert/slide_images.h"
#include "convert/slide_show.h"
#include "platform/whole_file.h"

#include <benchmark/benchmark.h>

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>
// jpeglib.h needs FILE and size_t declared first.
#include <jpeglib.h>

namespace fs = std::filesystem;

namespace {

constexpr int kSlides = 200;
constexpr int kWidth = 640;
constexpr int kHeight = 480;
const std::string kSounds = std::string(SLIDORA_BUILD_DATA_DIR) + "/Effect Sound";

// A picture of its own for every slide: crossing waves of slide-dependent
// frequencies and colours, a few discs and some grain, which is what makes a
// JPEG of a real slide tens of kilobytes.
std::vector<uint8_t> slidePixels(int slide)
{
    std::vector<uint8_t> pixels(size_t(kWidth) * kHeight * 3);
    uint32_t noise = 2463534242u + uint32_t(slide) * 7919u;
    const double fx = 0.01 + 0.0007 * (slide % 23), fy = 0.013 + 0.0005 * (slide % 17);
    for (int y = 0; y < kHeight; ++y) {
        for (int x = 0; x < kWidth; ++x) {
            noise ^= noise << 13;
            noise ^= noise >> 17;
            noise ^= noise << 5;
            const int grain = int(noise % 17) - 8;
            bool disc = false;
            for (int d = 0; d < 4; ++d) {
                const int cx = (slide * 97 + d * 151) % kWidth, cy = (slide * 61 + d * 89) % kHeight;
                disc = disc || (x - cx) * (x - cx) + (y - cy) * (y - cy) < 900 + 400 * d;
            }
            for (int c = 0; c < 3; ++c) {
                const double wave = 70.0 * std::sin(x * fx * (c + 1) + slide) + 50.0 * std::cos(y * fy * (3 - c));
                const int value = disc ? 40 + 60 * c : int(128 + wave) + grain;
                pixels[(size_t(y) * kWidth + x) * 3 + c] = uint8_t(std::clamp(value, 0, 255));
            }
        }
    }
    return pixels;
}

bool writeJpeg(const std::string& path, const std::vector<uint8_t>& pixels)
{
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (!file)
        return false;
    jpeg_compress_struct cinfo;
    jpeg_error_mgr errors;
    cinfo.err = jpeg_std_error(&errors);  // exits on an error: fine for a benchmark's own input
    jpeg_create_compress(&cinfo);
    jpeg_stdio_dest(&cinfo, file);
    cinfo.image_width = kWidth;
    cinfo.image_height = kHeight;
    cinfo.input_components = 3;
    cinfo.in_color_space = JCS_RGB;
    jpeg_set_defaults(&cinfo);
    jpeg_set_quality(&cinfo, 80, TRUE);
    jpeg_start_compress(&cinfo, TRUE);
    while (cinfo.next_scanline < cinfo.image_height) {
        JSAMPROW row = const_cast<JSAMPROW>(pixels.data() + size_t(cinfo.next_scanline) * kWidth * 3);
        jpeg_write_scanlines(&cinfo, &row, 1);
    }
    jpeg_finish_compress(&cinfo);
    jpeg_destroy_compress(&cinfo);
    return std::fclose(file) == 0;
}

// The working folder: ImageTemp with Slide1.jpg .. Slide200.jpg, the same
// files in "source" for the image-folder path, an "out" folder for its movie,
// and the build's sound folder linked in as "Effect Sound". Made once per run.
struct WorkFolder {
    fs::path path;
    std::string error;
    double jpegBytes = 0;

    WorkFolder()
    {
        std::string pattern = (fs::temp_directory_path() / "slidora-show-bench-XXXXXX").string();
        if (!mkdtemp(pattern.data())) {
            error = "cannot create a working folder";
            return;
        }
        path = pattern;
        std::error_code ec;
        fs::create_directory(path / "ImageTemp", ec);
        fs::create_directory(path / "source", ec);
        fs::create_directory(path / "out", ec);
        if (!fs::is_regular_file(kSounds + "/2.wav")) {
            error = "no transition sound at " + kSounds + " (build the effect_sounds target)";
            return;
        }
        fs::create_directory_symlink(kSounds, path / "Effect Sound", ec);
        for (int k = 1; k <= kSlides && error.empty(); ++k) {
            const fs::path file = path / "ImageTemp" / ("Slide" + std::to_string(k) + ".jpg");
            if (!writeJpeg(file.string(), slidePixels(k)))
                error = "cannot write " + file.string();
            else
                jpegBytes += double(fs::file_size(file, ec));
            fs::copy_file(file, path / "source" / file.filename(), ec);
            if (ec)
                error = "cannot copy " + file.string();
        }
    }
    ~WorkFolder()
    {
        std::error_code ec;
        if (!path.empty())
            fs::remove_all(path, ec);
    }
};

const WorkFolder& workFolder()
{
    static const WorkFolder folder;
    return folder;
}

AppSettings benchSettings()
{
    AppSettings settings = makeDefaultSettings(workFolder().path.string());
    settings.m_nMovieWidth = kWidth;
    settings.m_nMovieHeight = kHeight;
    settings.m_nEffect = effectOverlap;
    settings.m_nEffectFrames = 20;
    settings.m_nEffectSound = 2;
    settings.m_bShowPageCount = 1;
    return settings;
}

template <class Work>
double seconds(Work work)
{
    const auto start = std::chrono::steady_clock::now();
    work();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

bool readSlides(const AppSettings& settings)
{
    bool ok = true;
    for (int k = 1; k <= kSlides; ++k) {
        std::vector<uint8_t> bytes;
        ok = readWholeFile(settings.workPath("/ImageTemp/Slide" + std::to_string(k) + ".jpg"), bytes) && ok;
        benchmark::DoNotOptimize(bytes.data());
    }
    return ok;
}

bool writePlain(const std::string& path, const std::vector<uint8_t>& bytes, bool sync = false)
{
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (!file)
        return false;
    bool written = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    if (sync)
        written = std::fflush(file) == 0 && fsync(fileno(file)) == 0 && written;
    return std::fclose(file) == 0 && written;
}

// cat: every source file read in blocks and written on into one file.
bool catSlides(const fs::path& folder, const std::string& to)
{
    std::FILE* out = std::fopen(to.c_str(), "wb");
    if (!out)
        return false;
    bool ok = true;
    static char block[1 << 17];
    for (int k = 1; k <= kSlides && ok; ++k) {
        const fs::path file = folder / ("Slide" + std::to_string(k) + ".jpg");
        std::FILE* in = std::fopen(file.c_str(), "rb");
        if (!in) {
            ok = false;
            break;
        }
        size_t n;
        while ((n = std::fread(block, 1, sizeof block, in)) > 0)
            ok = std::fwrite(block, 1, n, out) == n && ok;
        std::fclose(in);
    }
    return std::fclose(out) == 0 && ok;
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    return n == 0 ? 0 : n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

void BM_SlideShow200(benchmark::State& state)
{
    const WorkFolder& folder = workFolder();
    if (!folder.error.empty()) {
        state.SkipWithError(folder.error.c_str());
        return;
    }
    const AppSettings settings = benchSettings();
    const std::string unwritable = (folder.path / "no-such-folder" / "show.swf").string();
    const std::string movie = settings.workPath("/ImageTemp/PreviewTemp.swf");
    const std::string plain = settings.workPath("/ImageTemp/plain.bin");
    std::vector<uint8_t> movieBytes;
    // Per iteration; the differences are taken within one iteration and the
    // counters are medians, since one slow moment of the machine would
    // otherwise swamp a difference of two long runs.
    const std::string catted = (folder.path / "out" / "cat.bin").string();
    const std::string folderMovie = (folder.path / "out" / "show.swf").string();
    std::vector<double> reads, slides, models, writes, plainWrites, ratios, cats, folders, folderRatios;
    std::vector<double> syncedWrites, syncedRatios;
    bool ok = true, refused = true;
    for (auto _ : state) {
        const double read = seconds([&] { ok = readSlides(settings) && ok; });
        const double model = seconds([&] {
            refused = !BuildSlideShow({.settings = settings, .slideCount = kSlides, .outputPath = unwritable}).ok &&
                      refused;
        });
        const double full =
            seconds([&] { ok = BuildSlideShow({.settings = settings, .slideCount = kSlides}).ok && ok; });
        state.SetIterationTime(full);
        if (movieBytes.empty() && !readWholeFile(movie, movieBytes))
            ok = false;
        const double plainWrite = seconds([&] { ok = writePlain(plain, movieBytes) && ok; });
        const double syncedWrite = seconds([&] { ok = writePlain(plain, movieBytes, true) && ok; });
        const double cat = seconds([&] { ok = catSlides(folder.path / "source", catted) && ok; });
        const double fromFolder = seconds([&] {
            SlideImagesResult images = readSlideImages((folder.path / "source").string());
            ok = images.ok && images.count == kSlides &&
                 BuildSlideShow({.settings = settings,
                                 .slideCount = kSlides,
                                 .outputPath = folderMovie,
                                 .jpegs = std::move(images.jpegs),
                                 .workingCopy = false})
                     .ok &&
                 ok;
        });
        cats.push_back(cat);
        folders.push_back(fromFolder);
        folderRatios.push_back(fromFolder / cat);
        reads.push_back(read);
        slides.push_back((full - read) / kSlides);
        models.push_back((model - read) / kSlides);
        writes.push_back(full - model);
        plainWrites.push_back(plainWrite);
        syncedWrites.push_back(syncedWrite);
        syncedRatios.push_back((full - model) / syncedWrite);
        ratios.push_back((full - model) / plainWrite);
    }
    if (!ok || !refused) {
        state.SkipWithError(!ok ? "a build, read or write failed" : "the build wrote into a missing folder");
        return;
    }
    state.counters["cat_ms"] = 1000.0 * median(cats);
    state.counters["folder_ms"] = 1000.0 * median(folders);
    state.counters["folder_over_cat"] = median(folderRatios);
    state.counters["read_ms"] = 1000.0 * median(reads);
    state.counters["per_slide_ms"] = 1000.0 * median(slides);
    state.counters["model_per_slide_ms"] = 1000.0 * median(models);
    state.counters["write_ms"] = 1000.0 * median(writes);
    state.counters["plain_write_ms"] = 1000.0 * median(plainWrites);
    state.counters["write_over_plain"] = median(ratios);
    state.counters["synced_write_ms"] = 1000.0 * median(syncedWrites);
    state.counters["write_over_synced"] = median(syncedRatios);
    state.counters["movie_MB"] = double(movieBytes.size()) / (1024.0 * 1024.0);
    state.counters["jpeg_KB_per_slide"] = folder.jpegBytes / kSlides / 1024.0;
}
BENCHMARK(BM_SlideShow200)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(3.0);

}  // namespace

BENCHMARK_MAIN();
