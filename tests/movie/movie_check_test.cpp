// Written movies judged by the independent checker (swf-parser, avm1-parser):
// tag order per frame, ids, final depths, matrices, colour transforms,
// button records and shape records as another decoder reads them.
#include "movie/action_maker.h"
#include "movie/button.h"
#include "movie/path.h"
#include "movie/shape.h"
#include "movie/sound.h"

#include "tests/movie/movie_files.h"
#include "tests/support/solid_jpeg.h"
#include "tests/support/peers.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using nlohmann::json;
using Summary = std::vector<std::vector<std::string>>;

class MovieCheckTest : public MovieTest {
protected:
    // Writes the movie and returns the checker's reading of it.
    json check(SwfMovie& movie)
    {
        // The write must come first: it sets the path that the checker then reads.
        write(movie);
        const SwfCheck result = checkSwf(path);
        // A rejected movie fails the test without stopping it, and the caller goes on with
        // whatever was parsed.
        EXPECT_TRUE(result.valid) << result.message;
        return result.movie;
    }
};

// One line per tag: its name and the ids and depth it names.
Summary summarise(const json& movie)
{
    // A frame without tags still gives an empty list, so the position in the summary is the frame
    // number.
    Summary frames;
    for (const json& frame : framesOf(movie)) {
        std::vector<std::string> lines;
        for (const json& t : frame) {
            std::string line = t.at("name").get<std::string>();
            // Definitions carry "id", placements and removals "characterId", StartSound "soundId";
            // a finished line reads like "PlaceObject2 #4 @0".
            if (t.contains("id"))
                line += " #" + std::to_string(t.at("id").get<int>());
            if (t.contains("characterId"))
                line += " #" + std::to_string(t.at("characterId").get<int>());
            if (t.contains("soundId"))
                line += " #" + std::to_string(t.at("soundId").get<int>());
            if (t.contains("depth"))
                line += " @" + std::to_string(t.at("depth").get<int>());
            // Only actions directly in the tag are listed. A button keeps its own under
            // "condActions", so its line ends with the id.
            if (t.contains("actions"))
                for (const json& a : t.at("actions"))
                    line += " " + a.at("action").get<std::string>();
            lines.push_back(line);
        }
        frames.push_back(lines);
    }
    return frames;
}

// Returns the first match in file order, so for a character placed twice it is the earlier
// placement. The reference points into the movie passed in, which must outlive it.
const json& tagNamed(const json& movie, const std::string& name, int id)
{
    for (const json& t : movie.at("tags"))
        if (t.at("name") == name && (t.value("id", -1) == id || t.value("characterId", -1) == id))
            return t;
    // Static, so that the returned reference stays valid. It is a null value: a later at() on it
    // throws, which ends the test after the failure recorded here.
    static const json none;
    ADD_FAILURE() << "no " << name << " for " << id;
    return none;
}

// Scales and skews are 16.16 fixed point, so 65536 is 1.0; the translation is in twips, twenty to
// a pixel.
json matrix(int scaleX, int scaleY, int skew0, int skew1, int x, int y)
{
    return {{"scaleX", scaleX},     {"scaleY", scaleY}, {"rotateSkew0", skew0},
            {"rotateSkew1", skew1}, {"translateX", x},  {"translateY", y}};
}

std::unique_ptr<SwfPath> triangle()
{
    auto path = std::make_unique<SwfPath>(0, 0, 1);
    path->lineBy(100, 0);
    path->lineBy(0, 100);
    path->lineBy(-100, -100);
    return path;
}

