// The one settings record of a run: what a slide-show build depends on, the
// working folder, the fixed thumbnail rectangles and the last-build snapshot.
#pragma once

#include <cstdint>
#include <string>

enum EffectCode : int32_t {
    EffectSlideFromLeft = 1,
    EffectSlideFromRight = 2,
    EffectSlideFromTop = 3,
    EffectSlideFromBottom = 4,
    EffectOverlap = 5,
    EffectNone = 6,
};

enum NavCorner : int32_t {
    NavTopLeft = 1,
    NavTopRight = 2,
    NavBottomLeft = 3,
    NavBottomRight = 4,
};

enum EffectSoundCode : int32_t {
    EffectSound1 = 1,
    EffectSound2 = 2,
    EffectSound3 = 3,
    EffectSound4 = 4,
    EffectSoundNone = 5,
};

struct SettingsRect {
    int32_t left, top, right, bottom;
    int32_t width() const { return right - left; }
    int32_t height() const { return bottom - top; }
};

// The presentation path and the nine values a build depends on, in order.
struct BuildSnapshot {
    std::string m_strPptPath;
    int32_t m_nMovieWidth = 0;
    int32_t m_nMovieHeight = 0;
    int32_t m_nNavCorner = 0;
    int32_t m_nEffect = 0;
    int32_t m_nEffectFrames = 0;
    int32_t m_nEffectSound = 0;
    uint32_t m_clrArrow = 0;
    int32_t m_bShowPageCount = 0;
    int32_t m_bShowNavButtons = 0;

    bool operator==(const BuildSnapshot& other) const = default;
};

struct AppSettings {
    int32_t m_nMaxSlideCount = 0;
    std::string m_strWorkDir;
    double m_dAspectWH = 4.0 / 3.0;
    double m_dAspectHW = 0.75;
    SettingsRect m_rcScreenThumb = {8, 12, 170, 124};
    SettingsRect m_rcMainThumb = {17, 72, 409, 325};
    std::string m_strPptPath;
    int32_t m_nMovieWidth = 640;
    int32_t m_nMovieHeight = 480;
    int32_t m_nNavCorner = NavBottomRight;
    int32_t m_nEffect = EffectNone;
    int32_t m_nEffectFrames = 10;
    int32_t m_nEffectSound = EffectSoundNone;
    uint32_t m_clrArrow = 0x000000FF;  // 0x00BBGGRR
    int32_t m_bShowPageCount = 1;
    int32_t m_bShowNavButtons = 1;
    BuildSnapshot m_lastBuild;

    bool IsRebuildNeeded() const;
    void RememberLastBuild();

    // m_strWorkDir followed by a fixed relative name such as "/ImageTemp/Slide1.jpg".
    std::string workPath(const std::string& relative) const { return m_strWorkDir + relative; }

private:
    BuildSnapshot current() const;
};

// A working folder's settings with every other field at its default.
AppSettings MakeDefaultSettings(const std::string& workDir);
