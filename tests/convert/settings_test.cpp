#include "convert/settings.h"

#include <gtest/gtest.h>

namespace {

TEST(AppSettings, Defaults)
{
    const AppSettings s = MakeDefaultSettings("/work");
    EXPECT_EQ(s.m_strWorkDir, "/work");
    EXPECT_EQ(s.workPath("/ImageTemp/Slide1.jpg"), "/work/ImageTemp/Slide1.jpg");
    EXPECT_EQ(s.m_nMaxSlideCount, 0);
    EXPECT_DOUBLE_EQ(s.m_dAspectWH, 4.0 / 3.0);
    EXPECT_DOUBLE_EQ(s.m_dAspectHW, 0.75);
    EXPECT_EQ(s.m_rcScreenThumb.width(), 162);
    EXPECT_EQ(s.m_rcScreenThumb.height(), 112);
    EXPECT_EQ(s.m_rcMainThumb.width(), 392);
    EXPECT_EQ(s.m_rcMainThumb.height(), 253);
    EXPECT_EQ(s.m_strPptPath, "");
    EXPECT_EQ(s.m_nMovieWidth, 640);
    EXPECT_EQ(s.m_nMovieHeight, 480);
    EXPECT_EQ(s.m_nNavCorner, NavBottomRight);
    EXPECT_EQ(s.m_nEffect, EffectNone);
    EXPECT_EQ(s.m_nEffectFrames, 10);
    EXPECT_EQ(s.m_nEffectSound, EffectSoundNone);
    EXPECT_EQ(s.m_clrArrow, 0x000000FFu);
    EXPECT_EQ(s.m_bShowPageCount, 1);
    EXPECT_EQ(s.m_bShowNavButtons, 1);
}

TEST(AppSettings, FirstBuildAfterChoosingAPresentationAlwaysBuilds)
{
    AppSettings s = MakeDefaultSettings("/w");
    s.m_strPptPath = "/decks/q3.ppt";
    EXPECT_TRUE(s.IsRebuildNeeded());
    s.RememberLastBuild();
    EXPECT_FALSE(s.IsRebuildNeeded());
}

TEST(AppSettings, EveryBuildValueCountsAndNothingElse)
{
    AppSettings base = MakeDefaultSettings("/w");
    base.m_strPptPath = "/decks/a.ppt";
    base.RememberLastBuild();

    void (*changes[])(AppSettings&) = {
        [](AppSettings& s) { s.m_strPptPath = "/decks/A.ppt"; },
        [](AppSettings& s) { s.m_nMovieWidth = 800; },
        [](AppSettings& s) { s.m_nMovieHeight = 600; },
        [](AppSettings& s) { s.m_nNavCorner = NavTopLeft; },
        [](AppSettings& s) { s.m_nEffect = EffectOverlap; },
        [](AppSettings& s) { s.m_nEffectFrames = 12; },
        [](AppSettings& s) { s.m_nEffectSound = EffectSound2; },
        [](AppSettings& s) { s.m_clrArrow = 0x00FF0000; },
        [](AppSettings& s) { s.m_bShowPageCount = 0; },
        [](AppSettings& s) { s.m_bShowNavButtons = 0; },
    };
    for (size_t i = 0; i < std::size(changes); ++i) {
        AppSettings s = base;
        changes[i](s);
        EXPECT_TRUE(s.IsRebuildNeeded()) << "change " << i;
    }

    AppSettings s = base;
    s.m_nMaxSlideCount = 30;
    s.m_dAspectWH = 16.0 / 9.0;
    EXPECT_FALSE(s.IsRebuildNeeded());

    s.m_nEffectFrames = 12;
    s.m_nEffectFrames = 10;
    EXPECT_FALSE(s.IsRebuildNeeded());
}

}  // namespace
