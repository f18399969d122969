#include "convert/slide_jpeg.h"

#include <csetjmp>
#include <cstdio>
#include <cstdlib>

#include <jpeglib.h>
#include <jerror.h>

namespace {

// libjpeg's error manager with the exit replaced by a jump back, and every
// corrupt-data warning (a truncated file among them) kept as a failure.
struct JpegErrors {
    jpeg_error_mgr manager;
    std::jmp_buf jump;
    char message[JMSG_LENGTH_MAX] = "";
    bool corrupt = false;
};

void errorExit(j_common_ptr cinfo)
{
    auto* errors = reinterpret_cast<JpegErrors*>(cinfo->err);
    (*cinfo->err->format_message)(cinfo, errors->message);
    std::longjmp(errors->jump, 1);
}

void emitMessage(j_common_ptr cinfo, int level)
{
    auto* errors = reinterpret_cast<JpegErrors*>(cinfo->err);
    if (level >= 0 || cinfo->err->msg_code == JWRN_JFIF_MAJOR || errors->corrupt)
        return;
    errors->corrupt = true;
    (*cinfo->err->format_message)(cinfo, errors->message);
}

// Everything the jump back may find half-done. It lives in the caller's
// frame, not in the one that calls setjmp, so its values are defined after
// the jump.
struct JpegWork {
    jpeg_decompress_struct src;
    jpeg_compress_struct dst;
    JpegErrors errors;
    bool srcCreated = false;
    bool dstCreated = false;
    unsigned char* out = nullptr;
    unsigned long outSize = 0;

    ~JpegWork()
    {
        if (dstCreated)
            jpeg_destroy_compress(&dst);
        if (srcCreated)
            jpeg_destroy_decompress(&src);
        std::free(out);
    }
};

// Reads the header and every scan's coefficients and, for a progressive or
// arithmetic-coded image, writes them again as a baseline Huffman stream.
bool decode(JpegWork& w, const uint8_t* data, size_t size, int maxSide, SlideJpeg& image)
{
    w.src.err = jpeg_std_error(&w.errors.manager);
    w.errors.manager.error_exit = errorExit;
    w.errors.manager.emit_message = emitMessage;
    if (setjmp(w.errors.jump)) {
        image.error = w.errors.message;
        return false;
    }
    jpeg_create_decompress(&w.src);
    w.srcCreated = true;
    jpeg_mem_src(&w.src, data, static_cast<unsigned long>(size));
    if (jpeg_read_header(&w.src, TRUE) != JPEG_HEADER_OK) {
        image.error = "no image in the file";
        return false;
    }
    image.width = int(w.src.image_width);
    image.height = int(w.src.image_height);
    image.rewritten = w.src.progressive_mode || w.src.arith_code;
    if (image.width > maxSide || image.height > maxSide) {
        image.verdict = SlideJpeg::tooLarge;
        return false;
    }
    jvirt_barray_ptr* coefficients = jpeg_read_coefficients(&w.src);
    if (w.errors.corrupt) {
        image.error = w.errors.message;
        return false;
    }
    if (image.rewritten) {
        w.dst.err = &w.errors.manager;
        jpeg_create_compress(&w.dst);
        w.dstCreated = true;
        jpeg_mem_dest(&w.dst, &w.out, &w.outSize);
        jpeg_copy_critical_parameters(&w.src, &w.dst);
        w.dst.arith_code = FALSE;
        w.dst.optimize_coding = TRUE;
        jpeg_write_coefficients(&w.dst, coefficients);
        jpeg_finish_compress(&w.dst);
        image.baseline.assign(w.out, w.out + w.outSize);
    }
    jpeg_finish_decompress(&w.src);
    if (w.errors.corrupt) {
        image.error = w.errors.message;
        return false;
    }
    return true;
}

}  // namespace

SlideJpeg ReadSlideJpeg(const uint8_t* data, size_t size, int maxSide)
{
    SlideJpeg image;
    if (size < 2 || data[0] != 0xFF || data[1] != 0xD8)
        return image;
    image.verdict = SlideJpeg::unreadable;
    JpegWork work;
    if (decode(work, data, size, maxSide, image))
        image.verdict = SlideJpeg::readable;
    else
        image.baseline.clear();
    return image;
}
