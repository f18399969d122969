/*
 * Compresses one repeated row of pixels into a JPEG in memory and returns a copy of it. libjpeg
 * reports a fatal error through a callback that must not return, so the callback jumps back to the
 * setjmp in makeSolidJpeg, where success and failure run the same cleanup.
 */
#include "tests/support/solid_jpeg.h"

#include <csetjmp>
#include <cstdio>
#include <cstdlib>

#include <jpeglib.h>

namespace {

// The manager must stay first: libjpeg hands back a pointer to it, and onError casts that to the
// whole struct to reach the jump buffer.
struct ErrorExit {
    jpeg_error_mgr manager;
    std::jmp_buf jump;
};

void onError(j_common_ptr info)
{
    std::longjmp(reinterpret_cast<ErrorExit*>(info->err)->jump, 1);
}

}  // namespace

std::vector<uint8_t> makeSolidJpeg(int width, int height, uint8_t red, uint8_t green, uint8_t blue, int quality)
{
    jpeg_compress_struct info{};
    ErrorExit error{};
    info.err = jpeg_std_error(&error.manager);
    error.manager.error_exit = onError;
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    std::vector<uint8_t> row(size_t(width) * 3);
    for (int x = 0; x < width; ++x) {
        row[3 * x] = red;
        row[3 * x + 1] = green;
        row[3 * x + 2] = blue;
    }
    std::vector<uint8_t> result;
    if (setjmp(error.jump) == 0) {
        jpeg_create_compress(&info);
        jpeg_mem_dest(&info, &buffer, &size);
        info.image_width = JDIMENSION(width);
        info.image_height = JDIMENSION(height);
        info.input_components = 3;
        // Set before jpeg_set_defaults, which chooses the file's components from it. The quality
        // follows, since the defaults would overwrite it.
        info.in_color_space = JCS_RGB;
        jpeg_set_defaults(&info);
        jpeg_set_quality(&info, quality, TRUE);
        jpeg_start_compress(&info, TRUE);
        while (info.next_scanline < info.image_height) {
            JSAMPROW rows[1] = {row.data()};
            jpeg_write_scanlines(&info, rows, 1);
        }
        jpeg_finish_compress(&info);
        result.assign(buffer, buffer + size);
    }
    jpeg_destroy_compress(&info);
    // Given a null buffer, jpeg_mem_dest allocates one and leaves freeing it to the caller.
    std::free(buffer);
    return result;
}
