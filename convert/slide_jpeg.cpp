#include "convert/slide_jpeg.h"

#include "platform/image/jpeg_errors.h"

#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

// Called by libjpeg while it reads the scans: too many scans end the read.
void countScans(j_common_ptr cinfo)
{
    if (!cinfo->is_decompressor)
        return;
    const auto* src = reinterpret_cast<j_decompress_ptr>(cinfo);
    if (src->input_scan_number > kMaxJpegScans) {
        char message[64];
        std::snprintf(message, sizeof message, "more than %d scans", kMaxJpegScans);
        FailJpegWork(cinfo, message);
    }
}

// Everything the jump back may find half-done. It lives in the caller's
// frame, not in the one that calls setjmp, so its values are defined after
// the jump.
struct JpegWork {
    jpeg_decompress_struct src;
    jpeg_progress_mgr progress{};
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

// Walks a baseline stream from the start of its first scan's data to the end
// of the image: each scan's entropy-coded data up to the marker after it
// (stuffed zeros and restart markers belong to the data), then the segments
// up to the next scan or the end marker. The coefficients are left to the
// player: a complete stream of whole segments is what the movie needs.
bool walkToEndOfImage(const uint8_t* p, size_t n, std::string& error)
{
    static const char* const kPremature = "Premature end of JPEG file";
    size_t i = 0;
    bool inScan = true;
    for (;;) {
        if (inScan) {
            for (;;) {
                const void* mark = i < n ? std::memchr(p + i, 0xFF, n - i) : nullptr;
                if (!mark) {
                    error = kPremature;
                    return false;
                }
                i = size_t(static_cast<const uint8_t*>(mark) - p) + 1;
                while (i < n && p[i] == 0xFF)
                    ++i;
                if (i >= n) {
                    error = kPremature;
                    return false;
                }
                if (p[i] != 0x00 && (p[i] < 0xD0 || p[i] > 0xD7))
                    break;
                ++i;
            }
        } else {
            if (i >= n) {
                error = kPremature;
                return false;
            }
            if (p[i] != 0xFF) {
                error = "Corrupt JPEG data: no marker between scans";
                return false;
            }
            while (i < n && p[i] == 0xFF)
                ++i;
            if (i >= n) {
                error = kPremature;
                return false;
            }
        }
        const uint8_t code = p[i++];
        if (code == 0xD9)
            return true;
        if (code == 0x01 || (code >= 0xD0 && code <= 0xD7)) {
            inScan = false;  // markers without a length
            continue;
        }
        if (code == 0xD8 || code == 0x00) {
            error = "Corrupt JPEG data: a marker out of place";
            return false;
        }
        if (n - i < 2) {
            error = kPremature;
            return false;
        }
        const size_t length = size_t(p[i]) << 8 | p[i + 1];
        if (length < 2 || length > n - i) {
            error = length < 2 ? "Corrupt JPEG data: a segment too short" : kPremature;
            return false;
        }
        i += length;
        inScan = code == 0xDA;
    }
}

// Reads the header and, for a baseline image, walks its markers to the end;
// for a progressive or arithmetic-coded one, reads every scan's coefficients
// and writes them again as a baseline Huffman stream.
bool decode(JpegWork& w, const uint8_t* data, size_t size, int maxSide, SlideJpeg& image)
{
    // Every corrupt-data warning (a truncated file among them) is kept as a failure.
    w.src.err = UseJpegErrors(w.errors, JpegErrors::kept);
    if (setjmp(w.errors.jump)) {
        image.error = w.errors.message;
        return false;
    }
    jpeg_create_decompress(&w.src);
    w.srcCreated = true;
    w.progress.progress_monitor = countScans;
    w.src.progress = &w.progress;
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
    // The header reader stops at the start of the first scan's data.
    if (!image.rewritten)
        return walkToEndOfImage(w.src.src->next_input_byte, w.src.src->bytes_in_buffer, image.error);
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

JpegPixelSize ReadJpegPixelSize(const uint8_t* data, size_t size)
{
    if (size < 4 || data[0] != 0xFF || data[1] != 0xD8)
        return {};
    size_t at = 2;
    while (at + 4 <= size) {
        if (data[at] != 0xFF)
            return {};
        const uint8_t marker = data[at + 1];
        if (marker == 0xFF) {  // fill byte
            ++at;
            continue;
        }
        const size_t length = size_t(data[at + 2]) << 8 | data[at + 3];
        if (length < 2 || at + 2 + length > size)
            return {};
        // Every SOFn but DHT (C4), JPG (C8) and DAC (CC).
        const bool frame = marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
        if (frame) {
            if (length < 7)
                return {};
            const uint8_t* header = data + at + 4;
            return {int(header[3]) << 8 | header[4], int(header[1]) << 8 | header[2]};
        }
        if (marker == 0xDA)
            return {};
        at += 2 + length;
    }
    return {};
}
