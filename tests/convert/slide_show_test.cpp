/*
 * Builds slide shows from folders of slides and checks the written movies tag by tag: frame plan,
 * buttons, transitions, sounds, limits and failures. Most tests set up a ShowFolder, change its
 * settings, call build, and read the working copy back as JSON through checkedMovie. Frames in
 * that JSON count from 0. In the classic plan, without key paging, a slide takes its effect frames
 * plus one resting frame and the movie one frame more, so three slides with 10 effect frames rest
 * at 0, 11 and 22 and make 34 frames.
 */
#include "convert/slide_show.h"

#include "swf/tags.h"
#include "tests/convert/show_fixture.h"
#include "tests/support/folder_files.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <thread>

namespace {

// No JPEGs are handed over, so the build reads the slides from the folder's files; this is what
// lets a test remove or replace a slide beforehand.
BuildOutcome build(ShowFolder& folder, int slides, const std::string& out)
{
    return BuildSlideShow({.settings = folder.settings, .slideCount = slides, .outputPath = out});
}

// Frames whose DoAction holds a Stop.
std::vector<int> stopFrames(const nlohmann::json& movie)
{
    // Only a DoAction with Stop as its single action counts.
    std::vector<int> frames;
    for (const auto& tag : tagsNamed(movie, "DoAction"))
        if (tag.at("actions").size() == 1 && tag.at("actions")[0].at("action") == "Stop")
            frames.push_back(tag.at("frame"));
    return frames;
}

// The go-to targets of the buttons defined in `frame`, in definition order.
std::vector<int> buttonTargets(const nlohmann::json& movie, int frame)
{
    // Also checks the form of a button: one condition with two actions, a go-to followed by Play.
    // Going on targets the first transition frame, which then plays up to the next stop. Going
    // back targets a resting frame, whose own Stop holds the movie there at once.
    std::vector<int> targets;
    for (const auto& button : tagsIn(movie, frame, "DefineButton2")) {
        const auto& entries = button.at("condActions");
        EXPECT_EQ(entries.size(), 1u);
        EXPECT_EQ(entries[0].at("conditions"), 0x0008);
        const auto& actions = entries[0].at("actions");
        EXPECT_EQ(actions.size(), 2u);
        EXPECT_EQ(actions[1].at("action"), "Play");
        targets.push_back(actions[0].at("frame"));
    }
    return targets;
}

// Translations of the placements of the bitmap shape with JPEG id `jpegId`,
// by frame.
std::map<int, std::vector<nlohmann::json>> placementsOfSlide(const nlohmann::json& movie, int jpegId)
{
    // Placements name the shape and not the JPEG, so the shape whose bitmap fill uses jpegId is
    // looked up first.
    int shapeId = -1;
    for (const auto& shape : tagsNamed(movie, "DefineShape3"))
        for (const auto& fill : shape.at("fillStyles"))
            if (fill.at("type") == "bitmap" && fill.at("bitmapId") == jpegId)
                shapeId = shape.at("id");
    // Within a frame the placements keep the order of their tags, so front() is the first one made
    // there.
    std::map<int, std::vector<nlohmann::json>> byFrame;
    for (const auto& place : tagsNamed(movie, "PlaceObject2"))
        if (place.value("characterId", -1) == shapeId)
            byFrame[place.at("frame")].push_back(place);
    return byFrame;
}

TEST(SlideShow, OneSlideRestsWithoutActingButtons)
{
    for (int arrows : {1, 0}) {
        ShowFolder folder(1);
        folder.settings.m_bShowNavButtons = arrows;
        ASSERT_TRUE(build(folder, 1, "").ok);
        const auto movie = checkedMovie(folder.preview());
        // One slide of 10 + 1 frames, plus the movie's extra frame.
        EXPECT_EQ(movie.at("header").at("frameCount"), 12);
        EXPECT_EQ(stopFrames(movie), std::vector<int>{0});
        EXPECT_TRUE(tagsNamed(movie, "DefineButton2").empty()) << "arrows " << arrows;
        // Without arrows the two halves are still there, as plain shapes.
        const size_t shapes = tagsIn(movie, 0, "DefineShape3").size();
        const size_t glyphs = 3;  // "1/1"
        // The slide's own shape and the three glyphs make 4; without arrows the two halves bring
        // it to 6. With arrows on, a lone slide gets no arrow shapes, since there is nowhere to
        // page to.
        EXPECT_EQ(shapes, 1 + glyphs + (arrows ? 0 : 2));
    }
}

TEST(SlideShow, ThreeSlidesFramePlanAndPaging)
{
    ShowFolder folder(3);
    ASSERT_TRUE(build(folder, 3, "").ok);
    const auto movie = checkedMovie(folder.preview());
    EXPECT_EQ(movie.at("header").at("frameCount"), 34);
    // 640 by 480 pixels at 20 twips each.
    EXPECT_EQ(movie.at("header").at("frameSize").at("xMax"), 12800);
    EXPECT_EQ(movie.at("header").at("frameSize").at("yMax"), 9600);
    EXPECT_EQ(stopFrames(movie), (std::vector<int>{0, 11, 22}));
    EXPECT_EQ(buttonTargets(movie, 0), std::vector<int>{1});
    // The middle slide has both buttons, next before previous: 12 starts the transition to slide
    // 3, and 0 is where slide 1 rests.
    EXPECT_EQ(buttonTargets(movie, 11), (std::vector<int>{12, 0}));
    EXPECT_EQ(buttonTargets(movie, 22), std::vector<int>{11});
    // Buttons exist only while the movie rests on their slide.
    for (const auto& button : tagsNamed(movie, "DefineButton2")) {
        const int id = button.at("id"), frame = button.at("frame");
        // The removal has to come in the very next frame; otherwise a button would stay clickable
        // during the transition.
        bool removed = false;
        for (const auto& remove : tagsIn(movie, frame + 1, "RemoveObject"))
            removed = removed || remove.at("characterId") == id;
        EXPECT_TRUE(removed) << "button " << id;
    }
}

// Slides rendered denser than the stage (for the pages of today's browsers)
// fill the stage-sized shape: the bitmap fill scales the JPEG's own pixels
// down, the stage keeps its size.
TEST(SlideShow, DenserSlidesFillTheStageSizedShape)
{
    ShowFolder folder(2);
    // Overwrites the folder's slides with JPEGs three times as wide and high as the 640 by 480
    // stage.
    for (int k = 1; k <= 2; ++k)
        ShowFolder::writeFile(folder.slidePath(k), makeSolidJpeg(1920, 1440, 0, 0, 200));
    ASSERT_TRUE(build(folder, 2, "").ok);
    const auto movie = checkedMovie(folder.preview());
    EXPECT_EQ(movie.at("header").at("frameSize").at("xMax"), 12800);
    EXPECT_EQ(movie.at("header").at("frameSize").at("yMax"), 9600);
    int bitmaps = 0;
    // Fills with bitmap id 65535 are passed over, which leaves one per slide.
    for (const auto& shape : tagsNamed(movie, "DefineShape3"))
        for (const auto& fill : shape.at("fillStyles"))
            if (fill.at("type") == "bitmap" && fill.at("bitmapId") != 65535) {
                ++bitmaps;
                // Half of 12800: the shape is drawn around its own centre, so a slide at rest is
                // placed at 6400, 4800.
                EXPECT_EQ(shape.at("bounds").at("xMax"), 6400);
                // (bounds + 1 twip) / pixels, in 16.16: 6.67 twips a pixel, not 20.
                EXPECT_EQ(fill.at("matrix").at("scaleX"), (12801 * 65536) / 1920);
                // The integer divisions give 436940 across and 436952 down; the extra twip weighs
                // more on the shorter side, so the two scales differ slightly.
                EXPECT_EQ(fill.at("matrix").at("scaleY"), (9601 * 65536) / 1440);
            }
    EXPECT_EQ(bitmaps, 2);
}

TEST(SlideShow, SlideInPositions)
{
    // Expected translations in twips from frame 1 on, the last one being the resting frame's. The
    // empty list marks the axis that doesn't move.
    struct Case {
        int effect, frames;
        std::vector<int> xs, ys;
    };
    // A step is the stage's side divided by the effect frames, rounded down. For effect 2 that is
    // 12800 / 6 = 2133, so the slide comes from 19200 over 17067 down to 6402, and the resting
    // frame makes up the missing 2 twips. Effect 1 divides evenly: -6400 plus ten steps of 1280 is
    // 6400.
    const Case cases[] = {
        {1, 10, {-5120, -3840, -2560, -1280, 0, 1280, 2560, 3840, 5120, 6400, 6400}, {}},
        {2, 6, {17067, 14934, 12801, 10668, 8535, 6402, 6400}, {}},
        {3, 4, {}, {-2400, 0, 2400, 4800, 4800}},
        {4, 4, {}, {12000, 9600, 7200, 4800, 4800}},
    };
    for (const auto& c : cases) {
        ShowFolder folder(2);
        folder.settings.m_nEffect = c.effect;
        folder.settings.m_nEffectFrames = c.frames;
        ASSERT_TRUE(build(folder, 2, "").ok);
        const auto movie = checkedMovie(folder.preview());
        const auto slide2 = placementsOfSlide(movie, 2);
        const std::vector<int>& expected = c.xs.empty() ? c.ys : c.xs;
        for (size_t i = 0; i < expected.size(); ++i) {
            // Frame 0 is where slide 1 rests, so slide 2 starts to move in frame 1.
            const int frame = 1 + int(i);
            ASSERT_TRUE(slide2.count(frame)) << "effect " << c.effect << " frame " << frame;
            const auto& m = slide2.at(frame).front().at("matrix");
            EXPECT_EQ(m.at(c.xs.empty() ? "translateY" : "translateX"), expected[i])
                << "effect " << c.effect << " frame " << frame;
            // The other coordinate stays at the stage's centre throughout.
            EXPECT_EQ(m.at(c.xs.empty() ? "translateX" : "translateY"), c.xs.empty() ? 6400 : 4800);
        }
        // Resting frame of slide 2 places it once more, centred.
        EXPECT_EQ(slide2.at(c.frames + 1).size(), 2u) << "effect " << c.effect;
    }
}

TEST(SlideShow, CrossFadeAlphaLevels)
{
    ShowFolder folder(2);
    folder.settings.m_nEffect = effectOverlap;
    folder.settings.m_nEffectFrames = 4;
    ASSERT_TRUE(build(folder, 2, "").ok);
    const auto movie = checkedMovie(folder.preview());
    const auto in = placementsOfSlide(movie, 2), out = placementsOfSlide(movie, 1);
    // The step is 255 / 4 = 63, rounded down. Three steps from -255 reach -66, and a fourth would
    // stop at -3, so the last entry is set to the exact end: 0 for the slide coming in, -255 for
    // the one going out.
    const int inAlpha[] = {-255, -192, -129, -66, 0}, outAlpha[] = {0, -63, -126, -189, -255};
    for (int i = 0; i < 5; ++i) {
        // Four effect frames and the resting frame 5 make five levels.
        const int frame = 1 + i;
        EXPECT_EQ(in.at(frame).front().at("colorTransform").at("addAlpha"), inAlpha[i]) << frame;
        EXPECT_EQ(out.at(frame).front().at("colorTransform").at("addAlpha"), outAlpha[i]) << frame;
    }
    // The last step's pair is removed ten frames after the resting frame.
    int removalsAt15 = 0;
    // Adds 1 for every removal with a character id: the incoming and the outgoing slide.
    for (const auto& remove : tagsIn(movie, 15, "RemoveObject"))
        removalsAt15 += remove.at("characterId") != 0;
    EXPECT_EQ(removalsAt15, 2);
}

TEST(SlideShow, SoundStartsAfterEveryRestingFrame)
{
    ShowFolder folder(3);
    folder.settings.m_nEffectSound = effectSound2;
    ASSERT_TRUE(build(folder, 3, "").ok);
    const auto movie = checkedMovie(folder.preview());
    const auto sounds = tagsNamed(movie, "DefineSound");
    ASSERT_EQ(sounds.size(), 3u);
    // A set, so that several starts in one frame count once.
    std::set<int> startFrames;
    for (const auto& start : tagsNamed(movie, "StartSound"))
        startFrames.insert(int(start.at("frame")));
    // One frame after the stops at 0, 11 and 22.
    EXPECT_EQ(startFrames, (std::set<int>{1, 12, 23}));
    for (const auto& sound : sounds) {
        EXPECT_GT(sound.at("sampleCount"), 1000);
        EXPECT_EQ(sound.at("adpcmCodeBits"), 5);
    }
}

TEST(SlideShow, WritesTheMovieAndItsWorkingCopy)
{
    ShowFolder folder(2);
    const std::string out = folder.file("show.swf");
    ASSERT_TRUE(build(folder, 2, out).ok);
    checkedMovie(out);
    std::ifstream a(out, std::ios::binary), b(folder.preview(), std::ios::binary);
    const std::string bytesA((std::istreambuf_iterator<char>(a)), {}),
        bytesB((std::istreambuf_iterator<char>(b)), {});
    // Two files that couldn't be read would compare equal as empty strings, so emptiness is ruled
    // out first.
    EXPECT_FALSE(bytesA.empty());
    EXPECT_EQ(bytesA, bytesB);
}

TEST(SlideShow, FailuresNameTheCauseAndWriteNothing)
{
    {
        ShowFolder folder(3);
        // The fault has to name the path of the missing slide, not just its kind.
        std::filesystem::remove(folder.slidePath(2));
        const BuildOutcome r = build(folder, 3, folder.file("x.swf"));
        EXPECT_FALSE(r.ok);
        EXPECT_EQ(r.fault.kind, FaultKind::imageUnreadable) << r.fault;
        EXPECT_EQ(r.fault.path, folder.slidePath(2));
        EXPECT_FALSE(std::filesystem::exists(folder.file("x.swf")));
    }
    {
        ShowFolder folder(1);
        // The fault names the missing folder rather than the file in it, and the working copy
        // isn't left behind either.
        const BuildOutcome r = build(folder, 1, folder.file("missing/x.swf"));
        EXPECT_FALSE(r.ok);
        EXPECT_EQ(r.fault.kind, FaultKind::folderMissing) << r.fault;
        EXPECT_EQ(r.fault.path, folder.file("missing"));
        EXPECT_FALSE(std::filesystem::exists(folder.preview()));
    }
    {
        ShowFolder folder(1);
        EXPECT_FALSE(build(folder, 0, "").ok);
    }
}

// The limits are checked before any slide is exported, from what the movie
// will hold: the frames, characters and placements the build then makes.
TEST(SlideShow, NeedsKnownBeforehandAreWhatTheBuildMakes)
{
    // The setter changes the settings after key paging has been set, so the cases run with and
    // without it as long as they leave m_bKeyNavigation alone.
    struct Case {
        const char* what;
        int slides;
        std::function<void(AppSettings&)> set;
    };
    const Case cases[] = {
        {"defaults", 3, [](AppSettings&) {}},
        {"12 slides, overlap, sound", 12,
         [](AppSettings& s) {
             s.m_nEffect = effectOverlap;
             s.m_nEffectFrames = 4;
             s.m_nEffectSound = effectSound2;
         }},
        {"left, no arrows, loop", 4,
         [](AppSettings& s) {
             s.m_nEffect = effectSlideFromLeft;
             s.m_nEffectFrames = 2;
             s.m_bShowNavButtons = 0;
             s.m_bLoop = 1;
         }},
        {"bottom, no counter", 2,
         [](AppSettings& s) {
             s.m_nEffect = effectSlideFromBottom;
             s.m_bShowPageCount = 0;
         }},
        {"one slide, loop", 1, [](AppSettings& s) { s.m_bLoop = 1; }},
        {"overlap into the last slide", 2,
         [](AppSettings& s) {
             s.m_nEffect = effectOverlap;
             s.m_nEffectFrames = 2;
         }},
    };
    for (const Case& c : cases) {
        for (int keys : {1, 0}) {
            ShowFolder folder(c.slides, 64, 48);
            folder.settings.m_bKeyNavigation = keys;
            c.set(folder.settings);
            // Worked out from the settings and the slide count alone, before the build, then
            // compared with what the finished movie holds.
            const MovieNeeds needs = slideShowNeeds(folder.settings, c.slides);
            ASSERT_TRUE(build(folder, c.slides, "").ok) << c.what;
            const auto movie = checkedMovie(folder.preview());
            int64_t characters = 0;
            // The four kinds of definition these movies use up character ids for; their sum has to
            // match needs.characters.
            for (const char* kind : {"DefineShape3", "DefineBitsJPEG2", "DefineButton2", "DefineSound"})
                characters += int64_t(tagsNamed(movie, kind).size());
            EXPECT_EQ(needs.frames, movie.at("header").at("frameCount")) << c.what << ", keys " << keys;
            EXPECT_EQ(needs.characters, characters) << c.what << ", keys " << keys;
            EXPECT_EQ(needs.placements, int64_t(tagsNamed(movie, "PlaceObject2").size()))
                << c.what << ", keys " << keys;
        }
    }
}

TEST(SlideShow, RefusesWhatTheFileCannotHold)
{
    struct Size {
        int w, h;
        bool ok;
    };
    // At 20 twips a pixel, 1638 gives 32760 and 1639 gives 32780, on either side of 32767, the
    // largest signed 16-bit value. Either side being too long, zero or negative is enough for a
    // refusal.
    for (const Size& s : {Size{1638, 10, true}, Size{1639, 10, false}, Size{10, 1639, false}, Size{0, 10, false},
                          Size{10, -5, false}}) {
        // No picture can be made with a side of 0 or -5, so the slide falls back to 8 pixels there
        // and the refused size stands in the settings alone.
        ShowFolder folder(1, s.w > 0 && s.w < 2000 ? s.w : 8, s.h > 0 && s.h < 2000 ? s.h : 8);
        folder.settings.m_nMovieWidth = s.w;
        folder.settings.m_nMovieHeight = s.h;
        folder.settings.m_bShowPageCount = 0;
        const BuildOutcome r = build(folder, 1, "");
        EXPECT_EQ(r.ok, s.ok) << s.w << "x" << s.h << ": " << r.fault;
        if (!s.ok) {
            EXPECT_EQ(r.fault.kind, FaultKind::stageSize) << r.fault;
            EXPECT_EQ(r.fault.limit, 1638);
            // The fault reports both sides as they were set, including the one within the limit.
            EXPECT_EQ(r.fault.width, s.w);
            EXPECT_EQ(r.fault.height, s.h);
        }
    }

    // Known before the export: 6000 slides of the classic movie pass the
    // frame limit; with key paging they fit in 12001 frames, but their
    // arrows and counters pass the character limit.
    {
        // The folder doesn't matter here, since these calls work from the settings and a slide
        // count.
        AppSettings settings = makeDefaultSettings("/nowhere");
        EXPECT_EQ(slideShowLimitProblem(settings, 6000).value_or(Fault()).kind, FaultKind::tooManyCharacters);
        EXPECT_EQ(slideShowNeeds(settings, 6000).frames, 12001);
        EXPECT_FALSE(slideShowLimitProblem(settings, 2000));
        settings.m_bKeyNavigation = 0;
        // value_or keeps a missing fault from being dereferenced; the comparisons below then
        // report it.
        const Fault frames = slideShowLimitProblem(settings, 6000).value_or(Fault());
        EXPECT_EQ(frames.kind, FaultKind::tooManyFrames);
        // 6000 × 11 + 1, past the 65535 that a 16-bit frame count can hold.
        EXPECT_EQ(frames.count, 66001);
        EXPECT_EQ(frames.slides, 6000);
    }

    // Many slides as links to one small picture: first the frame limit
    // (3121 slides of 21 frames), then the character limit (5464 slides of 12).
    struct Many {
        int slides, frames;
        FaultKind limit;
    };
    // 3121 slides of 20 + 1 frames need 65542 frames, while 3120 would need 65521 and fit in
    // 65535. With 2 effect frames, 5464 slides need just 16393, so the characters are what runs
    // out.
    for (const Many& m : {Many{3121, 20, FaultKind::tooManyFrames}, Many{5464, 2, FaultKind::tooManyCharacters}}) {
        ShowFolder folder(1, 8, 8);
        folder.settings.m_bShowPageCount = 0;
        folder.settings.m_nEffectFrames = m.frames;
        // Every slide's file has to exist, so that the refusal comes from the limit and not from
        // an unreadable picture.
        for (int k = 2; k <= m.slides; ++k)
            std::filesystem::create_symlink(folder.slidePath(1), folder.slidePath(k));
        const BuildOutcome r = build(folder, m.slides, "");
        EXPECT_FALSE(r.ok) << m.slides;
        EXPECT_EQ(r.fault.kind, m.limit) << r.fault;
        EXPECT_FALSE(std::filesystem::exists(folder.preview()));
    }
}

// Two builds share nothing: not the current folder, not the characters' ids.
TEST(SlideShow, TwoBuildsOnTwoThreadsAtOnceMakeTheBytesOfOneAtATime)
{
    // The two shows differ in slide count, size, effect, sound and arrows, so anything carried
    // over from one to the other would change the bytes.
    ShowFolder first(12), second(9, 320, 240);
    second.settings.m_nEffect = effectOverlap;
    second.settings.m_nEffectSound = effectSound3;
    second.settings.m_bShowNavButtons = 0;
    const std::filesystem::path current = std::filesystem::current_path();
    ASSERT_TRUE(build(first, 12, first.file("a.swf")).ok);
    ASSERT_TRUE(build(second, 9, second.file("b.swf")).ok);
    // Reference bytes from builds run one after the other. The checks below make sure that they
    // are real movies and not equal, or the comparisons in the loop would prove little.
    const std::vector<uint8_t> alone[2] = {fileBytes(first.file("a.swf")), fileBytes(second.file("b.swf"))};
    ASSERT_GT(alone[0].size(), 10000u);
    ASSERT_NE(alone[0], alone[1]);
    EXPECT_EQ(std::filesystem::current_path(), current);

    // Repeated because the threads interleave differently from run to run.
    for (int round = 0; round < 4; ++round) {
        // Each thread writes its own element, and both are read after the joins, so no lock is
        // needed.
        bool built[2] = {false, false};
        std::thread a([&] { built[0] = build(first, 12, first.file("a.swf")).ok; });
        std::thread b([&] { built[1] = build(second, 9, second.file("b.swf")).ok; });
        a.join();
        b.join();
        // The files still hold the bytes of the round before, so a build that failed without
        // writing would pass the comparison; the results are checked first.
        ASSERT_TRUE(built[0] && built[1]) << round;
        EXPECT_EQ(fileBytes(first.file("a.swf")), alone[0]) << round;
        EXPECT_EQ(fileBytes(second.file("b.swf")), alone[1]) << round;
    }
    EXPECT_EQ(std::filesystem::current_path(), current);
}

}  // namespace
