#include "movie/path.h"
#include "movie/shape.h"

#include "tests/movie/movie_files.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

class ShapeTest : public MovieTest {};

// Not a decodable picture: the model passes the bytes through untouched.
const Bytes fakeJpeg = {0xFF, 0xD8, 0x01, 0x02, 0xFF, 0xD9};

TEST_F(ShapeTest, ImageIsWrittenByteForByte)
{
    SwfMovie movie;
    SwfImage image(movie, -3200, -2400, 3200, 2400, 320, 240, fakeJpeg.data(), uint32_t(fakeJpeg.size()));
    movie.getFrame(0).add(image);

    // DefineBitsJPEG2 id 1; DefineShape3 id 2 with bounds -3200..3200 x
    // -2400..2400, the unused fill of bitmap 65535 at scale 655360, the fill
    // of bitmap 1 at scales 1310924 / 1310993 translated to (-3200, -2400), no
    // line style, a move to (-3200, -2400) selecting fill 2, the edges 6401,
    // 4801, -6401, -4801; PlaceObject2 of 2 at depth 0 without a matrix;
    // ShowFrame; End.
    const Bytes expected = {
        0x46, 0x57, 0x53, 0x04, 0x68, 0x00, 0x00, 0x00, 0x80, 0x00, 0x01, 0x57, 0xC0, 0x00, 0x00, 0xFA, 0x00, 0x00,
        0x0C, 0x01, 0x00, 0x4E, 0x05, 0x01, 0x00, 0xFF, 0xD9, 0xFF, 0xD8, 0xFF, 0xD8, 0x01, 0x02, 0xFF, 0xD9, 0xFF,
        0xD9, 0x36, 0x08, 0x02, 0x00, 0x6C, 0xE0, 0x19, 0x01, 0x6A, 0x04, 0xB0, 0x00, 0x02, 0x41, 0xFF, 0xFF, 0xD5,
        0x40, 0x00, 0x0A, 0x00, 0x00, 0x04, 0x41, 0x01, 0x00, 0xD9, 0x40, 0x0C, 0xC5, 0x00, 0x44, 0x4D, 0x9C, 0x05,
        0xA8, 0x00, 0x00, 0x20, 0x35, 0xB3, 0x80, 0xB5, 0x05, 0xE0, 0xC8, 0x0F, 0x8A, 0x58, 0x3E, 0x13, 0x7F, 0xF8,
        0xDA, 0x7E, 0x00, 0x85, 0x06, 0x02, 0x00, 0x00, 0x02, 0x00, 0x40, 0x00, 0x00, 0x00,
    };
    EXPECT_EQ(write(movie), expected);
}

TEST_F(ShapeTest, PlacementCarriesMatrixAndColourTransformOfTheMoment)
{
    struct Case {
        const char* name;
        int32_t x, y, scaleX, scaleY, rotation, centerX, centerY;
        bool fade;
        Bytes placeBody;
    };
    const Case cases[] = {
        // Scale 65536, 65536; skews 0, 0; translation (100, 0).
        {"x 100",
         100,
         0,
         65536,
         65536,
         0,
         0,
         0,
         false,
         {0x06, 0x00, 0x00, 0x01, 0x00, 0xC9, 0x00, 0x00, 0x40, 0x00, 0x21, 0x10, 0xC8, 0x00}},
        // Scale 6553, 6553 at the origin: a matrix, translation (0, 0).
        {"scale 0.1",
         0,
         0,
         6553,
         6553,
         0,
         0,
         0,
         false,
         {0x06, 0x00, 0x00, 0x01, 0x00, 0xB9, 0x99, 0x96, 0x66, 0x61, 0x02, 0x00}},
        // 30 degrees about (200, 100) at scale 2: scale 113511, skews 65536 and
        // -65536, translation (1153, 327).
        {"rotated", 1000, 500, 131072, 131072, 30 << 16, 200, 100, false, {0x06, 0x00, 0x00, 0x01, 0x00, 0xC9, 0xBB,
                                                                           0x67, 0x6E, 0xD9, 0xF2, 0x40, 0x00, 0x30,
                                                                           0x00, 0x06, 0x24, 0x08, 0xA3, 0x80}},
        // No matrix; add terms only, alpha -255, 9-bit terms.
        {"faded",
         0,
         0,
         65536,
         65536,
         0,
         0,
         0,
         true,
         {0x0A, 0x00, 0x00, 0x01, 0x00, 0xA4, 0x00, 0x00, 0x00, 0x40, 0x40}},
    };
    for (const Case& c : cases) {
        SwfMovie movie;
        SwfRectangle shape(0, 0, 100, 100);
        shape.x = c.x;
        shape.y = c.y;
        shape.scaleX = c.scaleX;
        shape.scaleY = c.scaleY;
        shape.rotation = c.rotation;
        shape.centerX = c.centerX;
        shape.centerY = c.centerY;
        if (c.fade)
            shape.setColorTransform(0, 0, 0, -255);
        movie.getFrame(0).add(shape);
        const auto tags = fileTags(write(movie));
        ASSERT_EQ(tags.size(), 4u) << c.name;
        EXPECT_EQ(tags[1].code, tag::placeObject2) << c.name;
        EXPECT_EQ(tags[1].body, c.placeBody) << c.name;
    }
}

