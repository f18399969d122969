/*
 * Checks that readJpegPixelSize finds the width and height of an intact JPEG and gives 0 by 0 for
 * streams that break off early or are no JPEG.
 */
#include "convert/slide_jpeg.h"

#include "tests/support/solid_jpeg.h"

#include <gtest/gtest.h>

namespace {

TEST(JpegPixelSize, IsReadFromTheFrameHeaderAndIsZeroForDamagedStreams)
{
    const std::vector<uint8_t> jpeg = makeSolidJpeg(2160, 1620, 10, 200, 30);
    const JpegPixelSize size = readJpegPixelSize(jpeg.data(), jpeg.size());
    EXPECT_EQ(size.width, 2160);
    EXPECT_EQ(size.height, 1620);

    // Cut inside the markers before the frame header, a segment running past
    // the end, and no JPEG at all.
    size_t frame = 2;
    // Starts past the two-byte start-of-image marker; if FF C0 is never found, the assertion below
    // fails.
    while (frame + 1 < jpeg.size() && !(jpeg[frame] == 0xFF && jpeg[frame + 1] == 0xC0))
        ++frame;
    ASSERT_LT(frame + 1, jpeg.size());
    // Six bytes hold the marker, the length, the precision and half of the height.
    std::vector<uint8_t> runsOver(jpeg.begin(), jpeg.begin() + long(frame) + 6);
    const std::vector<std::vector<uint8_t>> damaged = {
        std::vector<uint8_t>(jpeg.begin(), jpeg.begin() + long(frame)),
        runsOver,
        {'G', 'I', 'F', '8', '9', 'a'},
        {},
    };
    for (const std::vector<uint8_t>& bytes : damaged) {
        const JpegPixelSize none = readJpegPixelSize(bytes.data(), bytes.size());
        EXPECT_EQ(none.width, 0) << bytes.size() << " bytes";
        EXPECT_EQ(none.height, 0) << bytes.size() << " bytes";
    }
}

}  // namespace
