/*
 * Runs the slide folder reader against real files in temporary folders and checks its file choice,
 * its order and its faults. The helpers compress small gradients in memory and write them to disk;
 * the tests then compare the names, sizes and bytes that come back with what was written. Refused
 * folders are checked through the fault's kind and the names or sizes it carries. Bad input is
 * made by cutting, extending or splicing good streams, or from hand-written bytes. One test lowers
 * a limit of the whole process and has to put it back.
 */
#include "convert/slide_images.h"
#include "platform/image/jpeg_decoder.h"

#include "tests/support/folder_files.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <vector>

#include <jpeglib.h>

namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<uint8_t>;

// A colour JPEG of a gradient that differs with the seed.
Bytes makeJpeg(int width, int height, int seed, bool progressive = false)
{
    jpeg_compress_struct c;
    jpeg_error_mgr err;
    c.err = jpeg_std_error(&err);
    jpeg_create_compress(&c);
    unsigned char* out = nullptr;
    unsigned long size = 0;
    // With out null and size 0, libjpeg allocates the buffer itself and may replace it as the
    // stream grows. Both variables are final only after jpeg_finish_compress, and the buffer is
    // left for the caller to free.
    jpeg_mem_dest(&c, &out, &size);
    c.image_width = JDIMENSION(width);
    c.image_height = JDIMENSION(height);
    c.input_components = 3;
    c.in_color_space = JCS_RGB;
    jpeg_set_defaults(&c);
    jpeg_set_quality(&c, 85, TRUE);
    // The scan script is built from the settings that jpeg_set_defaults made, so this comes after
    // it and before compression starts.
    if (progressive)
        jpeg_simple_progression(&c);
    jpeg_start_compress(&c, TRUE);
    std::vector<JSAMPLE> row(size_t(width) * 3);
    // jpeg_write_scanlines advances next_scanline, which is what ends this loop.
    while (c.next_scanline < c.image_height) {
        const int y = int(c.next_scanline);
        for (int x = 0; x < width; ++x) {
            // The mask wraps the sum into a byte: x = 20 with seed 4 gives 140 + 160 = 300, stored
            // as 44.
            row[size_t(x) * 3] = JSAMPLE((x * 7 + seed * 40) & 0xFF);
            row[size_t(x) * 3 + 1] = JSAMPLE((y * 5 + x * y + seed) & 0xFF);
            row[size_t(x) * 3 + 2] = JSAMPLE((seed * 90 + y * 3) & 0xFF);
        }
        JSAMPROW rows[] = {row.data()};
        jpeg_write_scanlines(&c, rows, 1);
    }
    jpeg_finish_compress(&c);
    Bytes bytes(out, out + size);
    std::free(out);
    jpeg_destroy_compress(&c);
    return bytes;
}

// Collects the decoded rows into one tightly packed buffer, so two streams can be compared pixel
// by pixel. A failed decode is reported but doesn't stop the caller, which then gets whatever was
// filled in.
Bytes decodePixels(const Bytes& jpeg)
{
    Bytes pixels;
    size_t rowBytes = 0;
    JpegReading reading;
    reading.afterHeader = [](const JpegHeader&) { return JpegWork{JpegWork::pixels}; };
    // The buffer and rowBytes are set here because onRow relies on both. A 64 x 48 image with 3
    // channels has 192 bytes a row and 9216 in all, and its row 5 starts at byte 960.
    reading.beforeRows = [&](const JpegRows& rows) {
        rowBytes = size_t(rows.width) * size_t(rows.channels);
        pixels.resize(rowBytes * size_t(rows.height));
        return true;
    };
    reading.onRow = [&](int row, const uint8_t* samples) {
        std::copy_n(samples, rowBytes, pixels.begin() + ptrdiff_t(size_t(row) * rowBytes));
    };
    EXPECT_TRUE(decodeJpeg(jpeg.data(), jpeg.size(), reading));
    return pixels;
}

// The start-of-frame markers of a JPEG stream (0xC0 baseline, 0xC2 progressive).
std::vector<int> frameMarkers(const Bytes& jpeg)
{
    std::vector<int> markers;
    // Skips the two-byte start-of-image marker, which has no length field.
    size_t at = 2;
    while (at + 4 <= jpeg.size() && jpeg[at] == 0xFF) {
        const int marker = jpeg[at + 1];
        if (marker == 0xDA)  // start of scan: entropy-coded data follows
            break;
        // C4, C8 and CC lie in the same range but don't start a frame: they are the Huffman
        // tables, a reserved code and the arithmetic coding conditions.
        if (marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC)
            markers.push_back(marker);
        // The big-endian length counts its own two bytes but not the marker's, hence the extra 2.
        // A length of 0x0011 moves on by 19 bytes.
        at += 2 + size_t(jpeg[at + 2] << 8 | jpeg[at + 3]);
    }
    return markers;
}