TEST_F(ShapeTest, EveryAdditionTakesTheCurrentPositionAndOnlyTheFirstDefines)
{
    SwfMovie movie;
    SwfRectangle shape(0, 0, 100, 100);
    shape.x = 100;
    movie.getFrame(0).add(shape);
    shape.x = 0;
    shape.setFillColor(SwfRgba(255, 0, 0));  // too late: the definition is frozen
    movie.getFrame(1).add(shape);

    const auto tags = fileTags(write(movie));
    EXPECT_EQ(codesOf(tags), (std::vector<int>{tag::defineShape3, tag::placeObject2, tag::showFrame,
                                               tag::placeObject2, tag::showFrame, tag::end}));
    // Default white fill.
    const Bytes white = {0x00, 0xFF, 0xFF, 0xFF, 0xFF};
    EXPECT_TRUE(std::search(tags[0].body.begin(), tags[0].body.end(), white.begin(), white.end()) !=
                tags[0].body.end());
    EXPECT_EQ(tags[1].body[0], 0x06);                                // with a matrix
    EXPECT_EQ(tags[3].body, (Bytes{0x02, 0x01, 0x00, 0x01, 0x00}));  // without, depth 1
}

TEST_F(ShapeTest, RectangleWithFillAndLineReachesOneTwipBeyondItsBounds)
{
    SwfMovie movie;
    SwfRectangle rect(0, 0, 2000, 1000);
    rect.setFillColor(SwfRgba(255, 0, 0));
    rect.setLineColor(SwfRgba(0, 0, 255));
    rect.lineWidth = 20;
    movie.getFrame(0).add(rect);

    // Bounds 0..2000 x 0..1000; solid red; line 20 blue; 1 fill bit and 1
    // line bit; move to (0, 0) selecting fill 1 and line 1; edges 2001,
    // 1001, -2001, -1001.
    const Bytes body = {0x01, 0x00, 0x60, 0x00, 0x3E, 0x80, 0x00, 0x1F, 0x40, 0x01, 0x00, 0xFF,
                        0x00, 0x00, 0xFF, 0x01, 0x14, 0x00, 0x00, 0x00, 0xFF, 0xFF, 0x11, 0x34,
                        0x27, 0xD0, 0xFA, 0x3C, 0xAF, 0xA7, 0xA2, 0x0B, 0xF9, 0x60, 0xB8, 0x00};
    EXPECT_EQ(fileTags(write(movie))[0].body, body);
}

