/*
 * Encodes a QImage as a JPEG file through libjpeg and makes cut-short copies of files, which gives
 * the image tests both good and damaged input.
 */
#include "jpeg_fixture.h"

#include <cstdio>
#include <fstream>
#include <iterator>
#include <vector>

#include <jpeglib.h>

bool WriteJpeg(const QImage& picture, const std::string& path, int quality)
{
    const bool grey = picture.format() == QImage::Format_Grayscale8;
    // RGB888 holds three bytes per pixel in red, green, blue order, the layout JCS_RGB takes.
    const QImage pixels = grey ? picture : picture.convertToFormat(QImage::Format_RGB888);
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (!file)
        return false;
    jpeg_compress_struct cinfo;
    jpeg_error_mgr errors;
    cinfo.err = jpeg_std_error(&errors);
    jpeg_create_compress(&cinfo);
    jpeg_stdio_dest(&cinfo, file);
    cinfo.image_width = JDIMENSION(pixels.width());
    cinfo.image_height = JDIMENSION(pixels.height());
    cinfo.input_components = grey ? 1 : 3;
    cinfo.in_color_space = grey ? JCS_GRAYSCALE : JCS_RGB;
    jpeg_set_defaults(&cinfo);
    jpeg_set_quality(&cinfo, quality, TRUE);
    jpeg_start_compress(&cinfo, TRUE);
    // jpeg_write_scanlines advances next_scanline, which is what ends the loop.
    while (cinfo.next_scanline < cinfo.image_height) {
        JSAMPROW row = const_cast<JSAMPROW>(pixels.constScanLine(int(cinfo.next_scanline)));
        jpeg_write_scanlines(&cinfo, &row, 1);
    }
    // Finishing writes out the buffered data and the end marker, so it has to come before fclose.
    jpeg_finish_compress(&cinfo);
    jpeg_destroy_compress(&cinfo);
    return std::fclose(file) == 0;
}

bool WriteTruncatedCopy(const std::string& from, const std::string& to, size_t bytes)
{
    std::ifstream in(from, std::ios::binary);
    std::vector<char> data((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // A source shorter than the cut is refused before the target is created.
    if (data.size() < bytes)
        return false;
    std::ofstream out(to, std::ios::binary);
    out.write(data.data(), std::streamsize(bytes));
    return bool(out);
}
