/*
 * Builds small movies in memory with buttons and sounds, writes them to a scratch folder and
 * compares the tags of single frames with expected codes and bytes. The written file is split into
 * tags, cut down to one frame, and then checked first by tag order and next by tag body. Shapes
 * and buttons take their ids in the order they are first added to a frame, so the expected bytes
 * depend on the order of the add calls. Multi-byte numbers in the bodies are little-endian.
 */
#include "movie/action_maker.h"
#include "movie/button.h"
#include "movie/path.h"
#include "movie/sound.h"

#include "tests/movie/movie_files.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>

namespace {

class ButtonSoundTest : public MovieTest {};

// The path closes on itself: (0,0), (100,0), (100,100), (0,0). The test owns the shape through the
// pointer and can destroy it while a button made from it lives on.
std::unique_ptr<SwfPath> triangle()
{
    auto path = std::make_unique<SwfPath>(0, 0, 1);
    path->lineBy(100, 0);
    path->lineBy(0, 100);
    path->lineBy(-100, -100);
    return path;
}

// Frames are counted from 0 by the ShowFrame tags passed so far; ShowFrame itself is left out. The
// End tag follows the last ShowFrame, so in a movie of two frames it falls under index 2, not
// under frame 1.
std::vector<FileTag> frameTags(const std::vector<FileTag>& tags, int frame)
{
    std::vector<FileTag> out;
    int current = 0;
    for (const FileTag& t : tags) {
        if (t.code == tag::showFrame)
            ++current;
        else if (current == frame)
            out.push_back(t);
    }
    return out;
}

TEST_F(ButtonSoundTest, ButtonDefinesItsStatesThenItselfThenPlacesItself)
{
    SwfMovie movie;
    auto up = triangle(), over = triangle(), down = triangle(), hit = triangle();
    SwfButton button(*up, *over, *down, *hit);
    SwfGotoFrameMaker gotoFrame(7);
    SwfPlayMaker play;
    EXPECT_TRUE(button.addAction(gotoFrame, swfCondOverDownToOverUp));
    EXPECT_TRUE(button.addAction(play, swfCondOverDownToOverUp));
    movie.getFrame(3).add(button);
    EXPECT_FALSE(button.addAction(play, swfCondIdleToOverUp));  // defined: no entry left
    // The states live only until the button's first addition.
    up.reset();
    over.reset();
    down.reset();
    hit.reset();
    movie.getFrame(9).add(button);

    const auto tags = fileTags(write(movie));
    const auto frame3 = frameTags(tags, 3);
    ASSERT_EQ(codesOf(frame3), (std::vector<int>{tag::defineShape3, tag::defineShape3, tag::defineShape3,
                                                 tag::defineShape3, tag::defineButton2, tag::placeObject2}));
    // The first byte of a shape's body is the low byte of its id: the states take 1 to 4 in the
    // order up, over, down, hit test, which leaves 5 for the button.
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(frame3[i].body[0], i + 1);
    // Id 5, push button, action offset 31; records for 1 up, 2 over, 3 down,
    // 4 hit test, all at depth 1 with the identity matrix and an empty colour
    // transform; the last (only) entry: release inside, GotoFrame 7, Play.
    EXPECT_EQ(frame3[4].body, (Bytes{0x05, 0x00, 0x00, 0x1F, 0x00,                    //
                                     0x01, 0x01, 0x00, 0x01, 0x00, 0x00, 0x04,        //
                                     0x02, 0x02, 0x00, 0x01, 0x00, 0x00, 0x04,        //
                                     0x04, 0x03, 0x00, 0x01, 0x00, 0x00, 0x04,        //
                                     0x08, 0x04, 0x00, 0x01, 0x00, 0x00, 0x04, 0x00,  //
                                     0x00, 0x00, 0x08, 0x00, 0x81, 0x02, 0x00, 0x07, 0x00, 0x06, 0x00}));
    // Placed without matrix or colour transform.
    EXPECT_EQ(frame3[5].body, (Bytes{0x02, 0x00, 0x00, 0x05, 0x00}));
    // The second addition defines nothing: it places character 5 again, at the next depth, 1.
    const auto frame9 = frameTags(tags, 9);
    ASSERT_EQ(codesOf(frame9), (std::vector<int>{tag::placeObject2}));
    EXPECT_EQ(frame9[0].body, (Bytes{0x02, 0x01, 0x00, 0x05, 0x00}));
}

TEST_F(ButtonSoundTest, ConditionsGatherInTheOneEntry)
{
    SwfMovie movie;
    auto state = triangle();
    SwfButton button(*state, *state, *state, *state);
    SwfStopMaker stop;
    button.addAction(stop, swfCondOverDownToOverUp);
    button.addAction(stop, swfCondIdleToOverUp);
    button.addAction(stop, 0);   // no such condition
    button.addAction(stop, 10);  // no such condition
    movie.getFrame(0).add(button);

    const auto tags = fileTags(write(movie));
    // One state character serves all four records.
    ASSERT_EQ(codesOf(tags), (std::vector<int>{tag::defineShape3, tag::defineButton2, tag::placeObject2,
                                               tag::showFrame, tag::end}));
    const Bytes& body = tags[1].body;
    // The entry is two bytes of size (0 for the last entry), two of conditions, four one-byte Stop
    // actions and an end byte, nine in all. The conditions are 0x0008 | 0x0001 = 0x0009. The two
    // calls without a valid condition set no bit, yet their Stop actions are still appended.
    const Bytes entry(body.end() - 9, body.end());
    EXPECT_EQ(entry, (Bytes{0x00, 0x00, 0x09, 0x00, 0x07, 0x07, 0x07, 0x07, 0x00}));
}

TEST_F(ButtonSoundTest, StateDefinedEarlierIsOnlyReferred)
{
    SwfMovie movie;
    auto shown = triangle();
    auto fresh = triangle();
    movie.getFrame(0).add(*shown);  // id 1, placed
    SwfButton button(*shown, *fresh, *fresh, *fresh);
    SwfStopMaker stop;
    button.addAction(stop, swfCondOverDownToOverUp);
    movie.getFrame(1).add(button);  // fresh is id 2, the button id 3

    const auto frame1 = frameTags(fileTags(write(movie)), 1);
    ASSERT_EQ(codesOf(frame1), (std::vector<int>{tag::defineShape3, tag::defineButton2, tag::placeObject2}));
    EXPECT_EQ(frame1[0].body[0], 2);
    // Five bytes (id, flags, action offset) come before the records, and each record takes seven:
    // the state byte, then the character id. The ids therefore start at 5 + 1 = 6 and 12 + 1 = 13.
    const Bytes& button2 = frame1[1].body;
    EXPECT_EQ(button2[0], 3);
    EXPECT_EQ(button2[6], 1);   // up: the shape defined in frame 0
    EXPECT_EQ(button2[13], 2);  // over
}

// The order of first use decides: a shape added to a frame before the button uses it is placed as
// usual, while one first met as a button state gives no tag when added later.
TEST_F(ButtonSoundTest, StateCharacterStaysDefineOnly)
{
    SwfMovie movie;
    auto state = triangle();
    SwfButton button(*state, *state, *state, *state);
    SwfStopMaker stop;
    button.addAction(stop, swfCondOverDownToOverUp);
    movie.getFrame(0).add(button);
    movie.getFrame(1).add(*state);  // neither defined nor placed again
    const auto tags = fileTags(write(movie));
    EXPECT_TRUE(frameTags(tags, 1).empty());
}

TEST_F(ButtonSoundTest, SoundIsDefinedOnceAndStartedAtEveryAddition)
{
    SwfMovie movie;
    std::FILE* wav = std::fopen(writeWave(dir.file("s.wav")).c_str(), "rb");
    ASSERT_NE(wav, nullptr);
    SwfSound sound(movie, wav, 5);
    // The stream is closed before the movie is written, so the constructor must have read the
    // samples by then.
    std::fclose(wav);
    movie.getFrame(2).add(sound);
    movie.getFrame(12).add(sound);

    const auto tags = fileTags(write(movie));
    const auto frame2 = frameTags(tags, 2);
    ASSERT_EQ(codesOf(frame2), (std::vector<int>{tag::soundStreamHead, tag::defineSound, tag::startSound}));
    // Playback 22 kHz 16-bit mono; ADPCM stream, 5.5 kHz, 16-bit, mono; ten samples.
    EXPECT_EQ(frame2[0].body, (Bytes{0x0A, 0x12, 0x0A, 0x00}));
    EXPECT_EQ(frame2[1].body[0], 1);  // the sound's id
    // Id 1, then the flag that keeps the sound from starting again while it is still playing.
    EXPECT_EQ(frame2[2].body, (Bytes{0x01, 0x00, 0x10}));
    const auto frame12 = frameTags(tags, 12);
    ASSERT_EQ(codesOf(frame12), (std::vector<int>{tag::startSound}));
    EXPECT_EQ(frame12[0].body, (Bytes{0x01, 0x00, 0x10}));
    // A sound takes no depth: nothing is placed.
    for (const FileTag& t : tags)
        EXPECT_NE(t.code, tag::placeObject2);
}

}  // namespace
