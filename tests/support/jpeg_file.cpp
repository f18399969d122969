/*
 * readJpegFile loads the file once and examines the bytes twice: firstStartOfFrame walks the
 * markers, and decode has libjpeg produce the pixels.
 */
#include "tests/support/jpeg_file.h"

#include <csetjmp>
#include <cstdio>
#include <fstream>
#include <iterator>
// jpeglib.h needs FILE and size_t declared first.
#include <jpeglib.h>

namespace {

struct ErrorManager {
    // Must stay the first member: onError casts libjpeg's pointer to it back to the whole struct.
    jpeg_error_mgr base;
    std::jmp_buf escape;
};

void onError(j_common_ptr cinfo)
{
    // libjpeg's own handler would exit the program, and error_exit must not return, so this jumps
    // back into decode.
    std::longjmp(reinterpret_cast<ErrorManager*>(cinfo->err)->escape, 1);
}

int firstStartOfFrame(const std::vector<uint8_t>& bytes)
{
    size_t at = 2;  // after SOI
    while (at + 4 <= bytes.size() && bytes[at] == 0xFF) {
        const int marker = bytes[at + 1];
        if (marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC)
            return marker;
        // The big-endian length counts its own two bytes but not the marker: 00 10 moves on by 2 +
        // 16 = 18.
        at += 2 + ((size_t(bytes[at + 2]) << 8) | bytes[at + 3]);
    }
    return -1;
}

bool decode(const std::vector<uint8_t>& bytes, JpegFile& file)
{
    jpeg_decompress_struct cinfo;
    ErrorManager errors;
    cinfo.err = jpeg_std_error(&errors.base);
    errors.base.error_exit = onError;
    if (setjmp(errors.escape)) {
        jpeg_destroy_decompress(&cinfo);
        return false;
    }
    jpeg_create_decompress(&cinfo);
    jpeg_mem_src(&cinfo, bytes.data(), (unsigned long)bytes.size());
    jpeg_read_header(&cinfo, TRUE);
    // The file's own count, so a greyscale image has 1 here although rgb holds three bytes per
    // pixel.
    file.components = cinfo.num_components;
    cinfo.out_color_space = JCS_RGB;
    jpeg_start_decompress(&cinfo);
    file.width = int(cinfo.output_width);
    file.height = int(cinfo.output_height);
    file.rgb.resize(size_t(file.width) * size_t(file.height) * 3);
    while (cinfo.output_scanline < cinfo.output_height) {
        JSAMPROW row = file.rgb.data() + size_t(cinfo.output_scanline) * size_t(file.width) * 3;
        jpeg_read_scanlines(&cinfo, &row, 1);
    }
    jpeg_finish_decompress(&cinfo);
    jpeg_destroy_decompress(&cinfo);
    return true;
}

}  // namespace

std::array<int, 3> JpegFile::pixel(int x, int y) const
{
    // Nothing checks the range; x and y must lie inside the image. At width 10, pixel (3, 2)
    // starts at byte 69.
    const size_t at = (size_t(y) * size_t(width) + size_t(x)) * 3;
    return {rgb[at], rgb[at + 1], rgb[at + 2]};
}

JpegFile readJpegFile(const std::string& path)
{
    JpegFile file;
    std::ifstream in(path, std::ios::binary);
    const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), {});
    // Without the SOI marker the defaults are returned: not decoded, startOfFrame -1.
    if (bytes.size() < 4 || bytes[0] != 0xFF || bytes[1] != 0xD8)
        return file;
    file.startOfFrame = firstStartOfFrame(bytes);
    file.decoded = decode(bytes, file);
    return file;
}
