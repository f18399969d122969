/*
 * Composes slide shows in memory and compares them with the settings' frame plan and with the file
 * that BuildSlideShow writes. composeInMemory takes the settings through makeShowPlan, gathers
 * JPEGs, counter glyphs and sound in SlideShowParts, lets composeSlideShow fill an SwfMovie and
 * writes that to a memory sink. The sound has to be encoded first, by encodedSound, and has to
 * belong to the sound the settings name.
 */
#include "convert/slide_show_steps.h"

#include "movie/movie.h"
#include "platform/device_context.h"
#include "swf/sink.h"
#include "tests/convert/show_fixture.h"
#include "tests/support/folder_files.h"
#include "tests/support/riff_bytes.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>

namespace {

using Bytes = std::vector<uint8_t>;

// The sound's samples as the build reads them from a file, from bytes.
SwfEncodedSound encodedSound(const std::string& wave)
{
    // fmemopen takes a writable buffer and does not copy it, so the stream reads from this copy,
    // which has to live until fclose.
    std::string copy = wave;
    std::FILE* file = fmemopen(copy.data(), copy.size(), "rb");
    EXPECT_NE(file, nullptr);
    SwfEncodedSound sound = encodeWaveFile(file, 5);
    if (file)
        std::fclose(file);
    return sound;
}

// The movie of slides `jpegs` composed and written in memory.
Bytes composeInMemory(const AppSettings& s, const std::vector<Bytes>& jpegs,
                      const std::optional<SwfEncodedSound>& sound)
{
    const ShowPlan plan = makeShowPlan(s, int(jpegs.size()), nullptr);
    SlideShowParts parts;
    // The size entered for a slide is the movie's, not one read from its JPEG, so callers pass
    // JPEGs of that size.
    for (const Bytes& jpeg : jpegs)
        parts.slides.push_back({jpeg, s.m_nMovieWidth, s.m_nMovieHeight});
    if (s.m_bShowPageCount) {
        DeviceContext dc;
        const std::optional<CounterFont> font = prepareCounterFont(dc);
        EXPECT_TRUE(font);
        if (font)
            parts.counterGlyphs.emplace(*font);
    }
    parts.effectSound = sound;
    SwfMovie movie;
    // An empty optional means success. The message below may dereference fault because gtest
    // evaluates it on failure only.
    const std::optional<Fault> fault = composeSlideShow(s, plan, parts, movie);
    EXPECT_FALSE(fault) << faultKindName(fault->kind);
    SwfMemorySink sink;
    EXPECT_TRUE(movie.write(sink).ok());
    return sink.bytes();
}

TEST(ComposeSlideShow, AShowIsBuiltAndCheckedInMemoryWithoutAWorkingFolder)
{
    // Removed first, so that the check at the end shows composing did not create it.
    const std::filesystem::path nowhere = std::filesystem::temp_directory_path() / "slidora-no-such-working-folder";
    std::filesystem::remove_all(nowhere);
    AppSettings s = makeDefaultSettings(nowhere.string());
    s.m_nMovieWidth = 160;
    s.m_nMovieHeight = 120;
    // Key paging has another frame plan; without it the resting frames lie m_nEffectFrames + 1
    // apart, as p below assumes.
    s.m_bKeyNavigation = 0;
    s.m_nEffectSound = effectSound1;
    const std::vector<Bytes> jpegs = {makeSolidJpeg(160, 120, 200, 0, 0), makeSolidJpeg(160, 120, 0, 200, 0),
                                      makeSolidJpeg(160, 120, 0, 0, 200)};
    const std::string wave = pcmWaveFile(1, 11025, 16, std::string(2000, '\x10'));

    const SwfCheck check = checkSwfBytes(composeInMemory(s, jpegs, encodedSound(wave)));
    ASSERT_TRUE(check.valid) << check.message;
    const nlohmann::json& movie = check.movie;
    // The transition's frames plus the resting one: 10 effect frames put the stops at 0, 11 and
    // 22.
    const int p = s.m_nEffectFrames + 1;
    EXPECT_EQ(movie.at("header").at("frameCount"), slideShowNeeds(s, 3).frames);
    EXPECT_EQ(framesWithAStop(movie), (std::vector<int>{0, p, 2 * p}));
    EXPECT_EQ(tagsNamed(movie, "DefineBitsJPEG2").size(), 3u);
    EXPECT_EQ(tagsNamed(movie, "DefineSound").size(), 3u);
    EXPECT_FALSE(std::filesystem::exists(nowhere));
}

// What is composed in memory is byte for byte what a build writes to its
// file from the same slides and sound.
TEST(ComposeSlideShow, TheMovieInMemoryIsTheMovieTheBuildWrites)
{
    struct Case {
        const char* what;
        int effect, sound, counter, arrows, keys;
    };
    const Case cases[] = {
        {"slide in, counter, arrows", effectSlideFromLeft, effectSoundNone, 1, 1, 0},
        {"cross-fade, sound, halves", effectOverlap, effectSound2, 0, 0, 0},
        {"no transition, keys", effectNone, effectSound4, 1, 0, 1},
    };
    for (const Case& c : cases) {
        ShowFolder folder(4, 320, 240);
        AppSettings& s = folder.settings;
        s.m_nEffect = c.effect;
        s.m_nEffectSound = c.sound;
        s.m_bShowPageCount = c.counter;
        s.m_bShowNavButtons = c.arrows;
        s.m_bKeyNavigation = c.keys;
        std::vector<Bytes> jpegs;
        for (int k = 1; k <= 4; ++k)
            jpegs.push_back(fileBytes(folder.slidePath(k)));
        std::optional<SwfEncodedSound> sound;
        // The wave file is named by the setting's number.
        if (c.sound != effectSoundNone)
            sound = encodedSound(readBytes(folder.file("Effect Sound/" + std::to_string(c.sound) + ".wav")));

        const std::string out = folder.file("show.swf");
        // The build is handed the same JPEG bytes that composeInMemory gets, so a difference can't
        // come from the slides.
        ASSERT_TRUE(BuildSlideShow({.settings = s, .slideCount = 4, .outputPath = out, .jpegs = jpegs}).ok)
            << c.what;
        EXPECT_EQ(composeInMemory(s, jpegs, sound), fileBytes(out)) << c.what;
    }
}

}  // namespace
