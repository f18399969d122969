/*
 * Takes the smaller of two scales, the one that fits the sharp screen and the one that keeps all
 * pictures within the pixel budget, and enlarges the stage by it when it exceeds 1.
 */
#include "convert/slide_density.h"

#include <algorithm>
#include <cmath>

SlideBitmapSize slideBitmapSizeFor(int32_t w, int32_t h, int32_t pictures, PagePlayer player)
{
    const SlideBitmapSize stage{w, h};
    if (player == PagePlayer::plugin || w < 1 || h < 1)
        return stage;
    double scale = std::min(double(kSharpScreenWidth) / w, double(kSharpScreenHeight) / h);
    const double shown = std::max<int32_t>(pictures, 1);
    // 300 pictures of 720 x 540: screen 3, budget about 1.31, so 942 x 707.
    scale = std::min(scale, std::sqrt(double(kSlidePixelBudget) / (shown * double(w) * double(h))));
    if (scale <= 1.0)
        return stage;
    // Both sides by the same factor, rounded down: never more than the budget.
    return {std::max(w, int32_t(std::floor(w * scale))), std::max(h, int32_t(std::floor(h * scale)))};
}