TEST_F(MovieCheckTest, SlideShowLikeMovie)
{
    // The pictures and the sound take ids 1 to 3 when constructed. Shapes and buttons take theirs
    // at the first addition: picture a's shape 4, the arrow 5, the button 6, picture b's shape 7.
    SwfMovie movie;
    const Bytes red = makeSolidJpeg(32, 24, 255, 0, 0);
    const Bytes blue = makeSolidJpeg(32, 24, 0, 0, 255);
    SwfImage a(movie, -320, -240, 320, 240, 32, 24, red.data(), uint32_t(red.size()));    // picture 1
    SwfImage b(movie, -320, -240, 320, 240, 32, 24, blue.data(), uint32_t(blue.size()));  // picture 2
    auto arrow = triangle();
    SwfButton button(*arrow, *arrow, *arrow, *arrow);
    SwfGotoFrameMaker toFrame2(2);
    SwfPlayMaker play;
    SwfStopMaker stop;
    button.addAction(toFrame2, swfCondOverDownToOverUp);
    button.addAction(play, swfCondOverDownToOverUp);
    std::FILE* wav = std::fopen(writeWave(dir.file("s.wav")).c_str(), "rb");
    ASSERT_NE(wav, nullptr);
    SwfSound sound(movie, wav, 5);  // id 3
    std::fclose(wav);

    movie.getFrame(0).add(a);
    movie.getFrame(0).addAction(stop);
    movie.getFrame(0).add(button);
    movie.getFrame(1).remove(a);
    b.x = 100;
    b.setColorTransform(0, 0, 0, -128);
    movie.getFrame(1).add(b);
    movie.getFrame(1).add(sound);
    movie.getFrame(2).add(a);
    movie.getFrame(2).add(sound);
    movie.getFrame(2).remove(b);
    // Asking for the frame is enough to create it, which makes the frame count 4 with the last one
    // empty.
    movie.getFrame(3);

    // Depths are numbered over the whole movie by character id, not frame by frame: the placement
    // of shape 4 in frame 2 gets 1, below the button's 2 although the button was placed earlier.
    const json parsed = check(movie);
    EXPECT_EQ(parsed.at("header").at("frameCount"), 4);
    // Depths: the two placements of shape 4 get 0 and 1, the button 2, shape 7 3.
    const Summary expected = {
        {"DefineBitsJPEG2 #1", "DefineShape3 #4", "PlaceObject2 #4 @0", "DoAction Stop", "DefineShape3 #5",
         "DefineButton2 #6", "PlaceObject2 #6 @2"},
        {"RemoveObject #4 @0", "DefineBitsJPEG2 #2", "DefineShape3 #7", "PlaceObject2 #7 @3", "SoundStreamHead",
         "DefineSound #3", "StartSound #3"},
        {"PlaceObject2 #4 @1", "StartSound #3", "RemoveObject #7 @3"},
        {},
    };
    EXPECT_EQ(summarise(parsed), expected);

    // The picture is the second fill style of its shape; this ties shape 4 to picture 1 and shape
    // 7 to picture 2.
    EXPECT_EQ(tagNamed(parsed, "DefineShape3", 4).at("fillStyles").at(1).at("bitmapId"), 1);
    EXPECT_EQ(tagNamed(parsed, "DefineShape3", 7).at("fillStyles").at(1).at("bitmapId"), 2);

    const json& placeA = tagNamed(parsed, "PlaceObject2", 4);
    EXPECT_FALSE(placeA.contains("matrix"));
    EXPECT_FALSE(placeA.contains("colorTransform"));
    const json& placeB = tagNamed(parsed, "PlaceObject2", 7);
    EXPECT_EQ(placeB.at("matrix"), matrix(65536, 65536, 0, 0, 100, 0));
    const json& fade = placeB.at("colorTransform");
    // Added to an opaque alpha of 255 this leaves 127, about half transparent.
    EXPECT_EQ(fade.at("addAlpha"), -128);
    EXPECT_EQ(fade.at("addRed"), 0);
    EXPECT_EQ(fade.at("multAlpha"), 256);  // no multiply terms: unchanged

    const json& button2 = tagNamed(parsed, "DefineButton2", 6);
    ASSERT_EQ(button2.at("records").size(), 4u);
    const int stateBits[] = {1, 2, 4, 8};  // up, over, down, hit test
    for (int i = 0; i < 4; ++i) {
        const json& r = button2.at("records").at(i);
        EXPECT_EQ(r.at("characterId"), 5) << i;
        // This depth counts inside the button only and is unrelated to the depth 2 at which the
        // button itself is placed.
        EXPECT_EQ(r.at("depth"), 1) << i;
        EXPECT_EQ(r.at("stateBits"), stateBits[i]) << i;
        EXPECT_EQ(r.at("matrix"), matrix(65536, 65536, 0, 0, 0, 0)) << i;
    }
    // Both actions were added under the same condition, so they share one entry and run in the
    // order they were added.
    ASSERT_EQ(button2.at("condActions").size(), 1u);
    const json& entry = button2.at("condActions").at(0);
    EXPECT_EQ(entry.at("transitions"), json({"overDownToOverUp"}));
    ASSERT_EQ(entry.at("actions").size(), 2u);
    EXPECT_EQ(entry.at("actions").at(0).at("action"), "GotoFrame");
    EXPECT_EQ(entry.at("actions").at(0).at("frame"), 2);
    EXPECT_EQ(entry.at("actions").at(1).at("action"), "Play");
}

