/*
 * Compares what the placing, removing and bitmap tags write with literal bytes. The small tags go
 * straight to a SwfOutStream. The bitmap tag also goes through SwfFileWriter, to a file and to
 * memory, since the stream only refers to its JPEG data and the writer joins it in. The picture
 * bytes therefore have to outlive the tag and the writer.
 */
#include "swf/display.h"

#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <vector>

namespace {

using Bytes = std::vector<uint8_t>;

Bytes bytesOf(const SwfOutStream& out)
{
    return Bytes(out.data(), out.data() + out.length());
}

SwfCxformWithAlpha noTerms()
{
    return SwfCxformWithAlpha{};
}

TEST(PlaceObject2, FlagsAndFieldOrder)
{
    struct PlaceCase {
        const char* name;
        SwfPlaceObject2Tag tag;
        Bytes bytes;
    };
    // The four bools announce clip depth, ratio, character and move; matrix, colour transform and
    // name are announced by being present. In the flags byte after the tag header, move is 0x01,
    // character 0x02, matrix 0x04, colour transform 0x08, ratio 0x10, name 0x20 and clip depth
    // 0x40. The move case thus has 0x20 + 0x10 + 0x01 = 0x31, and the character 5 passed there is
    // not written.
    const PlaceCase cases[] = {
        {"matrix and character",
         SwfPlaceObject2Tag(false, false, true, false, 1, 5, SwfMatrix(), std::nullopt, 0, std::nullopt, 0),
         {0x86, 0x06, 0x06, 0x01, 0x00, 0x05, 0x00, 0x00}},
        {"with a colour transform",
         SwfPlaceObject2Tag(false, false, true, false, 1, 5, SwfMatrix(), noTerms(), 0, std::nullopt, 0),
         {0x87, 0x06, 0x0E, 0x01, 0x00, 0x05, 0x00, 0x00, 0x04}},
        {"clip depth after the colour transform",
         SwfPlaceObject2Tag(true, false, true, false, 1, 5, SwfMatrix(), noTerms(), 0, std::nullopt, 3),
         {0x89, 0x06, 0x4E, 0x01, 0x00, 0x05, 0x00, 0x00, 0x04, 0x03, 0x00}},
        {"move with ratio and name, no character",
         SwfPlaceObject2Tag(false, true, false, true, 0x0203, 5, std::nullopt, std::nullopt, 7, std::string("ab"),
                            0),
         {0x88, 0x06, 0x31, 0x03, 0x02, 0x07, 0x00, 'a', 'b', 0x00}},
        {"translation and add terms",
         SwfPlaceObject2Tag(false, false, true, false, 2, 9, SwfMatrix(false, 0, 0, false, 0, 0, 100, -100),
                            SwfCxformWithAlpha{.hasAddTerms = true, .addRed = 1, .addAlpha = -1}, 0, std::nullopt,
                            0),
         // add terms 2 bits wide: 1 0 0010, SB[2] 1 0 0 -1
         {0x8A, 0x06, 0x0E, 0x02, 0x00, 0x09, 0x00, 0x10, 0xC9, 0x38, 0x89, 0x0C}},
    };
    // In the translation case the matrix is 10 C9 38: two clear flags, a 5-bit width of 8, then
    // 100 and -100 in 8 bits each, as 100 needs 7 bits and a sign. The colour transform starts on
    // a fresh byte.
    for (const auto& c : cases) {
        SwfOutStream out;
        c.tag.write(out);
        EXPECT_EQ(bytesOf(out), c.bytes) << c.name;
    }
}

TEST(PlaceObject2, DepthIsReplacedBeforeWriting)
{
    SwfPlaceObject2Tag place(false, false, true, false, 1, 5, SwfMatrix(), std::nullopt, 0, std::nullopt, 0);
    EXPECT_EQ(place.depth(), 1);
    place.setDepth(0x0304);
    SwfOutStream out;
    place.write(out);
    // Only the two depth bytes after the flags differ from the first case above, low byte first.
    EXPECT_EQ(bytesOf(out), (Bytes{0x86, 0x06, 0x06, 0x04, 0x03, 0x05, 0x00, 0x00}));
}

TEST(RemoveObject, CharacterThenDepth)
{
    SwfRemoveObjectTag remove(5, 1);
    SwfOutStream out;
    remove.write(out);
    // Code 5 with length 4 is 5 * 64 + 4 = 0x0144.
    EXPECT_EQ(bytesOf(out), (Bytes{0x44, 0x01, 0x05, 0x00, 0x01, 0x00}));

    remove.setDepth(7);
    EXPECT_EQ(remove.depth(), 7);
    SwfOutStream moved;
    remove.write(moved);
    EXPECT_EQ(bytesOf(moved), (Bytes{0x44, 0x01, 0x05, 0x00, 0x07, 0x00}));
}

TEST(DefineBitsJpeg2, JpegBytesAreReferencedAndFramed)
{
    // The pattern repeats only after 256 bytes, so a shifted or cut block would show. It does not
    // begin with FF D8, and the tag takes it all the same.
    Bytes jpeg(1000);
    for (size_t i = 0; i < jpeg.size(); ++i)
        jpeg[i] = uint8_t(i * 13 + 1);

    SwfDefineBitsJpeg2Tag bitmap(1, jpeg.data(), uint32_t(jpeg.size()));
    EXPECT_EQ(bitmap.characterId(), 1);

    SwfOutStream out;
    bitmap.write(out);
    // Long header with length 1008, id, EOI SOI; the file bytes stay outside the stream.
    EXPECT_EQ(bytesOf(out),
              (Bytes{0x7F, 0x05, 0xF0, 0x03, 0x00, 0x00, 0x01, 0x00, 0xFF, 0xD9, 0xFF, 0xD8, 0xFF, 0xD9}));
    // 6 bytes of long header and a body of 2 + 4 + 1000 + 2, although the stream itself holds just
    // 14 bytes.
    EXPECT_EQ(out.totalLength(), 1014u);
    ASSERT_EQ(out.deferredBlocks().size(), 1u);
    // Behind 6 bytes of header, 2 of id and 4 of markers, so the stream's last FF D9 lands after
    // the picture.
    EXPECT_EQ(out.deferredBlocks()[0].position, 12u);
    EXPECT_EQ(out.deferredBlocks()[0].data, jpeg.data());
    EXPECT_EQ(out.deferredBlocks()[0].size, 1000u);

    TempDir dir;
    SwfFileWriter writer;
    writer.addTag(std::make_unique<SwfDefineBitsJpeg2Tag>(2, jpeg.data(), uint32_t(jpeg.size())));
    ASSERT_TRUE(writer.writeFile(dir.file("b.swf"), 0, 0, 12));
    std::ifstream in(dir.file("b.swf"), std::ios::binary);
    const Bytes file(std::istreambuf_iterator<char>(in), {});
    // The file header takes 21 bytes, the long tag header 6, the body 1008 and the end tag 2, so
    // the body starts at 27.
    ASSERT_EQ(file.size(), 21u + 6u + 1008u + 2u);
    Bytes body(file.begin() + 27, file.end() - 2);
    EXPECT_EQ(Bytes(body.begin(), body.begin() + 6), (Bytes{0x02, 0x00, 0xFF, 0xD9, 0xFF, 0xD8}));
    EXPECT_TRUE(std::equal(jpeg.begin(), jpeg.end(), body.begin() + 6));
    EXPECT_EQ(Bytes(body.end() - 2, body.end()), (Bytes{0xFF, 0xD9}));

    // In memory the same bytes, the block spliced in as in the file.
    SwfMemorySink memory;
    ASSERT_TRUE(writer.write(memory, 0, 0, 12));
    EXPECT_EQ(memory.bytes(), file);
}

}  // namespace
