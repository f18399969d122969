#include "convert/deck_show.h"

#include "platform/automation/powerpoint.h"

#include <cmath>

namespace {

struct EffectMapping {
    int32_t entryEffect;
    int32_t effect;
};

// Pushes, covers and wipes come in from one side and become a slide-in from
// that side (CoverLeft moves left: it enters from the right); fades,
// dissolves and the other blends become the cross-fade; a cut is no
// transition. Any code not listed here is a cross-fade too.
constexpr EffectMapping kEffectTable[] = {
    {PptEffect::None, EffectNone},
    {PptEffect::Cut, EffectNone},
    {PptEffect::PushLeft, EffectSlideFromRight},
    {PptEffect::PushRight, EffectSlideFromLeft},
    {PptEffect::PushUp, EffectSlideFromBottom},
    {PptEffect::PushDown, EffectSlideFromTop},
    {PptEffect::CoverLeft, EffectSlideFromRight},
    {PptEffect::CoverRight, EffectSlideFromLeft},
    {PptEffect::CoverUp, EffectSlideFromBottom},
    {PptEffect::CoverDown, EffectSlideFromTop},
    {PptEffect::WipeLeft, EffectSlideFromRight},
    {PptEffect::WipeRight, EffectSlideFromLeft},
    {PptEffect::WipeUp, EffectSlideFromBottom},
    {PptEffect::WipeDown, EffectSlideFromTop},
    {PptEffect::FadeSmoothly, EffectOverlap},
    {PptEffect::FadeThroughBlack, EffectOverlap},
    {PptEffect::CutThroughBlack, EffectOverlap},
    {PptEffect::Dissolve, EffectOverlap},
};

constexpr int32_t kFramesPerSecond = 12;
constexpr int32_t kMinFrames = 2;
constexpr int32_t kMaxFrames = 20;

}  // namespace

bool NeedsDeckShow(const AppSettings& s)
{
    return s.m_nEffect == EffectDeck || s.m_bUseTimings || s.m_bSkipHidden;
}

int32_t EffectOfEntryEffect(int32_t entryEffect)
{
    for (const EffectMapping& m : kEffectTable)
        if (m.entryEffect == entryEffect)
            return m.effect;
    return EffectOverlap;
}

int32_t FramesOfDuration(float seconds, int32_t fallback)
{
    if (!std::isfinite(seconds) || seconds <= 0.0f)
        return fallback;
    const double exact = double(seconds) * kFramesPerSecond;
    int32_t frames = exact >= kMaxFrames ? kMaxFrames : int32_t(std::lround(exact));
    if (frames < kMinFrames)
        frames = kMinFrames;
    if (frames % 2)
        ++frames;
    return frames;
}
