/*
 * Builds the short sample movie that previews a transition effect and checks it frame by frame.
 * Each test writes two solid pictures, has the movie made as ImageTemp/Effect.swf and reads it
 * back as JSON tags. a.jpg is the outgoing picture and b.jpg the incoming one, which gets the
 * first JPEG id. One helper follows a JPEG through its shape to its placements, and another
 * replays the tags to find what stands on the stage after each frame. The movie lasts ten frames
 * more than the effect has steps and must show a picture in each of them.
 */
#include "convert/effect_preview.h"

#include "tests/convert/show_fixture.h"

#include <gtest/gtest.h>

#include <map>

namespace {

// No slides are needed, hence the 0; the preview works from the two sample pictures alone. At 20
// twips a pixel, 162 x 112 pixels give the 3240 x 2240 twips that the tests expect as the frame
// size.
struct PreviewFolder : ShowFolder {
    PreviewFolder() : ShowFolder(0)
    {
        writeFile(file("ImageTemp/a.jpg"), makeSolidJpeg(162, 112, 200, 0, 0));
        writeFile(file("ImageTemp/b.jpg"), makeSolidJpeg(162, 112, 0, 0, 200));
    }
};

// Keeps each path it is given, so a test can tell how often the player was recreated as well as
// with which movie.
class RecordingHost : public EffectPlayerHost {
public:
    void recreatePlayer(const std::string& path) override { movies.push_back(path); }
    std::vector<std::string> movies;
};

// Placements of the shape that shows JPEG `jpegId`, frame by frame.
std::vector<std::pair<int, nlohmann::json>> placementsOf(const nlohmann::json& movie, int jpegId)
{
    int shapeId = -1;
    // A picture is not placed directly: a shape with a bitmap fill carries it, and that fill is
    // the second of its styles. The placements therefore have to be looked up by the shape's id.
    for (const auto& shape : tagsNamed(movie, "DefineShape3"))
        if (shape.at("fillStyles")[1].at("bitmapId") == jpegId)
            shapeId = shape.at("id");
    std::vector<std::pair<int, nlohmann::json>> found;
    for (const auto& place : tagsNamed(movie, "PlaceObject2"))
        if (place.value("characterId", -1) == shapeId)
            found.push_back({int(place.at("frame")), place});
    return found;
}

TEST(EffectPreview, SlideInSteps)
{
    struct Case {
        int effect, steps, frames;
        const char* axis;
        std::vector<int> positions;
        int removedIn;
    };
    // Positions are in twips and end at the centre of the stage. With 10 steps across 3240 the
    // picture moves 324 a frame, from -1620 + 324 = -1296 up to 1620. With 2 steps over 2240 it
    // moves 1120 a frame, from 2240 to 1120. The removal falls in the last frame, which is frames
    // - 1 because frames count from 0.
    const Case cases[] = {
        {1, 10, 20, "translateX", {-1296, -972, -648, -324, 0, 324, 648, 972, 1296, 1620}, 19},
        {4, 2, 12, "translateY", {2240, 1120}, 11},
    };
    for (const auto& c : cases) {
        PreviewFolder folder;
        RecordingHost host;
        ASSERT_TRUE(BuildEffectPreview(folder.settings, c.effect, c.steps, &host).ok());
        // Comparing the whole list also proves that the host was called exactly once.
        EXPECT_EQ(host.movies, std::vector<std::string>{folder.file("ImageTemp/Effect.swf")});
        const auto movie = checkedMovie(folder.file("ImageTemp/Effect.swf"));
        EXPECT_EQ(movie.at("header").at("frameCount"), c.frames);
        EXPECT_EQ(movie.at("header").at("frameSize").at("xMax"), 3240);
        EXPECT_EQ(movie.at("header").at("frameSize").at("yMax"), 2240);
        // Without actions nothing stops the movie, so it repeats by itself.
        EXPECT_TRUE(tagsNamed(movie, "DoAction").empty());
        const auto incoming = placementsOf(movie, 1);  // b.jpg is loaded first
        ASSERT_EQ(incoming.size(), c.positions.size());
        for (size_t i = 0; i < incoming.size(); ++i) {
            EXPECT_EQ(incoming[i].first, int(i));
            EXPECT_EQ(incoming[i].second.at("matrix").at(c.axis), c.positions[i]) << i;
        }
        const auto removals = tagsIn(movie, c.removedIn, "RemoveObject");
        // Only the incoming picture is taken away. The outgoing one stays in place and is what the
        // last frame shows.
        EXPECT_EQ(removals.size(), 1u);
        EXPECT_EQ(placementsOf(movie, 2).size(), 1u);  // a.jpg, still underneath
    }
}

TEST(EffectPreview, CrossFadeLevels)
{
    PreviewFolder folder;
    // The host is optional; with a null one the movie is still written.
    ASSERT_TRUE(BuildEffectPreview(folder.settings, 5, 4, nullptr).ok());
    const auto movie = checkedMovie(folder.file("ImageTemp/Effect.swf"));
    EXPECT_EQ(movie.at("header").at("frameCount"), 14);
    const auto in = placementsOf(movie, 1), out = placementsOf(movie, 2);
    // One step is 255 / 4 = 63 in whole numbers. The last step is set to the end value directly,
    // so the remainder of the division does not leave the picture at -66 instead of 0. In the
    // middle frames the two add up to full cover: 63 + 192 and 126 + 129 are both 255.
    const int inAlpha[] = {-255, -192, -129, 0}, outAlpha[] = {0, -63, -126, -255};
    ASSERT_EQ(in.size(), 4u);
    // One more than the four steps, for the placement that brings the picture back at the end.
    ASSERT_EQ(out.size(), 5u);
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(in[i].first, i);
        EXPECT_EQ(in[i].second.at("colorTransform").at("addAlpha"), inAlpha[i]);
        EXPECT_EQ(out[i].second.at("colorTransform").at("addAlpha"), outAlpha[i]);
        // The outgoing picture lies above the incoming one in the preview.
        EXPECT_GT(out[i].second.at("depth"), in[i].second.at("depth"));
    }
    // Both go in the last frame, which shows the outgoing picture whole again.
    EXPECT_EQ(tagsIn(movie, 13, "RemoveObject").size(), 2u);
    EXPECT_EQ(out[4].first, 13);
    EXPECT_EQ(out[4].second.at("colorTransform").at("addAlpha"), 0);
}

