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
    {PptEffect::None, effectNone},
    {PptEffect::Cut, effectNone},
    {PptEffect::PushLeft, effectSlideFromRight},
    {PptEffect::PushRight, effectSlideFromLeft},
    {PptEffect::PushUp, effectSlideFromBottom},
    {PptEffect::PushDown, effectSlideFromTop},
    {PptEffect::CoverLeft, effectSlideFromRight},
    {PptEffect::CoverRight, effectSlideFromLeft},
    {PptEffect::CoverUp, effectSlideFromBottom},
    {PptEffect::CoverDown, effectSlideFromTop},
    {PptEffect::WipeLeft, effectSlideFromRight},
    {PptEffect::WipeRight, effectSlideFromLeft},
    {PptEffect::WipeUp, effectSlideFromBottom},
    {PptEffect::WipeDown, effectSlideFromTop},
    {PptEffect::FadeSmoothly, effectOverlap},
    {PptEffect::FadeThroughBlack, effectOverlap},
    {PptEffect::CutThroughBlack, effectOverlap},
    {PptEffect::Dissolve, effectOverlap},
};

constexpr int32_t kFramesPerSecond = 12;
constexpr int32_t kMinFrames = 2;
constexpr int32_t kMaxFrames = 20;

}  // namespace

bool needsDeckShow(const AppSettings& s)
{
    return s.m_nEffect == effectDeck || s.m_bUseTimings || s.m_bSkipHidden;
}

int32_t effectOfEntryEffect(int32_t entryEffect)
{
    for (const EffectMapping& m : kEffectTable)
        if (m.entryEffect == entryEffect)
            return m.effect;
    return effectOverlap;
}

int32_t framesOfDuration(float seconds, int32_t fallback)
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
