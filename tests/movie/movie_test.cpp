/*
 * Builds small movies in memory, writes them out and checks the bytes that result. A test fills
 * frames through getFrame, the fixture's write returns the file, and fileTags, withCode, depthOf
 * and characterOf take it apart. Ids are given when a shape is first added, but display depths
 * depend on the placements of the whole timeline and are checked only in the written tags. Writing
 * empties the movie, so each timeline can be written once; the refusal tests call writeFile
 * directly to see the fault.
 */
#include "movie/action_maker.h"
#include "movie/movie.h"
#include "movie/shape.h"

#include "tests/movie/movie_files.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <memory>

namespace {

class MovieModelTest : public MovieTest {};

// The depth of a PlaceObject2 or RemoveObject body (flags first for the
// placement; character id first for the removal).
int depthOf(const FileTag& t)
{
    const Bytes& b = t.body;
    // Both layouts store 16-bit little-endian values. Any code but placeObject2 is read as a
    // removal, so the tags must be filtered first.
    return t.code == tag::placeObject2 ? b[1] | b[2] << 8 : b[2] | b[3] << 8;
}

int characterOf(const FileTag& t)
{
    const Bytes& b = t.body;
    // The placement branch holds only when the flag byte has 0x02 set, which says that a character
    // id follows the depth.
    return t.code == tag::placeObject2 ? b[3] | b[4] << 8 : b[0] | b[1] << 8;
}

std::vector<FileTag> withCode(const std::vector<FileTag>& tags, int code)
{
    // File order is kept, so an index in the result can be tied to the frame a tag came from.
    std::vector<FileTag> out;
    for (const FileTag& t : tags)
        if (t.code == code)
            out.push_back(t);
    return out;
}

TEST_F(MovieModelTest, EmptyMovieIsTheHeaderAndTheEndTag)
{
    SwfMovie movie;
    // The 23 bytes (0x17 in the length field) are 8 of signature, version and length, 9 of stage
    // rectangle, 2 of frame rate 12, 2 of frame count 0 and 2 of End tag. The rectangle's 16-bit
    // fields are 0, 11000, 0 and 8000 twips: 550 x 400 pixels.
    EXPECT_EQ(write(movie), (Bytes{0x46, 0x57, 0x53, 0x04, 0x17, 0x00, 0x00, 0x00, 0x80, 0x00, 0x01, 0x57,
                                   0xC0, 0x00, 0x00, 0xFA, 0x00, 0x00, 0x0C, 0x00, 0x00, 0x00, 0x00}));
}

TEST_F(MovieModelTest, FramesAreCreatedOnDemandWithSpares)
{
    SwfMovie movie;
    SwfFrame& frame0 = movie.getFrame(0);
    EXPECT_EQ(movie.frameCount(), 1);
    SwfFrame& frame5 = movie.getFrame(5);
    EXPECT_EQ(movie.frameCount(), 6);
    // Growing the movie must not move existing frames, or references held by callers would dangle.
    EXPECT_EQ(&movie.getFrame(0), &frame0);
    EXPECT_EQ(&movie.getFrame(5), &frame5);

    SwfMovie fresh;
    fresh.getFrame(5);
    EXPECT_EQ(fresh.frameCount(), 6);
    // A lower index finds an existing frame, so the count stays at the highest index asked for
    // plus one.
    fresh.getFrame(3);
    EXPECT_EQ(fresh.frameCount(), 6);

    // Spare frames are not written: six ShowFrames, frame count 6.
    const Bytes file = write(fresh);
    // The frame count sits at bytes 19 and 20 only while the stage rectangle takes 9 bytes.
    EXPECT_EQ(file[19] | file[20] << 8, 6);
    EXPECT_EQ(codesOf(fileTags(file)), (std::vector<int>{1, 1, 1, 1, 1, 1, 0}));
}

TEST_F(MovieModelTest, HeaderTakesSizeAndRateAtWriteTime)
{
    SwfMovie movie;
    movie.width = 12800;
    movie.height = 9600;
    movie.frameRate = 24;
    movie.getFrame(0);
    const Bytes file = write(movie);
    // The range runs from the rectangle (maxima 12800 and 9600) through the rate, 8.8 fixed point
    // with the fraction first, to the frame count 1.
    EXPECT_EQ(Bytes(file.begin() + 8, file.begin() + 21),
              (Bytes{0x80, 0x00, 0x01, 0x90, 0x00, 0x00, 0x01, 0x2C, 0x00, 0x00, 0x18, 0x01, 0x00}));
}

TEST_F(MovieModelTest, EachActionIsItsOwnDoActionInCallOrder)
{
    SwfMovie movie;
    SwfStopMaker stop;
    SwfPlayMaker play;
    SwfGotoFrameMaker gotoFrame(5);
    SwfFrame& frame = movie.getFrame(0);
    frame.addAction(stop);
    frame.addAction(stop);
    frame.addAction(gotoFrame);
    frame.addAction(play);
    const auto tags = fileTags(write(movie));
    ASSERT_EQ(codesOf(tags), (std::vector<int>{tag::doAction, tag::doAction, tag::doAction, tag::doAction,
                                               tag::showFrame, tag::end}));
    // A 0x00 byte closes each action list. Action codes from 0x80 up carry a 16-bit length, so
    // 0x81 is followed by length 2 and then frame 5.
    EXPECT_EQ(tags[0].body, (Bytes{0x07, 0x00}));
    EXPECT_EQ(tags[1].body, (Bytes{0x07, 0x00}));
    EXPECT_EQ(tags[2].body, (Bytes{0x81, 0x02, 0x00, 0x05, 0x00, 0x00}));
    EXPECT_EQ(tags[3].body, (Bytes{0x06, 0x00}));
}

TEST_F(MovieModelTest, RemovalTakesTheDepthOfThePlacementItEnds)
{
    SwfMovie movie;
    SwfRectangle a(0, 0, 10, 10), b(0, 0, 10, 10);
    movie.getFrame(1).add(a);  // a: depth 0, stays to the end
    movie.getFrame(2).add(a);  // a: depth 1, ended in frame 3
    movie.getFrame(2).add(b);  // b: depth 2, ended in frame 5
    // Shape a is on stage twice here, at depths 0 and 1. A removal names a single depth, and it
    // must be that of the latest placement, 1.
    movie.getFrame(3).remove(a);
    movie.getFrame(5).remove(b);
    movie.getFrame(7).add(b);  // b again: a fresh depth 3, ended in frame 9
    movie.getFrame(9).remove(b);

    const auto tags = fileTags(write(movie));
    const auto places = withCode(tags, tag::placeObject2);
    const auto removes = withCode(tags, tag::removeObject);
    ASSERT_EQ(places.size(), 4u);
    ASSERT_EQ(removes.size(), 3u);
    EXPECT_EQ(depthOf(places[0]), 0);
    EXPECT_EQ(depthOf(places[1]), 1);
    EXPECT_EQ(depthOf(places[2]), 2);
    EXPECT_EQ(depthOf(places[3]), 3);
    EXPECT_EQ(depthOf(removes[0]), 1);
    EXPECT_EQ(characterOf(removes[0]), 1);
    EXPECT_EQ(depthOf(removes[1]), 2);
    EXPECT_EQ(depthOf(removes[2]), 3);
}

TEST_F(MovieModelTest, RemovalOfAnUnplacedCharacterKeepsItsRequestedDepth)
{
    SwfMovie movie;
    SwfRectangle hidden(0, 0, 10, 10);
    hidden.defineOnly = true;
    hidden.depth = 7;
    movie.getFrame(0).add(hidden);
    movie.getFrame(1).remove(hidden);
    const auto removes = withCode(fileTags(write(movie)), tag::removeObject);
    ASSERT_EQ(removes.size(), 1u);
    // With no placement to take a depth from, the removal carries id 1 and the shape's own depth
    // 7.
    EXPECT_EQ(removes[0].body, (Bytes{0x01, 0x00, 0x07, 0x00}));
}

TEST_F(MovieModelTest, DepthsFollowRequestedDepthThenIdWhateverTheFrames)
{
    SwfMovie movie;
    std::vector<std::unique_ptr<SwfRectangle>> shapes;
    for (int i = 0; i < 9; ++i)
        shapes.push_back(std::make_unique<SwfRectangle>(0, 0, 10, 10));
    SwfRectangle& id2 = *shapes[1];
    SwfRectangle& id5 = *shapes[4];
    SwfRectangle& id9 = *shapes[8];
    // The first add fixes the ids in loop order. defineOnly goes back to false so that a later add
    // of the same shape places it.
    for (int i = 0; i < 9; ++i) {
        shapes[i]->defineOnly = true;
        movie.getFrame(0).add(*shapes[i]);  // ids 1..9, none placed
        shapes[i]->defineOnly = false;
    }
    movie.getFrame(4).add(id9);
    movie.getFrame(1).add(id5);
    movie.getFrame(3).add(id2);

    SwfRectangle deep(0, 0, 10, 10), shallow(0, 0, 10, 10);
    deep.depth = 3;     // id 10
    shallow.depth = 1;  // id 11
    movie.getFrame(2).add(deep);
    movie.getFrame(2).add(shallow);

    std::map<int, int> depthOfId;
    for (const FileTag& t : withCode(fileTags(write(movie)), tag::placeObject2))
        depthOfId[characterOf(t)] = depthOf(t);
    // Requested depths only rank the placements. Ids 2, 5 and 9 share the default and take 0, 1
    // and 2 by id, although 5 appears first; then id 11 (requested 1) gets 3 and id 10 (requested
    // 3) gets 4.
    EXPECT_EQ(depthOfId, (std::map<int, int>{{2, 0}, {5, 1}, {9, 2}, {11, 3}, {10, 4}}));
}

TEST_F(MovieModelTest, WritingTearsTheMovieDown)
{
    SwfMovie movie;
    SwfRectangle shape(0, 0, 10, 10);
    movie.getFrame(2).add(shape);
    write(movie);
    EXPECT_EQ(movie.frameCount(), 0);
    // The shape keeps its id and its defined mark after the teardown, so it still counts as
    // defined.
    EXPECT_EQ(shape.id, 1);
    EXPECT_TRUE(shape.defined);
    // Nothing of the old timeline is left: a new one is written alone and
    // numbers its characters from 1 again.
    SwfRectangle next(0, 0, 10, 10);
    movie.getFrame(0).add(next);
    EXPECT_EQ(next.id, 1);
    const std::vector<FileTag> tags = fileTags(write(movie));
    EXPECT_EQ(withCode(tags, tag::placeObject2).size(), 1u);
    EXPECT_EQ(withCode(tags, tag::showFrame).size(), 1u);
}

TEST_F(MovieModelTest, FileThatCannotBeCreatedIsReported)
{
    SwfMovie movie;
    SwfRectangle shape(0, 0, 10, 10);
    movie.getFrame(0).add(shape);
    const std::string missing = dir.file("no-such-folder/movie.swf");
    const Result<> written = movie.writeFile(missing);
    ASSERT_FALSE(written.ok());
    EXPECT_EQ(written.fault().kind, FaultKind::writeFailed);
    EXPECT_EQ(written.fault().error, ENOENT);
    EXPECT_FALSE(std::filesystem::exists(missing));
    // A failed write empties the movie and resets the id counter just as a successful one does.
    EXPECT_EQ(movie.frameCount(), 0);
    EXPECT_EQ(movie.nextCharacterId(), 1);
}

TEST_F(MovieModelTest, MoreThan65536PlacementsAreRefused)
{
    SwfRectangle shape(0, 0, 10, 10);
    {
        SwfMovie movie;
        // Depths are 16-bit, so 65536 placements use up 0 to 65535 and one more has no depth left.
        // Dividing by 1000 spreads them over frames 0 to 65.
        for (int i = 0; i < 65536; ++i)
            movie.getFrame(i / 1000).add(shape);
        const auto places = withCode(fileTags(write(movie)), tag::placeObject2);
        ASSERT_EQ(places.size(), 65536u);
        EXPECT_EQ(depthOf(places.back()), 65535);
    }

    SwfRectangle another(0, 0, 10, 10);
    SwfMovie movie;
    for (int i = 0; i < 65537; ++i)
        movie.getFrame(i / 1000).add(another);
    path = dir.file("too-many.swf");
    const Result<> written = movie.writeFile(path);
    ASSERT_FALSE(written.ok());
    EXPECT_EQ(written.fault().kind, FaultKind::tooManyPlacements);
    EXPECT_FALSE(std::filesystem::exists(path));
    EXPECT_EQ(movie.frameCount(), 0);
    EXPECT_EQ(movie.nextCharacterId(), 1);
}

// Three slides whose JPEG data sums past the 32-bit file length: refused
// from the sizes the bitmaps declare, before a byte of them is read or the
// file is created.
TEST_F(MovieModelTest, AMovieLongerThan4GiBIsRefusedBeforeWriting)
{
    // Four bytes stand behind each declared size of 1500u << 20, so the refusal must come before
    // any read. Two slides make 3145728000 bytes, which 32 bits can hold; the third makes
    // 4718592000, past 4294967295.
    const uint8_t jpeg[4] = {0xFF, 0xD8, 0xFF, 0xD9};
    std::vector<std::unique_ptr<SwfImage>> slides;
    SwfMovie movie;
    for (int k = 0; k < 3; ++k) {
        slides.push_back(std::make_unique<SwfImage>(movie, 0, 0, 100, 100, 5, 5, jpeg, 1500u << 20));
        movie.getFrame(k).add(*slides.back());
    }
    const std::string path = dir.file("long.swf");
    const Result<> written = movie.writeFile(path);
    ASSERT_FALSE(written.ok());
    EXPECT_EQ(written.fault().kind, FaultKind::movieTooLarge);
    EXPECT_FALSE(std::filesystem::exists(path));
    EXPECT_EQ(movie.nextCharacterId(), 1);
}

TEST_F(MovieModelTest, UnplacedTagsAreWrittenWithoutPlacements)
{
    SwfMovie movie;
    SwfStopMaker stop;
    movie.getFrame(0).addAction(stop);
    // Asking for frame 2 is enough to create frames 0 to 2, hence three ShowFrames.
    movie.getFrame(2);
    EXPECT_EQ(codesOf(fileTags(write(movie))),
              (std::vector<int>{tag::doAction, tag::showFrame, tag::showFrame, tag::showFrame, tag::end}));
}

TEST_F(MovieModelTest, ClearedFrameLeavesNoPlacementBehind)
{
    SwfMovie movie;
    SwfRectangle a(0, 0, 10, 10), b(0, 0, 10, 10);
    movie.getFrame(0).add(a);
    movie.getFrame(1).add(b);
    movie.getFrame(2).remove(b);
    movie.getFrame(0).clear();  // a's definition and placement are gone
    movie.getFrame(2).clear();  // so is b's removal: b stays on
    movie.getFrame(3).add(a);   // a is defined already: placed only

    const auto tags = fileTags(write(movie));
    // Clearing frame 0 does not reset a's defined mark, so frame 3 gets a placement alone. Shape a
    // still has the lower depth, because equal requested depths are ranked by id and not by frame.
    EXPECT_EQ(codesOf(tags), (std::vector<int>{tag::showFrame, tag::defineShape3, tag::placeObject2, tag::showFrame,
                                               tag::showFrame, tag::placeObject2, tag::showFrame, tag::end}));
    // a (id 1) placed once, in frame 3: depth 0; b (id 2): depth 1.
    EXPECT_EQ(tags[2].body, (Bytes{0x02, 0x01, 0x00, 0x02, 0x00}));
    EXPECT_EQ(tags[5].body, (Bytes{0x02, 0x00, 0x00, 0x01, 0x00}));
}

}  // namespace