// The depths on the stage after each frame, with the alpha addition of each.
std::vector<std::map<int, int>> stageByFrame(const nlohmann::json& movie)
{
    const size_t frameCount = movie.at("header").at("frameCount");
    std::vector<std::map<int, int>> frames(frameCount);
    std::map<int, int> stage;
    size_t frame = 0;
    for (const auto& tag : movie.at("tags")) {
        // A tag of a later frame closes the frames before it. If tags come in frames 0 and 3, the
        // stage after frame 0 is stored for frames 0, 1 and 2 before the tag of frame 3 changes
        // it.
        for (; frame < frames.size() && frame < size_t(tag.at("frame")); ++frame)
            frames[frame] = stage;
        if (tag.at("name") == "PlaceObject2")
            stage[tag.at("depth")] =
                tag.contains("colorTransform") ? int(tag.at("colorTransform").at("addAlpha")) : 0;
        else if (tag.at("name") == "RemoveObject" || tag.at("name") == "RemoveObject2")
            stage.erase(int(tag.at("depth")));
    }
    // Frames after the last tag keep the final stage.
    for (; frame < frames.size(); ++frame)
        frames[frame] = stage;
    return frames;
}

TEST(EffectPreview, EveryFrameOfTheLoopShowsAPicture)
{
    for (int effect : {1, 4, 5})
        for (int steps : {2, 10}) {
            SCOPED_TRACE(std::to_string(effect) + " in " + std::to_string(steps));
            PreviewFolder folder;
            ASSERT_TRUE(BuildEffectPreview(folder.settings, effect, steps, nullptr).ok());
            const auto frames = stageByFrame(checkedMovie(folder.file("ImageTemp/Effect.swf")));
            // Checked before the loop, as an empty list would let it pass without testing
            // anything.
            ASSERT_EQ(frames.size(), size_t(steps + 10));
            for (size_t f = 0; f < frames.size(); ++f) {
                // The alphas of what is shown add up to a whole picture at least.
                int alpha = 0;
                for (const auto& [depth, add] : frames[f])
                    alpha += 255 + add;
                // An opaque picture counts 255 and an invisible one 0, so an empty stage gives 0
                // and fails. The limit lies 5 below full cover.
                EXPECT_GE(alpha, 250) << "frame " << f;
            }
            // The last frame shows the outgoing picture alone, whole.
            EXPECT_EQ(frames.back().size(), 1u);
        }
}

TEST(EffectPreview, NoEffectIsTheStillPicture)
{
    PreviewFolder folder;
    // The still movie has to be built first, because the preview for effect 6 is compared with it.
    ASSERT_TRUE(BuildDefaultEffectMovie(folder.settings).ok());
    ASSERT_TRUE(BuildEffectPreview(folder.settings, 6, 10, nullptr).ok());
    const auto still = checkedMovie(folder.file("ImageTemp/DefaultEffect.swf"));
    const auto none = checkedMovie(folder.file("ImageTemp/Effect.swf"));
    for (const auto* movie : {&still, &none}) {
        EXPECT_EQ(movie->at("header").at("frameCount"), 1);
        const auto jpegs = tagsNamed(*movie, "DefineBitsJPEG2");
        ASSERT_EQ(jpegs.size(), 1u);
        // An equal JPEG length stands for the same sample picture in both movies.
        EXPECT_EQ(jpegs[0].at("jpegLength"), tagsNamed(still, "DefineBitsJPEG2")[0].at("jpegLength"));
        const auto places = tagsNamed(*movie, "PlaceObject2");
        ASSERT_EQ(places.size(), 1u);
        // Half of 3240 x 2240, which puts the picture in the centre of the stage.
        EXPECT_EQ(places[0].at("matrix").at("translateX"), 1620);
        EXPECT_EQ(places[0].at("matrix").at("translateY"), 1120);
    }
}

TEST(EffectPreview, MissingSamplePictureIsReported)
{
    PreviewFolder folder;
    // Only the incoming picture is missing, so the fault has to name that file and not just the
    // folder.
    std::filesystem::remove(folder.file("ImageTemp/b.jpg"));
    RecordingHost host;
    const Result<> r = BuildEffectPreview(folder.settings, 1, 10, &host);
    ASSERT_FALSE(r.ok());
    EXPECT_EQ(r.fault().kind, FaultKind::sampleUnreadable);
    EXPECT_EQ(r.fault().path, folder.file("ImageTemp/b.jpg"));
    // After a failure the host is not told to load anything.
    EXPECT_TRUE(host.movies.empty());
}

}  // namespace
