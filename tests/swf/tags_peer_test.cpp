// A movie holding every kind of tag of shapes, actions, buttons, the display
// list and bitmaps, judged by the independent SWF checker and played in
// Ruffle; and one broken variant per kind, which the checker must refuse.
#include "swf/actions.h"
#include "swf/display.h"
#include "swf/shape.h"
#include "swf/tags.h"

#include "tests/support/peers.h"
#include "tests/support/ruffle.h"
#include "tests/support/solid_jpeg.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <set>
#include <vector>

namespace {

using Bytes = std::vector<uint8_t>;

constexpr int kStageTwips = 4000;  // 200 x 200 pixels
constexpr int kPx = 20;            // twips per pixel

// Binary mode keeps every byte as stored. A file that cannot be opened reads as an empty vector.
Bytes readAll(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), {});
}

void writeAll(const std::string& path, const Bytes& bytes)
{
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

// Writes a RemoveObject whose body lacks the character id.
class DepthOnlyRemoveObject : public SwfTag {
public:
    void write(SwfOutStream& out) const override
    {
        // The body holds the depth alone, where a RemoveObject has a character id and then a
        // depth. The tag header gives the true length of 2, so the framing of the file stays right
        // and only the fields run short.
        SwfOutStream body;
        body.writeUI16(2);
        out.writeTag(5, body.totalLength(), &body);
    }
};

std::unique_ptr<SwfShapeRecord> moveTo(int32_t x, int32_t y, uint32_t fill, uint32_t line)
{
    // A line of 0 clears the line style flag, so the record then selects just the fill and the
    // start point. Only fill style 1 is set, the one to the right of the drawing direction.
    return std::make_unique<SwfStyleChangeRecord>(SwfStyleChange{.stateLineStyle = line != 0,
                                                                 .stateFillStyle1 = true,
                                                                 .stateMoveTo = true,
                                                                 .moveDeltaX = x,
                                                                 .moveDeltaY = y,
                                                                 .fillStyle1 = fill,
                                                                 .lineStyle = line});
}

// A square outline from the origin; the third side is a curve whose control
// point lies on the side, so that it draws the straight side.
void addSquare(SwfDefineShape3Tag& shape, int32_t side, uint32_t fill, uint32_t line)
{
    // The path runs right, down, left and up. With y pointing down that is clockwise, which keeps
    // the inside on the right, where fill style 1 paints.
    shape.addRecord(moveTo(0, 0, fill, line));
    shape.addRecord(std::make_unique<SwfStraightEdgeRecord>(side, 0));
    shape.addRecord(std::make_unique<SwfStraightEdgeRecord>(0, side));
    // The control point is relative to the pen and the end point to the control point, so the two
    // halves add up to one side: for 800, -400 and -400. The side must be even, or the halving
    // would leave the outline open by one twip.
    shape.addRecord(std::make_unique<SwfCurvedEdgeRecord>(-side / 2, 0, -side / 2, 0));
    shape.addRecord(std::make_unique<SwfStraightEdgeRecord>(0, -side));
    shape.addRecord(std::make_unique<SwfEndShapeRecord>());
}

std::unique_ptr<SwfDefineShape3Tag> solidSquare(uint16_t id, int32_t side, SwfRgba color)
{
    // The order of calls matters: fill styles first, then finishStyles, then the records that
    // select a style by its index. Bounds and side are both in twips.
    auto shape = std::make_unique<SwfDefineShape3Tag>(id, SwfRect(0, 0, side, side));
    const int fill = shape->addFillStyle(std::make_unique<SwfSolidFill>(color));
    shape->finishStyles();
    addSquare(*shape, side, fill, 0);
    return shape;
}

std::unique_ptr<SwfPlaceObject2Tag> place(uint16_t depth, uint16_t id, int xPx, int yPx)
{
    // Positions arrive in pixels and are stored in twips, so 140 becomes 2800. The trailing 0 is
    // the clip depth, meaning that the object is no mask.
    return std::make_unique<SwfPlaceObject2Tag>(false, false, true, false, depth, id,
                                                SwfMatrix(false, 0, 0, false, 0, 0, xPx * kPx, yPx * kPx),
                                                std::nullopt, 0, std::nullopt, 0);
}

// Where the movie puts things, in stage pixels.
struct Layout {
    int maskX = 10, maskY = 10, maskSide = 100;         // invisible, clips the red square
    // The mask covers 10 to 110 on both axes and this square 80 to 120, so only the part from 80
    // to 110 shows. The removal test takes its probe points from these numbers.
    int redX = 80, redY = 80, redSide = 40;             // red, green outline, half clipped
    // The picture and the button start at x = 140, clear of the mask and the red square, so no
    // probe sees two objects at once.
    int jpegX = 140, jpegY = 20, jpegSide = 40;         // blue JPEG picture
    int buttonX = 140, buttonY = 140, buttonSide = 40;  // cyan button
};

// The variants differ in a single tag, the RemoveObject at the start of frame 1.
enum class Variant { good, removeWithoutCharacter };

// Frame 0: the picture, four shapes, a button, four placements (one a mask)
// and GotoFrame 0, Play, Stop. Frame 1 (reached by releasing the button):
// the red square removed, Stop.
bool writeTestMovie(const std::string& path, const Bytes& jpeg, Variant variant = Variant::good)
{
    const Layout at;
    SwfFileWriter writer;
    // Ids are handed out in order of definition: picture 1, red 2, bitmap shape 3, mask 4, button
    // face 5, button 6. A character has to be defined before another tag names it.
    uint16_t lastId = 0;

    auto picture = std::make_unique<SwfDefineBitsJpeg2Tag>(++lastId, jpeg.data(), uint32_t(jpeg.size()));
    // The id is read before the tag is handed to the writer, because the pointer is null after the
    // move. The other definitions below do the same.
    const uint16_t pictureId = picture->characterId();
    writer.addTag(std::move(picture));

    auto red = std::make_unique<SwfDefineShape3Tag>(++lastId, SwfRect(0, 0, at.redSide * kPx, at.redSide * kPx));
    const int redFill = red->addFillStyle(std::make_unique<SwfSolidFill>(SwfRgba(255, 0, 0)));
    // The line is 40 twips wide and centred on the edge, so it covers one pixel on either side of
    // x = 80. That is why a probe exactly on the edge finds green.
    const int greenLine = red->addLineStyle(2 * kPx, SwfRgba(0, 255, 0));
    red->finishStyles();
    addSquare(*red, at.redSide * kPx, redFill, greenLine);
    const uint16_t redId = red->characterId();
    writer.addTag(std::move(red));

    const int32_t jpegTwips = at.jpegSide * kPx;
    auto bitmap = std::make_unique<SwfDefineShape3Tag>(++lastId, SwfRect(0, 0, jpegTwips, jpegTwips));
    // A bitmap fill maps one picture pixel to one twip unless it is scaled. The matrix holds 16.16
    // fixed point, so 20 << 16 is a scale of 20 and each picture pixel covers one stage pixel.
    const int bitmapFill = bitmap->addFillStyle(std::make_unique<SwfBitmapFill>(
        false, pictureId, SwfMatrix(true, kPx << 16, kPx << 16, false, 0, 0, 0, 0)));
    bitmap->finishStyles();
    addSquare(*bitmap, jpegTwips, bitmapFill, 0);
    const uint16_t bitmapId = bitmap->characterId();
    writer.addTag(std::move(bitmap));

    // The yellow would show up at the mask's probe point if a player drew the mask like an
    // ordinary shape.
    auto mask = solidSquare(++lastId, at.maskSide * kPx, SwfRgba(255, 255, 0));
    const uint16_t maskId = mask->characterId();
    writer.addTag(std::move(mask));

    auto face = solidSquare(++lastId, at.buttonSide * kPx, SwfRgba(0, 255, 255));
    const uint16_t faceId = face->characterId();
    writer.addTag(std::move(face));

    auto button = std::make_unique<SwfDefineButton2Tag>(++lastId, 0);
    // One record per button state, all with the same face. The flags go from the highest bit to
    // the lowest, so record 0 sets bit 0 and record 3 bit 3, the hit test state that makes the
    // face clickable.
    for (int state = 0; state < 4; ++state)
        button->addButtonRecord(std::make_unique<SwfButtonRecord>(state == 3, state == 2, state == 1, state == 0,
                                                                  faceId, 1, SwfMatrix(), SwfCxformWithAlpha{}));
    // Releasing the mouse over the button goes to frame 1. Frames count from 0, so that is the
    // second and last one.
    auto release = std::make_unique<SwfButtonCondAction>();
    release->addCondition(swfCondOverDownToOverUp);
    release->addAction(std::make_unique<SwfActionGotoFrame>(1));
    release->addAction(std::make_unique<SwfActionPlay>());
    button->addCondAction(std::move(release));
    // This action comes last, and the checker test relies on it: the last entry stores a size of 0
    // in place of an offset to the next.
    auto rollOver = std::make_unique<SwfButtonCondAction>();
    rollOver->addCondition(swfCondIdleToOverUp);
    rollOver->addAction(std::make_unique<SwfActionStop>());
    button->addCondAction(std::move(rollOver));
    const uint16_t buttonId = button->characterId();
    writer.addTag(std::move(button));

    // The mask: a translated square with an identity colour transform of both
    // kinds of terms, clipping depth 2.
    writer.addTag(std::make_unique<SwfPlaceObject2Tag>(
        true, false, true, false, 1, maskId, SwfMatrix(false, 0, 0, false, 0, 0, at.maskX * kPx, at.maskY * kPx),
        SwfCxformWithAlpha{.hasAddTerms = true,
                           .hasMultTerms = true,
                           .multRed = 256,
                           .multGreen = 256,
                           .multBlue = 256,
                           .multAlpha = 256},
        0, std::nullopt, 2));
    // Clip depth 2 on the mask at depth 1 affects depth 2 alone, so the red square is clipped
    // while the picture and the button at 3 and 4 are not.
    writer.addTag(place(2, redId, at.redX, at.redY));
    writer.addTag(place(3, bitmapId, at.jpegX, at.jpegY));
    writer.addTag(place(4, buttonId, at.buttonX, at.buttonY));

    // Stop has to be the final action. If the movie went on playing, it would reach frame 1 by
    // itself and the red square would be gone before the click.
    auto actions = std::make_unique<SwfDoActionTag>();
    actions->addAction(std::make_unique<SwfActionGotoFrame>(0));
    actions->addAction(std::make_unique<SwfActionPlay>());
    actions->addAction(std::make_unique<SwfActionStop>());
    writer.addTag(std::move(actions));
    writer.addTag(std::make_unique<SwfShowFrameTag>());

    if (variant == Variant::removeWithoutCharacter)
        writer.addTag(std::make_unique<DepthOnlyRemoveObject>());
    else
        writer.addTag(std::make_unique<SwfRemoveObjectTag>(redId, 2));
    // Without this Stop the movie would loop back to frame 0, which places the red square again.
    auto stop = std::make_unique<SwfDoActionTag>();
    stop->addAction(std::make_unique<SwfActionStop>());
    writer.addTag(std::move(stop));
    writer.addTag(std::make_unique<SwfShowFrameTag>());

    // The size is given in twips and the rate in frames per second. The result is reduced to
    // success or failure.
    return bool(writer.writeFile(path, kStageTwips, kStageTwips, 12));
}

// GoogleTest builds a new fixture for every test, so each one gets its own folder and a freshly
// written good movie. The tests patch copies of those bytes and let the checker report where each
// tag lies.
class TagsPeer : public ::testing::Test {
protected:
    void SetUp() override
    {
        jpeg = makeSolidJpeg(Layout().jpegSide, Layout().jpegSide, 0, 0, 255);
        // A fatal failure in SetUp keeps the test body from running, so the tests can rely on a
        // picture and a written movie.
        ASSERT_FALSE(jpeg.empty());
        ASSERT_TRUE(writeTestMovie(dir.file("good.swf"), jpeg));
        good = readAll(dir.file("good.swf"));
    }

    // The first tag of that name in the checker's view of the good movie.
    nlohmann::json tagNamed(const nlohmann::json& movie, const std::string& name, int skip = 0)
    {
        // The counter goes down only on tags whose name matches, because && stops at the first
        // false operand. With skip = 1 the first DefineShape3 uses up the count and the second is
        // returned.
        for (const auto& tag : movie.at("tags"))
            if (tag.at("name") == name && skip-- == 0)
                return tag;
        // The failure is recorded without stopping the test, but a later at() on the empty object
        // throws.
        ADD_FAILURE() << "no " << name;
        return nlohmann::json::object();
    }

    size_t bodyOffset(const nlohmann::json& tag)
    {
        // The header takes 2 bytes or, for long tags, 6. Using the checker's figure keeps the
        // patches below independent of the form.
        return tag.at("offset").get<size_t>() + tag.at("headerLength").get<size_t>();
    }

    void expectRefused(const Bytes& bytes, const std::string& name, const std::string& reason)
    {
        const std::string path = dir.file(name + ".swf");
        writeAll(path, bytes);
        const SwfCheck check = checkSwf(path);
        // A checker that did not run must not pass for a refusal, so this is tested first. The
        // reason is then looked up in the message, because a file refused for some other fault
        // would prove nothing.
        ASSERT_TRUE(check.ran) << name << ": " << check.message;
        EXPECT_FALSE(check.valid) << name;
        EXPECT_NE(check.message.find(reason), std::string::npos) << name << ": " << check.message;
    }

    TempDir dir;
    Bytes jpeg;
    // The unbroken bytes, from which every patched variant starts as a copy.
    Bytes good;
};

TEST_F(TagsPeer, GoodMovieHoldsEveryKindOfTag)
{
    const SwfCheck check = checkSwf(dir.file("good.swf"));
    ASSERT_TRUE(check.valid) << check.message;
    const auto frames = framesOf(check.movie);
    ASSERT_EQ(frames.size(), 2u);
    // A multiset ignores the order but keeps the counts, so a missing or doubled DefineShape3 is
    // noticed. ShowFrame itself is not among a frame's tags.
    std::multiset<std::string> names;
    for (const auto& tag : frames[0])
        names.insert(tag.at("name").get<std::string>());
    EXPECT_EQ(names, (std::multiset<std::string>{"DefineBitsJPEG2", "DefineShape3", "DefineShape3", "DefineShape3",
                                                 "DefineShape3", "DefineButton2", "PlaceObject2", "PlaceObject2",
                                                 "PlaceObject2", "PlaceObject2", "DoAction"}));
    EXPECT_EQ(frames[1][0].at("name"), "RemoveObject");
    EXPECT_EQ(frames[1][0].at("depth"), 2);

    const auto picture = tagNamed(check.movie, "DefineBitsJPEG2");
    EXPECT_EQ(picture.at("width"), 40);
    EXPECT_EQ(picture.at("jpegLength"), jpeg.size());

    // Tags come in file order, so the first DefineShape3 is the red square and the second the
    // bitmap shape.
    const auto red = tagNamed(check.movie, "DefineShape3");
    std::vector<std::string> kinds;
    for (const auto& record : red.at("records"))
        kinds.push_back(record.at("type"));
    EXPECT_EQ(kinds, (std::vector<std::string>{"styleChange", "straightEdge", "straightEdge", "curvedEdge",
                                               "straightEdge", "end"}));
    // Record 4 is the last edge. The pen went through (800,0), (800,800) and (0,800), so being
    // back at the origin shows that the curve ended where a straight side would.
    EXPECT_EQ(red.at("records").at(4).at("to"), (nlohmann::json{{"x", 0}, {"y", 0}}));
    EXPECT_EQ(red.at("lineStyles").at(0).at("width"), 40);
    const auto bitmap = tagNamed(check.movie, "DefineShape3", 1);
    // 0x41 is the clipped bitmap fill, which does not tile the picture.
    EXPECT_EQ(bitmap.at("fillStyles").at(0).at("fillType"), 0x41);
    EXPECT_EQ(bitmap.at("fillStyles").at(0).at("bitmapId"), picture.at("id"));

    const auto button = tagNamed(check.movie, "DefineButton2");
    ASSERT_EQ(button.at("records").size(), 4u);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(button.at("records").at(i).at("stateBits"), 1 << i) << i;
    ASSERT_EQ(button.at("condActions").size(), 2u);
    EXPECT_EQ(button.at("condActions").at(0).at("transitions"), (nlohmann::json{"overDownToOverUp"}));
    EXPECT_EQ(button.at("condActions").at(0).at("actions").size(), 2u);
    EXPECT_EQ(button.at("condActions").at(1).at("size"), 0);

    const auto mask = tagNamed(check.movie, "PlaceObject2");
    EXPECT_EQ(mask.at("clipDepth"), 2);
    EXPECT_EQ(mask.at("colorTransform").at("multRed"), 256);
    // 10 pixels at 20 twips each are 200.
    EXPECT_EQ(mask.at("matrix").at("translateX"), Layout().maskX * kPx);

    const auto actions = tagNamed(check.movie, "DoAction").at("actions");
    ASSERT_EQ(actions.size(), 3u);
    EXPECT_EQ(actions.at(0).at("action"), "GotoFrame");
    EXPECT_EQ(actions.at(1).at("action"), "Play");
    EXPECT_EQ(actions.at(2).at("action"), "Stop");
}

TEST_F(TagsPeer, CheckerRefusesABrokenTagOfEachKind)
{
    // Most variants overwrite one byte in place, so every length and offset in the file stays
    // valid and the checker can only object to the intended spot. The offsets hold for the good
    // movie as it is written above.
    const SwfCheck check = checkSwf(dir.file("good.swf"));
    ASSERT_TRUE(check.valid) << check.message;
    const auto& movie = check.movie;

    {  // the picture's closing EOI turned into an SOI
        const auto tag = tagNamed(movie, "DefineBitsJPEG2");
        Bytes bytes = good;
        // A JPEG ends in FF D9, and the last byte of the tag body is that D9.
        bytes[bodyOffset(tag) + tag.at("length").get<size_t>() - 1] = 0xD8;
        expectRefused(bytes, "jpeg", "does not end with");
    }
    {  // the bitmap fill names a character that does not exist: id, RECT of
        // 7 bytes, fill count, fill type, then the bitmap id
        const auto tag = tagNamed(movie, "DefineShape3", 1);
        Bytes bytes = good;
        // The RECT takes 5 + 4 * 11 = 49 bits, as 800 needs ten bits and a sign, which makes 7
        // bytes. Offset 11 is the low byte of the bitmap id. Its high byte is 0 already, so the id
        // becomes exactly 99.
        bytes[bodyOffset(tag) + 2 + 7 + 2] = 99;
        expectRefused(bytes, "shape", "character 99 is not defined");
    }
    {  // GotoFrame declaring 3 data bytes for its 2-byte frame field
        const auto tag = tagNamed(movie, "DoAction");
        Bytes bytes = good;
        // Byte 0 is the action code and bytes 1 and 2 are its data length, low byte first.
        bytes[bodyOffset(tag) + 1] = 3;
        expectRefused(bytes, "doaction", "declares 3 data bytes");
    }
    {  // the action offset one byte past the end of the button records
        const auto tag = tagNamed(movie, "DefineButton2");
        Bytes bytes = good;
        // The offset follows the 2-byte id and a flags byte, and counts from its own position.
        // Four records of 7 bytes, the closing zero byte and the field's own 2 bytes make 31, so
        // adding 1 causes no carry.
        bytes[bodyOffset(tag) + 3] += 1;
        expectRefused(bytes, "button", "action offset");
    }
    {  // the mask's flags without the colour transform it carries
        const auto tag = tagNamed(movie, "PlaceObject2");
        Bytes bytes = good;
        // 0x4E is clip depth 0x40, colour transform 0x08, matrix 0x04 and character 0x02. The
        // check makes sure that the patch hits the flags byte before 0x08 is cleared, which leaves
        // 0x46.
        ASSERT_EQ(bytes[bodyOffset(tag)], 0x4E);
        bytes[bodyOffset(tag)] = 0x46;
        expectRefused(bytes, "place", "left over");
    }
    {  // a RemoveObject without its character id
        // Dropping a field changes the tag's length, so this variant is written as a movie of its
        // own instead of being patched.
        ASSERT_TRUE(writeTestMovie(dir.file("remove.swf"), jpeg, Variant::removeWithoutCharacter));
        expectRefused(readAll(dir.file("remove.swf")), "remove", "ends before its fields");
    }
}

std::string point(int x, int y)
{
    // The "x,y" form that the pixel and click options take.
    return std::to_string(x) + "," + std::to_string(y);
}

TEST_F(TagsPeer, RufflePlaysItAndTheButtonLeadsToTheRemoval)
{
    const Layout at;
    // 80 + 10 = 90, used for both x and y because the square starts at the same value on both
    // axes.
    const int redMid = at.redX + at.redSide / 4;       // inside both the square and the mask
    // 80 + 35 = 115 lies past the mask's edge at 110, yet well short of the outline around 120.
    const int clipped = at.redX + at.redSide * 7 / 8;  // in the square, outside the mask
    const int buttonMid = at.buttonX + at.buttonSide / 2;
    // Results come back in the order of the options: six pixels before the click and one after it.
    // The last probe looks at the first point again, so its change from red to white shows that
    // the click led to frame 1 and the removal.
    const RuffleRun run =
        runRuffle(dir.file("good.swf"),
                  {"--pixel", point(redMid, redMid), "--pixel", point(at.redX, redMid),  // on the green outline
                   "--pixel", point(clipped, clipped), "--pixel",
                   point(at.maskX + 10, at.maskY + 10),  // the mask itself is not drawn
                   "--pixel", point(at.jpegX + at.jpegSide / 2, at.jpegY + at.jpegSide / 2), "--pixel",
                   point(buttonMid, buttonMid), "--click", point(buttonMid, buttonMid), "--until-pixel",
                   point(redMid, redMid) + ",ffffff,5000"});
    ASSERT_TRUE(run.ok) << run.log;
    // The loop below indexes the probes by result number, so the count must match first.
    ASSERT_EQ(run.pixels.size(), 7u);
    const Rgb white{255, 255, 255};
    struct Probe {
        const char* what;
        Rgb expected;
    };
    // The order must follow the options given to the player. White stands for the bare stage.
    const Probe probes[] = {
        {"red square", {255, 0, 0}},   {"green outline", {0, 255, 0}}, {"clipped part", white},    {"mask", white},
        {"JPEG picture", {0, 0, 255}}, {"button", {0, 255, 255}},      {"after the click", white},
    };
    for (size_t i = 0; i < run.pixels.size(); ++i) {
        const RufflePixel& p = run.pixels[i];
        EXPECT_TRUE(p.reached) << probes[i].what;
        EXPECT_TRUE(nearColor(p.rgb, probes[i].expected))
            << probes[i].what << " at " << p.x << "," << p.y << ": " << p.rgb;
    }
}

}  // namespace