// Replaces the contents of an existing file. The stream is a temporary, so the file is flushed and
// closed before the function returns.
void writeBytes(const fs::path& path, const Bytes& bytes)
{
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), long(bytes.size()));
}

TEST(SlideImages, OtherJpegsComeInNaturalOrder)
{
    TempDir source;
    const char* names[] = {"10.jpg", "2.jpg", "1.JPG", "b.jpeg", "a10.jpg", "A9.Jpeg", "007.jpg", "7.jpg"};
    int seed = 0;
    // A seed for each file makes the contents differ, so the byte comparison below can notice
    // images returned in the wrong order.
    for (const char* name : names)
        writeBytes(source.path() / name, makeJpeg(16, 8, seed++));
    writeBytes(source.path() / "notes.txt", {'h', 'i'});
    writeBytes(source.path() / ".hidden.jpg", {'h', 'i'});
    // A directory with an image's extension must not be listed.
    fs::create_directory(source.path() / "folder.jpg");

    // Runs of digits compare by value, so 2 comes before 10, and letter case is ignored, so A9
    // comes before a10. 007 and 7 have equal value, and the one with leading zeros is expected
    // first.
    const std::vector<std::string> expected = {"1.JPG",  "2.jpg",   "007.jpg", "7.jpg",
                                               "10.jpg", "A9.Jpeg", "a10.jpg", "b.jpeg"};
    EXPECT_EQ(listSlideImages(source.path()), expected);

    const SlideImagesResult r = readSlideImages(source.path());
    ASSERT_TRUE(r.ok) << r.fault;
    EXPECT_EQ(r.count, 8);
    EXPECT_EQ(r.width, 16);
    EXPECT_EQ(r.height, 8);
    ASSERT_EQ(r.jpegs.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i)
        EXPECT_EQ(r.jpegs[i], fileBytes(source.path() / expected[i])) << expected[i];
}

TEST(SlideImages, NumberedSlidesWinInTheirOrder)
{
    TempDir source;
    // Only Slide1 to Slide10 should count. Other names, a leading zero or a lower-case s keep a
    // file out once numbered slides exist.
    for (const char* name :
         {"Slide10.jpg", "Slide1.jpg", "Slide2.jpg", "Slide3.jpg", "Slide4.jpg", "Slide5.jpg", "Slide6.jpg",
          "Slide7.jpg", "Slide8.jpg", "Slide9.jpg", "extra.jpg", "0.jpg", "Slide01.jpg", "slide11.jpg"})
        writeBytes(source.path() / name, makeJpeg(16, 8, name[5]));
    const std::vector<std::string> names = listSlideImages(source.path());
    ASSERT_EQ(names.size(), 10u);
    EXPECT_EQ(names[1], "Slide2.jpg");
    EXPECT_EQ(names[9], "Slide10.jpg");
    const SlideImagesResult r = readSlideImages(source.path());
    ASSERT_TRUE(r.ok) << r.fault;
    EXPECT_EQ(r.count, 10);
    ASSERT_EQ(r.jpegs.size(), 10u);
    EXPECT_EQ(r.jpegs[9], fileBytes(source.path() / "Slide10.jpg"));
}

// A missing number no longer shortens the show: the folder is refused,
// naming the first missing file.
TEST(SlideImages, AGapInTheNumbersIsNamed)
{
    TempDir source;
    // Both 2 and 4 are missing, so the expected name shows that the lowest gap is reported. The
    // extra image must not bring back the ordering by name.
    for (const char* name : {"Slide1.jpg", "Slide3.jpg", "Slide5.jpg", "extra.jpg"})
        writeBytes(source.path() / name, makeJpeg(16, 8, name[5]));
    EXPECT_EQ(firstMissingSlideImage(source.path()), "Slide2.jpg");
    const SlideImagesResult r = readSlideImages(source.path());
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.fault.kind, FaultKind::imageGap) << r.fault;
    EXPECT_EQ(r.fault.other, "Slide2.jpg");
}

