// Arbitrary bytes as a slide image of a folder: the JPEG check and the
// baseline rewrite of progressive and arithmetic-coded streams.
#include "convert/slide_jpeg.h"
#include "convert/slide_show.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const SlideJpeg image = readSlideJpeg(data, size, kMaxStagePixels);
    if (image.verdict == SlideJpeg::readable && image.rewritten) {
        // What goes into the movie must pass the same check, unchanged.
        const SlideJpeg again = readSlideJpeg(image.baseline.data(), image.baseline.size(), kMaxStagePixels);
        if (again.verdict != SlideJpeg::readable || again.rewritten || again.width != image.width ||
            again.height != image.height)
            std::abort();
    }
    return 0;
}