TEST_F(ShapeTest, PathRecordsAndBounds)
{
    struct Case {
        const char* name;
        void (*draw)(SwfPath&);
        int32_t xMin, yMin, xMax, yMax;
        Bytes body;
    };
    const Case cases[] = {
        // One move to (0, 0) selecting fill 1, three straight edges.
        {"triangle",
         [](SwfPath& p) {
             p.lineBy(100, 0);
             p.lineBy(0, 100);
             p.lineBy(-100, -100);
         },
         0,
         0,
         100,
         100,
         {0x01, 0x00, 0x40, 0x03, 0x20, 0x03, 0x20, 0x01, 0x00, 0xFF, 0xFF, 0xFF, 0xFF,
          0x00, 0x10, 0x34, 0x27, 0x61, 0x93, 0x65, 0x93, 0x6C, 0xE4, 0xE0, 0x00}},
        // The end point (10, 10) widens the bounds; the control point (10, 0) does not matter.
        {"curve", [](SwfPath& p) { p.curveBy(10, 0, 0, 10); }, 0, 0, 10, 10, {0x01, 0x00, 0x28, 0x14, 0x05,
                                                                              0x00, 0x01, 0x00, 0xFF, 0xFF,
                                                                              0xFF, 0xFF, 0x00, 0x10, 0x34,
                                                                              0x26, 0x35, 0x00, 0x0A, 0x00}},
    };
    for (const Case& c : cases) {
        SwfMovie movie;
        SwfPath path(0, 0, 1);
        c.draw(path);
        EXPECT_EQ(path.bounds.xMin, c.xMin) << c.name;
        EXPECT_EQ(path.bounds.yMin, c.yMin) << c.name;
        EXPECT_EQ(path.bounds.xMax, c.xMax) << c.name;
        EXPECT_EQ(path.bounds.yMax, c.yMax) << c.name;
        movie.getFrame(0).add(path);
        EXPECT_EQ(fileTags(write(movie))[0].body, c.body) << c.name;
    }
}

TEST_F(ShapeTest, GlyphGroupsAreWrittenOuterFirstWithTheHoleKeepingTheFill)
{
    for (const bool fill0 : {false, true}) {
        SwfMovie movie;
        // The hole is drawn first, as group 0, inside the outline of group 1.
        SwfPath glyph(300, 300, 2);
        glyph.lineBy(0, 400);
        glyph.lineBy(400, 0);
        glyph.lineBy(0, -400);
        glyph.lineBy(-400, 0);
        glyph.beginGroup();
        glyph.moveTo(0, 0);
        glyph.lineBy(1000, 0);
        glyph.lineBy(0, 1000);
        glyph.lineBy(-1000, 0);
        glyph.lineBy(0, -1000);
        glyph.raiseNesting(0);
        glyph.raiseNesting(7);  // no such group: ignored
        glyph.useFillStyle0 = fill0;
        glyph.setFillColor(SwfRgba(0, 0, 255));
        movie.getFrame(0).add(glyph);

        // Outline: move to (0, 0) switching fill 1 (or fill 0) on, four edges;
        // then the hole: a move to (300, 300) with no fill selection, four edges.
        const Bytes body = {0x01, 0x00, 0x58, 0x00, 0x7D, 0x00, 0x01, 0xF4, 0x00,
                            0x01, 0x00, 0x00, 0x00, 0xFF, 0xFF, 0x00, 0x10, uint8_t(fill0 ? 0x2C : 0x34),
                            0x27, 0x91, 0xF4, 0x72, 0xBE, 0x8E, 0x48, 0x31, 0xCB,
                            0x06, 0x09, 0x52, 0x58, 0x96, 0x70, 0xB2, 0x1C, 0x0C,
                            0x87, 0x0C, 0xE1, 0xC1, 0x38, 0x00};
        EXPECT_EQ(fileTags(write(movie))[0].body, body) << "fill style 0: " << fill0;
    }
}

TEST_F(ShapeTest, RecordsOfGroupsBeyondTheCountAreNotWritten)
{
    SwfMovie movie;
    SwfPath path(0, 0, 1);
    path.lineBy(100, 0);
    path.beginGroup();
    path.moveTo(500, 500);
    path.lineBy(100, 0);
    movie.getFrame(0).add(path);
    // Bounds still count every record.
    EXPECT_EQ(path.bounds.xMax, 600);

    SwfPath alone(0, 0, 1);
    alone.lineBy(100, 0);
    alone.setBounds(0, 0, 600, 500);
    movie.getFrame(0).add(alone);

    const auto tags = fileTags(write(movie));
    ASSERT_EQ(codesOf(tags), (std::vector<int>{tag::defineShape3, tag::placeObject2, tag::defineShape3,
                                               tag::placeObject2, tag::showFrame, tag::end}));
    Bytes first = tags[0].body, second = tags[2].body;
    first[0] = second[0] = 0;  // ids differ
    EXPECT_EQ(first, second);
}

}  // namespace