// Files that cannot be slides are refused from their size and first bytes,
// without being read whole: a sparse 3 GB file, and a JPEG of 20000 scans.
TEST(SlideImages, RefusesHugeFilesAndEndlessScansEarly)
{
    TempDir source;
    {
        Bytes head = makeJpeg(16, 8, 1);
        writeBytes(source.path() / "Slide1.jpg", head);
        std::FILE* f = std::fopen((source.path() / "Slide1.jpg").c_str(), "r+b");
        ASSERT_NE(f, nullptr);
        // Extends the file without writing data, leaving its valid JPEG start in place. The cast
        // comes before the shift because 3 << 30 doesn't fit in a 32-bit int.
        ASSERT_EQ(ftruncate(fileno(f), off_t(3) << 30), 0);
        std::fclose(f);
    }
    // Refused from its size alone: reading it would take 3 GB of memory.
    SlideImagesResult r = readSlideImages(source.path());
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.fault.kind, FaultKind::imageTooLarge) << r.fault;
    EXPECT_EQ(r.fault.path, "Slide1.jpg");
    EXPECT_EQ(r.fault.limit, 64);

    // A progressive header, then one tiny DC scan over and over.
    Bytes scans = makeJpeg(16, 8, 1, true);
    const Bytes sos = {0xFF, 0xDA};
    const auto first = std::search(scans.begin(), scans.end(), sos.begin(), sos.end());
    ASSERT_NE(first, scans.end());
    // Starting two bytes on keeps the search from finding the first scan again. Inside
    // entropy-coded data an 0xFF is followed by a stuffed zero, so this pair can't turn up there.
    const auto second = std::search(first + 2, scans.end(), sos.begin(), sos.end());
    ASSERT_NE(second, scans.end());
    // This prefix already holds one scan, so the loop brings the total to 20001. The copies go
    // into a separate vector, which keeps first and second valid.
    Bytes many(scans.begin(), second);
    const Bytes scan(first, second);
    for (int i = 0; i < 20000; ++i)
        many.insert(many.end(), scan.begin(), scan.end());
    many.insert(many.end(), {0xFF, 0xD9});
    writeBytes(source.path() / "Slide1.jpg", many);
    r = readSlideImages(source.path());
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.fault.kind, FaultKind::notJpeg) << r.fault;
    EXPECT_NE(r.fault.detail.find("more than 1000 scans"), std::string::npos) << r.fault;
}

TEST(SlideImages, ProgressiveBecomesBaselineWithTheSamePixels)
{
    TempDir source;
    const Bytes progressive = makeJpeg(64, 48, 3, true);
    const Bytes baseline = makeJpeg(64, 48, 4);
    // Makes sure the input really is progressive; otherwise the check for a baseline result would
    // prove nothing.
    ASSERT_EQ(frameMarkers(progressive), std::vector<int>{0xC2});
    writeBytes(source.path() / "a.jpg", progressive);
    writeBytes(source.path() / "b.jpg", baseline);

    const SlideImagesResult r = readSlideImages(source.path());
    ASSERT_TRUE(r.ok) << r.fault;
    ASSERT_EQ(r.jpegs.size(), 2u);
    const Bytes& converted = r.jpegs[0];
    EXPECT_EQ(frameMarkers(converted), std::vector<int>{0xC0});
    // Exact equality demands a lossless conversion. Decoding to pixels and compressing again would
    // normally change some values.
    EXPECT_EQ(decodePixels(converted), decodePixels(progressive));
    // A file that is already baseline must come back byte for byte.
    EXPECT_EQ(r.jpegs[1], baseline);
}

