/*
 * Feeds hand-built byte strings, written to a temporary file, through the RIFF reader to check how
 * it finds, reads and leaves chunks. Most cases share one walk: descend into the WAVE form,
 * descend into its format chunk, read it, ascend, then descend into the data chunk and read that.
 * The reader keeps a single file position, so the order matters: a search only goes forward from
 * where the last step ended. The remaining tests check the offsets and sizes that a descent
 * reports, and which paths can be opened at all.
 */
#include "platform/riff_reader.h"

#include "tests/support/riff_bytes.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace {

const uint32_t kWave = mmioFOURCC('W', 'A', 'V', 'E');
const uint32_t kFmt = mmioFOURCC('f', 'm', 't', ' ');
const uint32_t kData = mmioFOURCC('d', 'a', 't', 'a');

// Every call rewrites the same f.wav, so a reader must be finished with before the next one is
// opened in that folder.
std::unique_ptr<RiffReader> openBytes(const TempDir& dir, const std::string& bytes)
{
    const std::string path = dir.file("f.wav");
    writeBytes(path, bytes);
    return RiffReader::open(path);
}

// The walk the sound preview makes; names the step that failed, or "ok"
// with the data chunk's contents.
std::string walk(RiffReader& file, std::string* data)
{
    ChunkInfo riff;
    riff.fccType = kWave;
    if (!file.descend(riff, nullptr, MMIO_FINDRIFF))
        return "riff";
    ChunkInfo sub;
    sub.ckid = kFmt;
    if (!file.descend(sub, &riff, MMIO_FINDCHUNK))
        return "fmt";
    char record[16];
    // An empty chunk stops here, but a size of 100 with only 16 bytes present passes and fails at
    // the ascent instead.
    if (file.read(record, std::min<uint32_t>(sub.cksize, 16)) <= 0)
        return "read";
    if (!file.ascend(sub))
        return "ascend";
    sub.ckid = kData;
    // Searching inside riff keeps out a data chunk that follows the end of the RIFF chunk.
    if (!file.descend(sub, &riff, MMIO_FINDCHUNK))
        return "data";
    // The size comes from the file, so the buffer is capped at 65536 bytes; a larger chunk
    // therefore ends as "short", since the read is compared with the full size.
    std::string body(std::min<uint32_t>(sub.cksize, 1 << 16), '\0');
    if (file.read(body.data(), uint32_t(body.size())) < int64_t(sub.cksize))
        return "short";
    *data = body;
    return "ok";
}

TEST(RiffReader, WalksMalformedFilesWithoutHarm)
{
    const std::string fmt = riffChunk("fmt ", pcmFormatRecord(1, 8000, 8));
    const std::string data = riffChunk("data", "abcd");
    // Two sizes probe the arithmetic. 0xFFFFFFFF plus its pad byte would wrap to 0 in 32 bits and
    // land on the data chunk, giving "ok" instead of "data". A format chunk of 17 bytes without
    // padding makes the ascent skip 18, swallowing the "d" of "data".
    const struct {
        const char* name;
        std::string bytes;
        const char* result;
        std::string data;
    } cases[] = {
        {"empty file", "", "riff", ""},
        {"three bytes", "RIF", "riff", ""},
        {"RIFF header without form type", "RIFF" + le32(4), "riff", ""},
        {"other form", riffForm("AVI ", fmt + data), "riff", ""},
        {"text", "just some words, no chunks here", "riff", ""},
        {"nothing inside", riffForm("WAVE", ""), "fmt", ""},
        {"truncated fmt header", riffForm("WAVE", "fmt " + le16(16)), "fmt", ""},
        {"empty fmt", riffForm("WAVE", riffChunk("fmt ", "") + data), "read", ""},
        {"fmt past the end", riffForm("WAVE", "fmt " + le32(100) + pcmFormatRecord(1, 8000, 8)), "ascend", ""},
        {"no data", riffForm("WAVE", fmt), "data", ""},
        {"truncated data header", riffForm("WAVE", fmt + "dat"), "data", ""},
        {"data past the end", riffForm("WAVE", fmt + "data" + le32(1000) + "abc"), "short", ""},
        {"data before fmt", riffForm("WAVE", data + fmt), "data", ""},
        {"data outside the RIFF chunk", riffForm("WAVE", fmt) + data, "data", ""},
        {"huge chunk before data", riffForm("WAVE", fmt + "JUNK" + le32(0xFFFFFFFF) + data), "data", ""},
        {"RIFF size beyond the file", "RIFF" + le32(0xFFFFFFF0) + "WAVE" + fmt + data, "ok", "abcd"},
        {"odd chunks padded",
         riffForm("WAVE", riffChunk("fmt ", pcmFormatRecord(1, 8000, 8) + "x") + riffChunk("LIST", "INFOabc") +
                              riffChunk("data", "abcde")),
         "ok", "abcde"},
        {"odd fmt without its pad byte",
         riffForm("WAVE", "fmt " + le32(17) + pcmFormatRecord(1, 8000, 8) + "x" + data), "data", ""},
        {"chunk before the RIFF chunk", riffChunk("JUNK", "123") + riffForm("WAVE", fmt + data), "ok", "abcd"},
    };
    TempDir dir;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto file = openBytes(dir, c.bytes);
        // Even an empty file must open: bad content shows only in the walk.
        ASSERT_TRUE(file);
        std::string got;
        EXPECT_EQ(walk(*file, &got), c.result);
        EXPECT_EQ(got, c.data);
    }
}

