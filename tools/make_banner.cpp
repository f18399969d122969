// make_banner: writes the main window's banner movie, "banner.swf", with our
// own movie model: the product name fading in over a dark stage, then three
// dots lighting up in turn. It has no Stop, so the player loops it.
#include "convert/page_counter.h"
#include "movie/movie.h"
#include "movie/path.h"
#include "movie/shape.h"
#include "platform/device_context.h"

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace {

// The shape of the main window's banner control, 193 x 104 px.
constexpr int kWidth = 220, kHeight = 118;  // pixels
constexpr int kFadeFrames = 12, kFrames = 36;

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_banner OUT.swf\n");
        return 1;
    }
    DeviceContext dc;
    std::optional<LogFont> font = GetMessageFont();
    if (!font) {
        std::fprintf(stderr, "make_banner: no Korean TrueType font installed\n");
        return 1;
    }
    font->lfHeight = -28;
    font->lfWeight = FW_BOLD;

    SwfMovie movie;
    movie.width = 20 * kWidth;
    movie.height = 20 * kHeight;

    SwfRectangle stage(0, 0, 20 * kWidth - 1, 20 * kHeight - 1);
    stage.setFillColor(SwfRgba(32, 56, 100, 255));
    stage.setLineColor(SwfRgba(32, 56, 100, 255));
    movie.getFrame(0).add(stage);

    // The letters, laid out on one baseline at their natural advances.
    const std::string name = "Slidora";
    std::vector<GlyphShape> letters;
    int32_t width = 0;
    for (char c : name) {
        letters.push_back(BuildGlyphShape(dc, *font, uint8_t(c), -2, -2));
        width += 2 * letters.back().incX;  // ten-fold pixels to twips at natural size
    }
    const int32_t baseline = 20 * 62;
    for (int f = 0; f <= kFadeFrames; ++f) {
        int32_t pen = (20 * kWidth - width) / 2;
        for (GlyphShape& letter : letters) {
            SwfPath& shape = *letter.shape;
            shape.setFillColor(SwfRgba(255, 255, 255, 255));
            shape.setLineColor(SwfRgba(255, 255, 255, 255));
            shape.scaleX = shape.scaleY = 6553;
            shape.x = pen;
            shape.y = baseline;
            shape.setColorTransform(0, 0, 0, -255 + 255 * f / kFadeFrames);
            movie.getFrame(f).add(shape);
            if (f < kFadeFrames)
                movie.getFrame(f + 1).remove(shape);
            pen += 2 * letter.incX;
        }
    }

    // Three dots under the name, one lit at a time.
    const SwfRgba colours[] = {{230, 160, 40, 255}, {60, 180, 170, 255}, {220, 60, 60, 255}};
    std::vector<std::unique_ptr<SwfRectangle>> dots;
    for (int k = 0; k < 3; ++k) {
        const int32_t x = 20 * (kWidth / 2 - 30 + 25 * k), y = 20 * 92;
        dots.push_back(std::make_unique<SwfRectangle>(x, y, x + 20 * 10, y + 20 * 10));
        dots.back()->setFillColor(colours[k]);
        dots.back()->setLineColor(colours[k]);
    }
    for (int f = kFadeFrames; f < kFrames; f += 4) {
        SwfRectangle& dot = *dots[size_t((f - kFadeFrames) / 4 % 3)];
        movie.getFrame(f).add(dot);
        movie.getFrame(std::min(f + 4, kFrames - 1)).remove(dot);
    }
    movie.getFrame(kFrames - 1);

    if (!movie.writeFile(argv[1]).ok()) {
        std::fprintf(stderr, "make_banner: cannot write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
