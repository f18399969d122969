// Arbitrary bytes as a glyph's native outline: the outline walk of the page
// counter, the hole marking, and the shape written into a movie.
#include "convert/page_counter.h"
#include "movie/movie.h"
#include "swf/tags.h"

#include <cstdint>
#include <cstring>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // Eight bytes of placement (f, g) and one of flags lead the outline. The
    // counter moves glyphs by amounts within the stage, so (f, g) are kept
    // to 16 bits; the outline's own values are taken whole.
    if (size < 9)
        return 0;
    int32_t f, g;
    std::memcpy(&f, data, 4);
    std::memcpy(&g, data + 4, 4);
    f = int16_t(f);
    g = int16_t(g);
    const bool wide = data[8] & 1;
    GlyphShape glyph = shapeWalkedGlyph(walkGlyphOutline(data + 9, uint32_t(size - 9), false, wide, 0), f, g);
    SwfMovie movie;
    glyph.shape->setFillColor(SwfRgba(255, 0, 0, 255));
    glyph.shape->scaleX = glyph.shape->scaleY = 6553;
    movie.getFrame(0).add(*glyph.shape);
    // The fuzzer looks for faults on the way, not at whether /dev/null took it.
    (void)movie.writeFile("/dev/null");
    return 0;
}
