#include "platform/office/impress_transition.h"

#include "platform/automation/powerpoint.h"
#include "platform/office/uno_headers.h"

namespace {

namespace Type = css::animations::TransitionType;
namespace Sub = css::animations::TransitionSubType;

// The effects' names tell where the new slide moves to: a push that comes
// from the left moves right.
int32_t bySide(int16_t subtype, int32_t left, int32_t up, int32_t right, int32_t down)
{
    switch (subtype) {
    case Sub::FROMLEFT:
        return right;
    case Sub::FROMRIGHT:
        return left;
    case Sub::FROMTOP:
        return down;
    case Sub::FROMBOTTOM:
        return up;
    default:
        return PptEffect::Random;
    }
}

}  // namespace

int32_t entryEffectOfTransition(int16_t type, int16_t subtype, bool forward)
{
    switch (type) {
    case 0:
        return PptEffect::None;
    case Type::PUSHWIPE:
        return bySide(subtype, PptEffect::PushLeft, PptEffect::PushUp, PptEffect::PushRight, PptEffect::PushDown);
    case Type::SLIDEWIPE:
        // Played backwards the old slide slides away: an uncover, no cover.
        if (!forward)
            return PptEffect::UncoverLeft;
        return bySide(subtype, PptEffect::CoverLeft, PptEffect::CoverUp, PptEffect::CoverRight,
                      PptEffect::CoverDown);
    case Type::BARWIPE:
        if (subtype == Sub::LEFTTORIGHT)
            return forward ? PptEffect::WipeRight : PptEffect::WipeLeft;
        if (subtype == Sub::TOPTOBOTTOM)
            return forward ? PptEffect::WipeDown : PptEffect::WipeUp;
        return PptEffect::Random;
    case Type::FADE:
        return subtype == Sub::CROSSFADE ? PptEffect::FadeSmoothly : PptEffect::FadeThroughBlack;
    case Type::DISSOLVE:
        return PptEffect::Dissolve;
    case Type::BLINDSWIPE:
        return PptEffect::BlindsHorizontal;
    case Type::CHECKERBOARDWIPE:
        return PptEffect::CheckerboardAcross;
    case Type::RANDOMBARWIPE:
        return PptEffect::RandomBarsHorizontal;
    case Type::IRISWIPE:
        return PptEffect::BoxOut;
    case Type::ELLIPSEWIPE:
        return PptEffect::CircleOut;
    case Type::BARNDOORWIPE:
        return PptEffect::SplitHorizontalOut;
    case Type::FANWIPE:
        return PptEffect::Wedge;
    case Type::PINWHEELWIPE:
    case Type::CLOCKWIPE:
        return PptEffect::Wheel1Spoke;
    case Type::ZOOM:
        return PptEffect::Zoom;
    default:
        // The office's own transitions (3D ones and more) have no code of the
        // object model: random stands for any of them.
        return PptEffect::Random;
    }
}