TEST(SlideImages, RefusesWhatIsNotAWholeJpeg)
{
    const Bytes good = makeJpeg(64, 48, 1);
    Bytes truncated = good;
    truncated.resize(good.size() * 3 / 4);  // inside the scan data
    Bytes truncatedProgressive = makeJpeg(64, 48, 1, true);
    truncatedProgressive.resize(truncatedProgressive.size() * 3 / 4);
    // An APP0 segment of length 2 is just its own length field, so plain text stands where the
    // next marker should be.
    Bytes garbled = {0xFF, 0xD8, 0xFF, 0xE0, 0x00, 0x02, 'n', 'o', 't', 'h', 'i', 'n', 'g'};
    // Whole scan data without the end marker; a segment after the scan that
    // claims more bytes than the file has.
    Bytes noEnd(good.begin(), good.end() - 2);
    Bytes longSegment = noEnd;
    // The table segment claims 0x4000 = 16384 bytes, but only three follow its length field. The
    // closing FF D9 therefore falls inside the segment and doesn't count as an end marker.
    longSegment.insert(longSegment.end(), {0xFF, 0xC4, 0x40, 0x00, 0x00, 0xFF, 0xD9});
    // A progressive frame of 65369 x 65496 pixels in 27 bytes: refused from
    // its header, before gigabytes of coefficients are asked for.
    Bytes huge = {0xFF, 0xD8, 0xFF, 0xC2, 0x00, 0x0B, 0x08, 0xFF, 0xD8, 0xFF, 0x59, 0x01, 0x01, 0x11,
                  0x00, 0xFF, 0xDA, 0x00, 0x08, 0x01, 0x01, 0x00, 0x00, 0x00, 0x00, 0xFF, 0xD9};
    const struct {
        const char* name;
        Bytes bytes;
        FaultKind kind;
        const char* detail;  // the decoder's reason, where it gives one
    } cases[] = {
        {"notes.jpg", {'p', 'l', 'a', 'i', 'n', ' ', 't', 'e', 'x', 't'}, FaultKind::notJpeg, ""},
        {"empty.jpg", {}, FaultKind::notJpeg, ""},
        {"half.jpg", truncated, FaultKind::notJpeg, "Premature end of JPEG file"},
        {"halfp.jpg", truncatedProgressive, FaultKind::notJpeg, "Premature end of JPEG file"},
        {"garbled.jpg", garbled, FaultKind::notJpeg, ""},
        {"noend.jpg", noEnd, FaultKind::notJpeg, "Premature end of JPEG file"},
        {"segment.jpg", longSegment, FaultKind::notJpeg, "Premature end of JPEG file"},
        {"huge.jpg", huge, FaultKind::imageTooBig, ""},
    };
    for (const auto& c : cases) {
        TempDir source;
        // The good image sorts before each bad one, so the fault must name the second file. The
        // huge image also differs from it in size, yet the expected fault is the one for its own
        // dimensions.
        writeBytes(source.path() / "a.jpg", good);
        writeBytes(source.path() / c.name, c.bytes);
        const SlideImagesResult r = readSlideImages(source.path());
        EXPECT_FALSE(r.ok) << c.name;
        EXPECT_EQ(r.fault.kind, c.kind) << r.fault;
        EXPECT_EQ(r.fault.path, c.name);
        EXPECT_TRUE(r.fault.detail.starts_with(c.detail)) << r.fault;
    }
    {
        TempDir source;
        writeBytes(source.path() / "huge.jpg", huge);
        const Fault fault = readSlideImages(source.path()).fault;
        EXPECT_EQ(fault.width, 65369);
        EXPECT_EQ(fault.height, 65496);
    }
}

// The first two images agree and the third doesn't. The fault carries the odd file with its size,
// and as the other side the first image of the folder, not the neighbour 2.jpg.
TEST(SlideImages, RefusesMixedSizesNamingBoth)
{
    TempDir source;
    writeBytes(source.path() / "1.jpg", makeJpeg(32, 24, 1));
    writeBytes(source.path() / "2.jpg", makeJpeg(32, 24, 2));
    writeBytes(source.path() / "3.jpg", makeJpeg(40, 30, 3));
    const SlideImagesResult r = readSlideImages(source.path());
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.fault.kind, FaultKind::imageSizes) << r.fault;
    EXPECT_EQ(r.fault.path, "3.jpg");
    EXPECT_EQ(r.fault.other, "1.jpg");
    EXPECT_EQ(std::vector<int>({r.fault.width, r.fault.height, r.fault.otherWidth, r.fault.otherHeight}),
              std::vector<int>({40, 30, 32, 24}));
}

TEST(SlideImages, RefusesAFolderWithoutImages)
{
    TempDir source;
    writeBytes(source.path() / "notes.txt", {'x'});
    SlideImagesResult r = readSlideImages(source.path());
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.fault.kind, FaultKind::noImages) << r.fault;
    // Here the fault holds the whole folder path, while faults about a single image hold just the
    // file name.
    EXPECT_EQ(r.fault.path, source.path().string());
    r = readSlideImages(source.file("missing"));
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.fault.kind, FaultKind::folderMissing) << r.fault;
    EXPECT_EQ(r.fault.path, source.file("missing"));
}

// However many slides there are, reading them costs no descriptor each.
TEST(SlideImages, MoreSlidesThanOpenFilesAllowed)
{
    TempDir source;
    const Bytes slide = makeJpeg(16, 8, 1);
    for (int k = 1; k <= 150; ++k)
        writeBytes(source.path() / ("Slide" + std::to_string(k) + ".jpg"), slide);
    rlimit older{};
    ASSERT_EQ(getrlimit(RLIMIT_NOFILE, &older), 0);
    rlimit low = older;
    // Only the soft limit drops, below the 150 slides, so the old value can be restored without
    // privileges.
    low.rlim_cur = 100;
    ASSERT_EQ(setrlimit(RLIMIT_NOFILE, &low), 0);
    const SlideImagesResult r = readSlideImages(source.path());
    // Restored before the assertions, since a failing ASSERT leaves the test at once and later
    // tests in this process would keep the low limit.
    setrlimit(RLIMIT_NOFILE, &older);
    ASSERT_TRUE(r.ok) << r.fault;
    EXPECT_EQ(r.count, 150);
    ASSERT_EQ(r.jpegs.size(), 150u);
    EXPECT_EQ(r.jpegs[149], slide);
}

}  // namespace
