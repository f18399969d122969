// The file writer's movies as the independent peers see them: the SWF
// checker (swf-parser) and Ruffle.
#include "swf/tags.h"

#include "tests/support/peers.h"
#include "tests/support/ruffle.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <vector>

namespace {

// The size is in twips, 20 to a pixel: 12800 by 9600 is 640 by 480, at 12 frames a second.
// EXPECT_TRUE is used because an ASSERT macro returns without a value, which a function returning
// a string cannot do.
std::string writeMovie(const TempDir& dir, const std::string& name, int showFrames)
{
    SwfFileWriter writer;
    for (int i = 0; i < showFrames; ++i)
        writer.addTag(std::make_unique<SwfShowFrameTag>());
    const std::string path = dir.file(name);
    EXPECT_TRUE(writer.writeFile(path, 12800, 9600, 12));
    return path;
}

std::vector<char> readAll(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::vector<char>(std::istreambuf_iterator<char>(in), {});
}

// The temporary stream is destroyed at the end of the statement, which flushes and closes the file
// before a peer opens it.
void writeAll(const std::string& path, const std::vector<char>& bytes)
{
    std::ofstream(path, std::ios::binary).write(bytes.data(), std::streamsize(bytes.size()));
}

TEST(FilePeer, CheckerAcceptsEmptyAndOneFrameMovies)
{
    TempDir dir;
    struct MovieCase {
        int showFrames;
        int fileLength;
    };
    // 21 bytes of file header and 2 of end tag make 23; a ShowFrame tag adds 2.
    for (const MovieCase c : {MovieCase{0, 23}, MovieCase{1, 25}}) {
        const SwfCheck check = checkSwf(writeMovie(dir, "m.swf", c.showFrames));
        // Looking at ran as well keeps a checker that did not run from counting as a verdict, here
        // and for the refusals below.
        ASSERT_TRUE(check.ran && check.valid) << c.showFrames << ": " << check.message;
        const auto& header = check.movie.at("header");
        EXPECT_EQ(header.at("fileLength"), c.fileLength);
        EXPECT_EQ(header.at("frameCount"), c.showFrames);
        EXPECT_EQ(header.at("frameSize").at("xMax"), 12800);
        EXPECT_EQ(header.at("frameSize").at("yMax"), 9600);
        EXPECT_EQ(header.at("frameRate"), 12);
        EXPECT_EQ(framesOf(check.movie).size(), size_t(c.showFrames));
        // Code 0 is the End tag, which the writer adds itself, as writeMovie adds only ShowFrame
        // tags.
        EXPECT_EQ(check.movie.at("tags").back().at("code"), 0);
    }
}

TEST(FilePeer, CheckerRefusesAHeaderOffByOne)
{
    TempDir dir;
    const std::vector<char> good = readAll(writeMovie(dir, "good.swf", 1));
    ASSERT_EQ(good.size(), 25u);
    struct BreakCase {
        const char* what;
        size_t offset;
        int delta;
    };
    // Offset 4 is the low byte of the 32-bit file length, 25 here, and 19 that of the 16-bit frame
    // count, 1 here. One more or less stays within that byte, so no carry is needed.
    const BreakCase cases[] = {
        {"file length + 1", 4, +1},
        {"file length - 1", 4, -1},
        {"frame count + 1", 19, +1},
        {"frame count - 1", 19, -1},
    };
    for (const auto& c : cases) {
        // A fresh copy for each case, so that just one field is wrong at a time.
        std::vector<char> bytes = good;
        bytes[c.offset] = char(bytes[c.offset] + c.delta);
        writeAll(dir.file("bad.swf"), bytes);
        const SwfCheck check = checkSwf(dir.file("bad.swf"));
        EXPECT_TRUE(check.ran && !check.valid) << c.what << ": " << check.message;
    }
}

TEST(FilePeer, RufflePlaysTheOneFrameMovieAndWarnsOfAWrongLength)
{
    TempDir dir;
    const std::string path = writeMovie(dir, "one.swf", 1);
    // The movie draws nothing, so both points show the white background; 639,479 is the last pixel
    // of the 640 by 480 stage.
    const RuffleRun run = runRuffle(path, {"--pixel", "10,10", "--pixel", "639,479"});
    ASSERT_TRUE(run.ok) << run.log;
    ASSERT_EQ(run.pixels.size(), 2u);
    for (const auto& p : run.pixels)
        EXPECT_TRUE(nearColor(p.rgb, {255, 255, 255})) << p.x << "," << p.y << ": " << p.rgb;

    std::vector<char> bytes = readAll(path);
    // The length field goes from 25 to 26 while the file keeps its 25 bytes.
    bytes[4] = char(bytes[4] + 1);  // Ruffle warns only when the field exceeds the file
    writeAll(dir.file("long.swf"), bytes);
    const RuffleRun warned = runRuffle(dir.file("long.swf"), {});
    EXPECT_TRUE(warned.ran && !warned.ok);
    // A run can fail for other reasons, so the log must name the length mismatch.
    EXPECT_NE(warned.log.find("SWF length doesn't match header"), std::string::npos) << warned.log;
}

}  // namespace
