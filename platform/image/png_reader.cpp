/*
 * Reads a PNG file into 8-bit RGB through libpng's simplified interface: the header gives the size
 * of the buffer, then the pixels are decoded into it.
 */
#include "platform/image/rgb_image.h"

#include <png.h>

#include <cstring>

std::optional<RgbImage> readPngFile(const std::string& path, std::string& error)
{
    png_image png;
    std::memset(&png, 0, sizeof png);
    png.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&png, path.c_str())) {
        error = "cannot read " + path + ": " + png.message;
        return std::nullopt;
    }
    png.format = PNG_FORMAT_RGB;
    RgbImage image;
    image.width = int(png.width);
    image.height = int(png.height);
    image.pixels.resize(PNG_IMAGE_SIZE(png));
    // The format has no alpha, so transparent pixels are blended onto this colour.
    const png_color white = {255, 255, 255};
    if (!png_image_finish_read(&png, &white, image.pixels.data(), 0, nullptr)) {
        error = "cannot decode " + path + ": " + png.message;
        png_image_free(&png);
        return std::nullopt;
    }
    return image;
}
