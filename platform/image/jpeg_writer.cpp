/*
 * Writes an RGB image to a JPEG file and leaves no partial file behind on failure. writeJpegFile
 * checks the pixel buffer, opens and closes the file and composes the error text, while compress
 * does the libjpeg work and reports through a plain message buffer and an errno value.
 */
#include "platform/image/rgb_image.h"

#include "platform/image/jpeg_errors.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace {

// Kept apart from writeJpegFile so that no object with a destructor lives
// in the frame that longjmp returns to.
bool compress(std::FILE* file, const RgbImage& image, int quality, char* message, int& writeError)
{
    jpeg_compress_struct cinfo;
    JpegErrors errors;
    cinfo.err = useJpegErrors(errors, JpegErrors::kept);
    // Cleared so that a failure without a system cause reports 0 and not a stale value.
    errno = 0;
    if (setjmp(errors.jump)) {
        // A write the library could not make left its errno (ENOSPC, EIO).
        writeError = errno;
        std::snprintf(message, JMSG_LENGTH_MAX, "%s", errors.message);
        jpeg_destroy_compress(&cinfo);
        return false;
    }
    jpeg_create_compress(&cinfo);
    jpeg_stdio_dest(&cinfo, file);
    cinfo.image_width = JDIMENSION(image.width);
    cinfo.image_height = JDIMENSION(image.height);
    cinfo.input_components = 3;
    cinfo.in_color_space = JCS_RGB;
    jpeg_set_defaults(&cinfo);  // baseline Huffman coding, YCbCr, 4:2:0
    jpeg_set_quality(&cinfo, quality, TRUE);
    jpeg_start_compress(&cinfo, TRUE);
    const JDIMENSION stride = JDIMENSION(image.width) * 3;
    while (cinfo.next_scanline < cinfo.image_height) {
        // The cast is needed because libjpeg's row type is not const; the compressor only reads
        // the samples.
        JSAMPROW row = const_cast<JSAMPROW>(image.pixels.data() + size_t(cinfo.next_scanline) * stride);
        jpeg_write_scanlines(&cinfo, &row, 1);
    }
    jpeg_finish_compress(&cinfo);
    jpeg_destroy_compress(&cinfo);
    return true;
}

}  // namespace

bool writeJpegFile(const std::string& path, const RgbImage& image, int quality, std::string& error,
                   int* systemError)
{
    int writeError = 0;
    // compress steps through the pixels by width * 3 with no bounds check, so the size must match
    // exactly.
    if (image.width <= 0 || image.height <= 0 ||
        image.pixels.size() != size_t(image.width) * size_t(image.height) * 3) {
        error = "no pixels to write";
        return false;
    }
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) {
        if (systemError)
            *systemError = errno;
        error = "cannot create " + path + ": " + std::strerror(errno);
        return false;
    }
    char message[JMSG_LENGTH_MAX] = "";
    bool written = compress(file, image, quality, message, writeError);
    // Closing flushes buffered data, so a full disk may show up only here. An earlier compress
    // error keeps its own message and errno.
    if (std::fclose(file) != 0 && written) {
        written = false;
        writeError = errno;
        std::snprintf(message, sizeof message, "short write: %s", std::strerror(errno));
    }
    if (!written) {
        error = "cannot write " + path + ": " + message;
        // Done after the file is closed, so no truncated image stays at the path.
        std::remove(path.c_str());
        if (systemError)
            *systemError = writeError;
    }
    return written;
}
