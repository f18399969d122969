// Written movies played in Ruffle: what the stage shows, and what a click on
// a button does.
#include "movie/action_maker.h"
#include "movie/button.h"
#include "movie/path.h"
#include "movie/shape.h"

#include "tests/movie/movie_files.h"
#include "tests/support/solid_jpeg.h"
#include "tests/support/ruffle.h"

#include <gtest/gtest.h>

namespace {

class RuffleMovieTest : public MovieTest {};

// A 200 x 150 pixel stage.
constexpr int stageWidth = 200 * 20, stageHeight = 150 * 20;

TEST_F(RuffleMovieTest, ClickOnTheTriangleGoesToTheBlueFrame)
{
    const Bytes red = makeSolidJpeg(200, 150, 255, 0, 0);
    const Bytes blue = makeSolidJpeg(200, 150, 0, 0, 255);
    SwfMovie movie;
    movie.width = stageWidth;
    movie.height = stageHeight;
    SwfImage redImage(movie, -2000, -1500, 2000, 1500, 200, 150, red.data(), uint32_t(red.size()));
    SwfImage blueImage(movie, -2000, -1500, 2000, 1500, 200, 150, blue.data(), uint32_t(blue.size()));
    redImage.x = blueImage.x = stageWidth / 2;
    redImage.y = blueImage.y = stageHeight / 2;
    // Stage pixels (80, 50), (120, 50), (120, 90).
    SwfPath triangle(1600, 1000, 1);
    triangle.lineBy(800, 0);
    triangle.lineBy(0, 800);
    triangle.lineBy(-800, -800);
    SwfButton button(triangle, triangle, triangle, triangle);
    SwfGotoFrameMaker toFrame2(2);
    SwfPlayMaker play;
    SwfStopMaker stop;
    button.addAction(toFrame2, swfCondOverDownToOverUp);
    button.addAction(play, swfCondOverDownToOverUp);

    movie.getFrame(0).add(redImage);
    movie.getFrame(0).addAction(stop);
    movie.getFrame(0).add(button);
    movie.getFrame(2).remove(redImage);
    movie.getFrame(2).add(blueImage);
    movie.getFrame(2).addAction(stop);
    write(movie);

    // Still red after a while and after a click beside the triangle: the
    // movie waits on frame 0 and only the triangle is the button.
    const RuffleRun run = runRuffle(path, {"--wait", "400", "--click", "60,30", "--wait", "300", "--pixel",
                                           "20,130", "--click", "110,60", "--until-pixel", "20,130,0000ff,5000"});
    ASSERT_TRUE(run.ran) << run.log;
    EXPECT_TRUE(run.ok) << run.log;
    ASSERT_EQ(run.pixels.size(), 2u);
    EXPECT_TRUE(nearColor(run.pixels[0].rgb, Rgb{255, 0, 0})) << run.pixels[0].rgb;
    EXPECT_TRUE(run.pixels[1].reached) << run.pixels[1].rgb;
}

TEST_F(RuffleMovieTest, GlyphHoleShowsTheBackground)
{
    SwfMovie movie;
    movie.width = stageWidth;
    movie.height = stageHeight;
    // A ring: outline at stage pixels 50..150 x 25..125, hole 80..120 x 55..95,
    // the hole drawn as the second contour, against the outline's direction.
    SwfPath glyph(1000, 500, 2);
    glyph.lineBy(2000, 0);
    glyph.lineBy(0, 2000);
    glyph.lineBy(-2000, 0);
    glyph.lineBy(0, -2000);
    glyph.beginGroup();
    glyph.moveTo(1600, 1100);
    glyph.lineBy(0, 800);
    glyph.lineBy(800, 0);
    glyph.lineBy(0, -800);
    glyph.lineBy(-800, 0);
    glyph.raiseNesting(1);
    glyph.setFillColor(SwfRgba(0, 160, 0));
    movie.getFrame(0).add(glyph);
    write(movie);

    const RuffleRun run = runRuffle(path, {"--pixel", "100,75", "--pixel", "65,75", "--pixel", "10,10"});
    ASSERT_TRUE(run.ran) << run.log;
    EXPECT_TRUE(run.ok) << run.log;
    ASSERT_EQ(run.pixels.size(), 3u);
    const Rgb hole = run.pixels[0].rgb, ring = run.pixels[1].rgb, outside = run.pixels[2].rgb;
    EXPECT_TRUE(nearColor(ring, Rgb{0, 160, 0})) << ring;
    EXPECT_TRUE(nearColor(hole, outside)) << hole << " vs " << outside;
    EXPECT_FALSE(nearColor(hole, ring)) << hole;
}

}  // namespace
