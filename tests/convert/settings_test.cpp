#include "convert/settings.h"

#include "convert/slide_show.h"

#include <gtest/gtest.h>

namespace {

TEST(AppSettings, DefaultsAreAWorkingFirstBuild)
{
    const AppSettings s = makeDefaultSettings("/work");
    EXPECT_EQ(s.m_strWorkDir, "/work");
    EXPECT_EQ(s.workPath("/ImageTemp/Slide1.jpg"), "/work/ImageTemp/Slide1.jpg");
    // Only the working folder is set: everything else is a fresh record's.
    EXPECT_TRUE(s.buildValues() == BuildValues{});
    EXPECT_TRUE(s.IsRebuildNeeded());

    // Values every part of a build accepts.
    EXPECT_EQ(s.m_strPptPath, "");
    EXPECT_GE(s.m_nMovieWidth, 1);
    EXPECT_LE(s.m_nMovieWidth, kMaxStagePixels);
    EXPECT_GE(s.m_nMovieHeight, 1);
    EXPECT_LE(s.m_nMovieHeight, kMaxStagePixels);
    EXPECT_TRUE(s.m_nNavCorner >= navTopLeft && s.m_nNavCorner <= navBottomRight);
    EXPECT_TRUE(s.m_nEffect >= effectSlideFromLeft && s.m_nEffect <= effectNone);
    EXPECT_TRUE(s.m_nEffectSound >= effectSound1 && s.m_nEffectSound <= effectSoundNone);
    EXPECT_TRUE(s.m_nEffectFrames >= 2 && s.m_nEffectFrames <= 20 && s.m_nEffectFrames % 2 == 0);
    EXPECT_EQ(s.m_clrArrow >> 24, 0u);  // 0x00BBGGRR
    // The aspect ratios are one another's inverse and the movie's own.
    EXPECT_DOUBLE_EQ(s.m_dAspectWH * s.m_dAspectHW, 1.0);
    EXPECT_DOUBLE_EQ(s.m_dAspectWH, double(s.m_nMovieWidth) / s.m_nMovieHeight);
    EXPECT_GT(s.m_rcScreenThumb.width(), 0);
    EXPECT_GT(s.m_rcScreenThumb.height(), 0);
    EXPECT_GT(s.m_rcMainThumb.width(), 0);
    EXPECT_GT(s.m_rcMainThumb.height(), 0);
}

TEST(AppSettings, FirstBuildAfterChoosingAPresentationAlwaysBuilds)
{
    AppSettings s = makeDefaultSettings("/w");
    s.m_strPptPath = "/decks/q3.ppt";
    EXPECT_TRUE(s.IsRebuildNeeded());
    s.RememberLastBuild();
    EXPECT_FALSE(s.IsRebuildNeeded());
}

// A rebuild is needed exactly when the build values differ from the last
// build's, whichever field changed; the other fields never count.
TEST(AppSettings, ARebuildIsNeededExactlyWhenTheBuildValuesChanged)
{
    AppSettings base = makeDefaultSettings("/w");
    base.m_strPptPath = "/decks/a.ppt";
    base.RememberLastBuild();

    struct Change {
        void (*apply)(AppSettings&);
        bool rebuild;
    };
    const Change changes[] = {
        {[](AppSettings& s) { s.m_strPptPath = "/decks/A.ppt"; }, true},
        {[](AppSettings& s) { s.m_nMovieHeight = 600; }, true},
        {[](AppSettings& s) { s.m_nEffectFrames = 12; }, true},
        {[](AppSettings& s) { s.m_clrArrow = 0x00FF0000; }, true},
        {[](AppSettings& s) { s.m_bShowNavButtons = 0; }, true},
        {[](AppSettings& s) { s.m_bSkipHidden = 1; }, true},
        // The page decides how dense the slide bitmaps are.
        {[](AppSettings& s) { s.m_pagePlayer = PagePlayer::plugin; }, true},
        {[](AppSettings& s) { s.m_nMaxSlideCount = 30; }, false},
        {[](AppSettings& s) { s.m_dAspectWH = 16.0 / 9.0; }, false},
        {[](AppSettings& s) { s.m_rcMainThumb.right += 1; }, false},
        {[](AppSettings& s) { s.m_strWorkDir = "/elsewhere"; }, false},
        {[](AppSettings& s) {
             s.m_nEffectFrames = 12;
             s.m_nEffectFrames = 10;
         },
         false},
    };
    for (size_t i = 0; i < std::size(changes); ++i) {
        AppSettings s = base;
        changes[i].apply(s);
        EXPECT_EQ(s.IsRebuildNeeded(), changes[i].rebuild) << "change " << i;
        // The snapshot is the whole build record: what it holds, it compares.
        EXPECT_EQ(s.IsRebuildNeeded(), !(s.buildValues() == base.buildValues())) << "change " << i;
        s.RememberLastBuild();
        EXPECT_FALSE(s.IsRebuildNeeded()) << "change " << i;
    }
}

}  // namespace