TEST(RiffReader, DescentDescribesTheChunkAndAFailedOneLeavesThePosition)
{
    TempDir dir;
    const std::string bytes = {'R', 'I', 'F', 'F',  0x1E, 0, 0, 0,   'W', 'A', 'V', 'E', 'L',
                               'I', 'S', 'T', 0x05, 0,    0, 0, 'I', 'N', 'F', 'O', 'z', 0,
                               'd', 'a', 't', 'a',  0x04, 0, 0, 0,   1,   2,   3,   4};
    auto file = openBytes(dir, bytes);
    ASSERT_TRUE(file);

    ChunkInfo riff;
    riff.fccType = kWave;
    ASSERT_TRUE(file->descend(riff, nullptr, MMIO_FINDRIFF));
    EXPECT_EQ(riff.ckid, FOURCC_RIFF);
    EXPECT_EQ(riff.cksize, 0x1Eu);
    EXPECT_EQ(riff.fccType, kWave);
    // The offset points at the form type, not past it: 4 bytes of id and 4 of size come before.
    EXPECT_EQ(riff.dwDataOffset, 8u);

    ChunkInfo missing;
    missing.ckid = kFmt;
    EXPECT_FALSE(file->descend(missing, &riff, MMIO_FINDCHUNK));
    EXPECT_EQ(missing.ckid, kFmt);
    EXPECT_EQ(missing.cksize, 0u);

    // Still just past the form type: an unsearched descent enters the LIST chunk.
    ChunkInfo list;
    ASSERT_TRUE(file->descend(list, &riff, 0));
    EXPECT_EQ(list.ckid, FOURCC_LIST);
    EXPECT_EQ(list.cksize, 5u);
    EXPECT_EQ(list.fccType, mmioFOURCC('I', 'N', 'F', 'O'));
    EXPECT_EQ(list.dwDataOffset, 20u);
    char z = 0;
    EXPECT_EQ(file->read(&z, 1), 1);
    EXPECT_EQ(z, 'z');
    // The contents end at 24 + 1 = 25, an odd offset, so the ascent must also pass the pad byte to
    // reach the next header at 26.
    ASSERT_TRUE(file->ascend(list));

    ChunkInfo data;
    ASSERT_TRUE(file->descend(data, &riff, 0));
    EXPECT_EQ(data.ckid, kData);
    EXPECT_EQ(data.dwDataOffset, 34u);
    char samples[8] = {};
    // Eight bytes are asked for but four remain, from 34 to 38; a short read returns its count,
    // and the next one returns 0.
    EXPECT_EQ(file->read(samples, 8), 4);
    EXPECT_EQ(std::string(samples, 4), std::string({1, 2, 3, 4}));
    EXPECT_EQ(file->read(samples, 8), 0);
}

// Linux lets a folder be opened for reading, so a successful open call alone would not rule it
// out.
TEST(RiffReader, OpensOnlyRegularFiles)
{
    TempDir dir;
    EXPECT_FALSE(RiffReader::open(dir.file("missing.wav")));
    EXPECT_FALSE(RiffReader::open(dir.path().string()));
}

}  // namespace