TEST_F(MovieCheckTest, ImageOfSlideSize)
{
    SwfMovie movie;
    const Bytes jpeg = makeSolidJpeg(320, 240, 0, 128, 0);
    SwfImage image(movie, -3200, -2400, 3200, 2400, 320, 240, jpeg.data(), uint32_t(jpeg.size()));
    movie.getFrame(0).add(image);

    const json parsed = check(movie);
    EXPECT_EQ(summarise(parsed), (Summary{{"DefineBitsJPEG2 #1", "DefineShape3 #2", "PlaceObject2 #2 @0"}}));
    const json& bitmap = tagNamed(parsed, "DefineBitsJPEG2", 1);
    EXPECT_EQ(bitmap.at("width"), 320);
    EXPECT_EQ(bitmap.at("jpegLength"), jpeg.size());

    const json& shape = tagNamed(parsed, "DefineShape3", 2);
    EXPECT_EQ(shape.at("bounds"), json({{"xMin", -3200}, {"xMax", 3200}, {"yMin", -2400}, {"yMax", 2400}}));
    const json& fills = shape.at("fillStyles");
    ASSERT_EQ(fills.size(), 2u);
    // Not the id of a picture in this movie; the outline below uses the second fill only.
    EXPECT_EQ(fills.at(0).at("bitmapId"), 65535);
    EXPECT_EQ(fills.at(0).at("fillType"), 0x41);
    EXPECT_EQ(fills.at(0).at("matrix"), matrix(655360, 655360, 0, 0, 0, 0));
    EXPECT_EQ(fills.at(1).at("bitmapId"), 1);
    EXPECT_EQ(fills.at(1).at("fillType"), 0x41);
    // The scale stretches the pixels over the edge length, which is one twip more than the bounds:
    // 6401 / 320 * 65536 = 1310924.8, cut to 1310924, and 4801 / 240 * 65536 gives 1310993.
    EXPECT_EQ(fills.at(1).at("matrix"), matrix(1310924, 1310993, 0, 0, -3200, -2400));
    EXPECT_TRUE(shape.at("lineStyles").empty());

    const json& records = shape.at("records");
    ASSERT_EQ(records.size(), 6u);
    // Fill indexes in shape records start at 1, so 2 is the picture's fill, at(1) above.
    EXPECT_EQ(records.at(0).at("fillStyle1"), 2);
    EXPECT_EQ(records.at(0).at("moveTo"), json({{"x", -3200}, {"y", -2400}}));
    const int deltas[4][2] = {{6401, 0}, {0, 4801}, {-6401, 0}, {0, -4801}};
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(records.at(i + 1).at("delta"), json({{"x", deltas[i][0]}, {"y", deltas[i][1]}}));
    EXPECT_EQ(records.at(5).at("type"), "end");
}

TEST_F(MovieCheckTest, GlyphWithAHoleSwitchesTheFillOnlyForTheOutline)
{
    SwfMovie movie;
    SwfPath glyph(0, 0, 2);
    glyph.lineBy(1000, 0);
    glyph.lineBy(0, 1000);
    glyph.lineBy(-1000, 0);
    glyph.lineBy(0, -1000);
    // The hole runs the opposite way round to the outline. The glyph's body thus lies on the same
    // side of both, and the one fill style covers the ring but not the hole.
    glyph.beginGroup();
    glyph.moveTo(300, 300);
    glyph.lineBy(0, 400);
    // The control point (500, 700) lies on the straight line to (700, 700), so the edge is flat
    // but must still be written as a curve.
    glyph.curveBy(200, 0, 200, 0);
    glyph.lineBy(0, -400);
    glyph.lineBy(-400, 0);
    glyph.raiseNesting(1);
    glyph.lineWidth = 20;
    movie.getFrame(0).add(glyph);

    const json parsed = check(movie);
    const json& records = tagNamed(parsed, "DefineShape3", 1).at("records");
    // One style change and four edges for the outline, the same for the hole, and the end record:
    // 5 + 5 + 1.
    ASSERT_EQ(records.size(), 11u);
    EXPECT_EQ(records.at(0).at("fillStyle1"), 1);
    EXPECT_EQ(records.at(0).at("lineStyle"), 1);
    const json& hole = records.at(5);
    EXPECT_EQ(hole.at("type"), "styleChange");
    EXPECT_EQ(hole.at("moveTo"), json({{"x", 300}, {"y", 300}}));
    // With no fill named here, the fill set by record 0 stays in force, as styles do until they
    // are changed.
    EXPECT_FALSE(hole.contains("fillStyle0"));
    EXPECT_FALSE(hole.contains("fillStyle1"));
    EXPECT_EQ(hole.at("lineStyle"), 1);
    EXPECT_EQ(records.at(7).at("type"), "curvedEdge");
    EXPECT_EQ(records.at(7).at("to"), json({{"x", 700}, {"y", 700}}));
    EXPECT_EQ(records.at(9).at("to"), json({{"x", 300}, {"y", 300}}));
}

}  // namespace
