/*
 * The tests check how tags are framed and how the file writer puts a whole movie together: a
 * 21-byte header, the tags in order and a closing End tag. RawTag stands in for real tags, with a
 * body of chosen size and an optional block that is passed by reference. Expected files are
 * spelled out as bytes or rebuilt from the same tags, then compared with what was read back from
 * disk.
 */
#include "swf/tags.h"

#include "tests/support/peers.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

#include <cerrno>

#include <fstream>
#include <iterator>
#include <vector>

namespace {

std::vector<uint8_t> readAll(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

// A tag with a body of its own bytes and, optionally, one deferred block.
class RawTag : public SwfTag {
public:
    // The block is borrowed, not copied, so the caller must keep it alive until the tag has been
    // written. A null block means that the body has only its own bytes.
    RawTag(int code, uint32_t ownBytes, const uint8_t* block = nullptr, uint32_t blockSize = 0)
        : m_code(code), m_ownBytes(ownBytes), m_block(block), m_blockSize(blockSize)
    {
    }
    void write(SwfOutStream& out) const override
    {
        SwfOutStream body;
        for (uint32_t i = 0; i < m_ownBytes; ++i)
            body.writeUI8(0x11);
        if (m_block)
            body.addDeferredBlock(m_block, m_blockSize);
        // The header must announce the block as well, so it gets the total length: 8 own bytes and
        // a block of 30000 give 30008.
        out.writeTag(m_code, body.totalLength(), &body);
    }

private:
    int m_code;
    uint32_t m_ownBytes;
    const uint8_t* m_block;
    uint32_t m_blockSize;
};

TEST(TagFraming, ShortAndLongHeaders)
{
    struct HeaderCase {
        uint32_t bodyLength;
        std::vector<uint8_t> header;
    };
    // The first two bytes are the code shifted left by 6 plus the length, low byte first: code 1
    // with 62 gives 0x007E. A length field of 63 announces a 32-bit length behind it, so a body of
    // 63 bytes already needs the long form.
    const HeaderCase cases[] = {
        {0, {0x40, 0x00}},                           // ShowFrame
        {62, {0x7E, 0x00}},                          // longest short form
        {63, {0x7F, 0x00, 0x3F, 0x00, 0x00, 0x00}},  // long form from 63 on
        {30008, {0x7F, 0x00, 0x38, 0x75, 0x00, 0x00}},
    };
    for (const auto& c : cases) {
        SwfOutStream s;
        // With no body stream only the header is written, even for a length above zero.
        s.writeTag(1, c.bodyLength, nullptr);
        EXPECT_EQ(std::vector<uint8_t>(s.data(), s.data() + s.length()), c.header) << c.bodyLength;
    }
    SwfOutStream end;
    end.writeTag(0, 0, nullptr);
    EXPECT_EQ(std::vector<uint8_t>(end.data(), end.data() + end.length()), (std::vector<uint8_t>{0x00, 0x00}));
}

TEST(FileWriter, AFolderThatDoesNotExistIsTheErrnoAndNoFile)
{
    TempDir dir;
    SwfFileWriter failing;
    failing.addTag(std::make_unique<SwfShowFrameTag>());
    const Result<> written = failing.writeFile(dir.file("missing/x.swf"), 0, 0, 12);
    ASSERT_FALSE(written.ok());
    EXPECT_EQ(written.fault().kind, FaultKind::writeFailed);
    EXPECT_EQ(written.fault().error, ENOENT);
    // The writer must not create the folder on its way to failing.
    EXPECT_FALSE(std::filesystem::exists(dir.file("missing")));
}

TEST(FileWriter, EmptyAndOneFrameMovies)
{
    TempDir dir;
    SwfFileWriter empty;
    ASSERT_TRUE(empty.writeFile(dir.file("empty.swf"), 0, 0, 12));
    // Three signature bytes, the version, a 4-byte file length, a 9-byte RECT, then rate and frame
    // count at 2 bytes each make 21. The End tag brings the length to 23. The rate is 8.8 fixed
    // point, so 12 sits in the high byte.
    const std::vector<uint8_t> emptyBytes = {0x46, 0x57, 0x53, 0x04, 23, 0, 0,  0, 0x80, 0, 0, 0,
                                             0,    0,    0,    0,    0,  0, 12, 0, 0,    0, 0};
    EXPECT_EQ(readAll(dir.file("empty.swf")), emptyBytes);

    SwfFileWriter one;
    one.addTag(std::make_unique<SwfShowFrameTag>());
    EXPECT_EQ(one.frameCount(), 1);
    // Only ShowFrame raises the frame count, so this tag leaves it at 1.
    one.addTag(std::make_unique<RawTag>(12, 1));
    EXPECT_EQ(one.frameCount(), 1);
    ASSERT_TRUE(one.writeFile(dir.file("one.swf"), 0, 0, 12));
    const auto bytes = readAll(dir.file("one.swf"));
    ASSERT_EQ(bytes.size(), 28u);
    // 21 for the header, 2 for ShowFrame, 3 for the raw tag and 2 for End.
    EXPECT_EQ(bytes[4], 28);
    EXPECT_EQ(bytes[19], 1);  // frame count
    EXPECT_EQ(std::vector<uint8_t>(bytes.begin() + 21, bytes.end()),
              (std::vector<uint8_t>{0x40, 0x00, 0x01, 0x03, 0x11, 0x00, 0x00}));
}

TEST(FileWriter, HeaderOfA640By480Movie)
{
    TempDir dir;
    SwfFileWriter writer;
    writer.addTag(std::make_unique<SwfShowFrameTag>());
    ASSERT_TRUE(writer.writeFile(dir.file("m.swf"), 12800, 9600, 12));
    const auto bytes = readAll(dir.file("m.swf"));
    // The RECT uses 16-bit fields behind a 5-bit width, so each value appears shifted: 12800 is
    // 0x3200 and shows as 0x01 0x90, 9600 is 0x2580 and shows as 0x01 0x2C.
    const std::vector<uint8_t> header = {0x46, 0x57, 0x53, 0x04, 25,   0,    0, 0,    0x80, 0x00, 0x01,
                                         0x90, 0x00, 0x00, 0x01, 0x2C, 0x00, 0, 0x0C, 1,    0};
    EXPECT_EQ(std::vector<uint8_t>(bytes.begin(), bytes.begin() + 21), header);
}

TEST(FileWriter, DeferredBlockLandsInPlaceUncopied)
{
    TempDir dir;
    std::vector<uint8_t> jpeg(30000);
    // Neighbouring bytes differ and the pattern repeats only after 256, so a block that landed a
    // few bytes off would not compare equal.
    for (size_t i = 0; i < jpeg.size(); ++i)
        jpeg[i] = uint8_t(i * 7 + 3);

    // The block travels as a reference through the body into the file stream.
    SwfOutStream file;
    RawTag(21, 8, jpeg.data(), uint32_t(jpeg.size())).write(file);
    // The long header and the 8 own bytes count here, while the block's 30000 do not.
    EXPECT_EQ(file.length(), 6u + 8u);
    ASSERT_EQ(file.deferredBlocks().size(), 1u);
    EXPECT_EQ(file.deferredBlocks()[0].data, jpeg.data());

    SwfFileWriter writer;
    writer.addTag(std::make_unique<RawTag>(21, 8, jpeg.data(), uint32_t(jpeg.size())));
    writer.addTag(std::make_unique<SwfShowFrameTag>());
    ASSERT_TRUE(writer.writeFile(dir.file("b.swf"), 200, 200, 12));
    const auto bytes = readAll(dir.file("b.swf"));
    const size_t total = 21 + 6 + 8 + 30000 + 2 + 2;
    ASSERT_EQ(bytes.size(), total);
    EXPECT_EQ(bytes[4] | bytes[5] << 8 | bytes[6] << 16, int(total));
    EXPECT_EQ(std::vector<uint8_t>(bytes.begin() + 21, bytes.begin() + 27),
              (std::vector<uint8_t>{0x7F, 0x05, 0x38, 0x75, 0x00, 0x00}));
    // The block starts after the file header, the long tag header and the own bytes: 21 + 6 + 8 =
    // 35.
    EXPECT_TRUE(std::equal(jpeg.begin(), jpeg.end(), bytes.begin() + 35));
    EXPECT_EQ(std::vector<uint8_t>(bytes.end() - 4, bytes.end()), (std::vector<uint8_t>{0x40, 0x00, 0x00, 0x00}));
}

// More pieces than one gathered write takes (blocks and the tag bytes
// between them): every byte lands in order.
TEST(FileWriter, ThousandsOfBlocksLandInOrder)
{
    TempDir dir;
    constexpr int kBlocks = 1500;
    // The tags keep pointers into these vectors, so they have to live until writeFile returns.
    std::vector<std::vector<uint8_t>> blocks(kBlocks);
    SwfFileWriter writer;
    for (int k = 0; k < kBlocks; ++k) {
        // Bodies run from 1 to 99 bytes, own bytes included, so both short and long tag headers
        // occur.
        blocks[k].assign(size_t(1 + k % 97), uint8_t(k));
        writer.addTag(std::make_unique<RawTag>(21, uint32_t(k % 3), blocks[k].data(), uint32_t(blocks[k].size())));
    }
    ASSERT_TRUE(writer.writeFile(dir.file("many.swf"), 200, 200, 12));
    const auto bytes = readAll(dir.file("many.swf"));

    // The 21 zeros only hold the place of the file header, which the comparison at the end skips.
    std::vector<uint8_t> expected(21, 0);
    for (int k = 0; k < kBlocks; ++k) {
        SwfOutStream tag;
        RawTag(21, uint32_t(k % 3), blocks[k].data(), uint32_t(blocks[k].size())).write(tag);
        // RawTag puts its block behind its own bytes, so the header and own bytes followed by the
        // block give the order in the file.
        expected.insert(expected.end(), tag.data(), tag.data() + tag.length());
        expected.insert(expected.end(), blocks[k].begin(), blocks[k].end());
    }
    expected.insert(expected.end(), {0x00, 0x00});
    ASSERT_EQ(bytes.size(), expected.size());
    EXPECT_TRUE(std::equal(bytes.begin() + 21, bytes.end(), expected.begin() + 21));
}

TEST(FileWriter, DeleteTagsEmptiesTheList)
{
    SwfFileWriter writer;
    writer.addTag(std::make_unique<SwfShowFrameTag>());
    writer.deleteTags();
    EXPECT_TRUE(writer.tags().empty());
}

}  // namespace
