/*
 * Runs libjpeg over a stream in memory and lets the caller's callbacks steer the work. decode
 * installs the error hooks and the jump target, reads the header and asks afterHeader whether to
 * stop, to go on to decodeRows or to go on to rewriteAsBaseline. A libjpeg error or one scan too
 * many jumps back into decode and comes out as a damaged verdict with a message. The Decompression
 * object in decodeJpeg's frame outlives that jump, and its destructor releases what was created.
 */
#include "platform/image/jpeg_decoder.h"

#include <csetjmp>
#include <cstdio>
#include <cstdlib>

namespace {

struct ScanLimit {
    jpeg_progress_mgr manager;  // first: libjpeg's pointer to it points to the whole
    int maxScans = 0;
};

// Called by libjpeg while it reads the scans: too many scans end the read.
void countScans(j_common_ptr cinfo)
{
    if (!cinfo->is_decompressor)
        return;
    const auto* src = reinterpret_cast<j_decompress_ptr>(cinfo);
    const int maxScans = reinterpret_cast<const ScanLimit*>(cinfo->progress)->maxScans;
    // Scans count from 1, so with a limit of 100 the work ends when scan 101 begins. failJpegWork
    // jumps away and does not return.
    if (src->input_scan_number > maxScans) {
        char message[64];
        std::snprintf(message, sizeof message, "more than %d scans", maxScans);
        failJpegWork(cinfo, message);
    }
}

// Everything the jump back may find half-done. It lives in the caller's
// frame, not in the one that calls setjmp, so its values are defined after
// the jump.
struct Decompression {
    jpeg_decompress_struct src;
    ScanLimit progress{};
    jpeg_compress_struct dst;
    JpegErrors errors;
    // The flags record which structs libjpeg has initialised; destroying one that it has not would
    // follow garbage pointers.
    bool srcCreated = false;
    bool dstCreated = false;
    unsigned char* out = nullptr;
    unsigned long outSize = 0;

    ~Decompression()
    {
        if (dstCreated)
            jpeg_destroy_compress(&dst);
        if (srcCreated)
            jpeg_destroy_decompress(&src);
        // jpeg_mem_dest allocates this with malloc and leaves freeing it to the caller.
        std::free(out);
    }
};

JpegDecoded::Verdict damagedBy(const JpegErrors& errors, JpegDecoded& result)
{
    result.error = errors.message;
    return JpegDecoded::damaged;
}

// Reads every scan's coefficients and writes them again as one baseline
// Huffman stream with optimal tables.
JpegDecoded::Verdict rewriteAsBaseline(Decompression& d, JpegDecoded& result)
{
    jvirt_barray_ptr* coefficients = jpeg_read_coefficients(&d.src);
    // All scans have been read by now, so damage is caught before anything is written.
    if (d.errors.corrupt)
        return damagedBy(d.errors, result);
    // Sharing the error manager sends compressor errors to the same setjmp and message.
    d.dst.err = &d.errors.manager;
    jpeg_create_compress(&d.dst);
    d.dstCreated = true;
    jpeg_mem_dest(&d.dst, &d.out, &d.outSize);
    jpeg_copy_critical_parameters(&d.src, &d.dst);
    // These settings must follow the parameter copy, which resets the compressor to its defaults.
    d.dst.arith_code = FALSE;
    d.dst.optimize_coding = TRUE;
    jpeg_write_coefficients(&d.dst, coefficients);
    jpeg_finish_compress(&d.dst);
    result.baseline.assign(d.out, d.out + d.outSize);
    // Comes after the compressor has finished, because the coefficient arrays live in the
    // decompressor's memory until this call.
    jpeg_finish_decompress(&d.src);
    return d.errors.corrupt ? damagedBy(d.errors, result) : JpegDecoded::done;
}

JpegDecoded::Verdict decodeRows(Decompression& d, JpegColours colours, const JpegReading& reading,
                                JpegDecoded& result)
{
    // Output settings count only if made before jpeg_start_decompress, which fixes the output size
    // and, for a palette, builds the colour map.
    if (colours == JpegColours::rgb)
        d.src.out_color_space = JCS_RGB;
    if (colours == JpegColours::palette128) {
        d.src.quantize_colors = TRUE;
        d.src.desired_number_of_colors = 128;
    }
    jpeg_start_decompress(&d.src);
    JpegRows rows;
    rows.width = int(d.src.output_width);
    rows.height = int(d.src.output_height);
    rows.channels = d.src.output_components;
    // The palette belongs to the decompressor, so beforeRows must copy what it wants to keep after
    // the decode.
    if (colours == JpegColours::palette128)
        rows.palette = d.src.colormap;
    if (reading.beforeRows && !reading.beforeRows(rows))
        return JpegDecoded::refused;
    // A single row from libjpeg's image pool, released with the decompressor even after a jump.
    // Each read overwrites it, so onRow must not hold on to the pointer.
    JSAMPARRAY buffer = (*d.src.mem->alloc_sarray)(reinterpret_cast<j_common_ptr>(&d.src), JPOOL_IMAGE,
                                                   d.src.output_width * JDIMENSION(d.src.output_components), 1);
    while (d.src.output_scanline < d.src.output_height) {
        const int row = int(d.src.output_scanline);
        jpeg_read_scanlines(&d.src, buffer, 1);
        if (reading.onRow)
            reading.onRow(row, buffer[0]);
    }
    jpeg_finish_decompress(&d.src);
    // Damage is judged only after all rows were handed out, so a receiver must be ready to discard
    // them.
    return d.errors.corrupt ? damagedBy(d.errors, result) : JpegDecoded::done;
}

JpegDecoded::Verdict decode(Decompression& d, const uint8_t* data, size_t size, const JpegReading& reading,
                            JpegDecoded& result)
{
    // The hooks and the jump target have to be in place before jpeg_create_decompress, which can
    // itself fail.
    d.src.err = useJpegErrors(d.errors, reading.warnings);
    if (setjmp(d.errors.jump))
        return damagedBy(d.errors, result);
    jpeg_create_decompress(&d.src);
    d.srcCreated = true;
    // Set after creation, because jpeg_create_decompress clears the struct and would wipe the
    // progress pointer.
    if (reading.maxScans > 0) {
        d.progress.manager.progress_monitor = countScans;
        d.progress.maxScans = reading.maxScans;
        d.src.progress = &d.progress.manager;
    }
    jpeg_mem_src(&d.src, data, static_cast<unsigned long>(size));
    if (jpeg_read_header(&d.src, TRUE) != JPEG_HEADER_OK) {
        result.error = "no image in the file";
        return JpegDecoded::damaged;
    }
    JpegHeader& header = result.header;
    header.width = int(d.src.image_width);
    header.height = int(d.src.image_height);
    header.components = d.src.num_components;
    header.grey = d.src.jpeg_color_space == JCS_GRAYSCALE;
    header.progressive = d.src.progressive_mode;
    header.arithmetic = d.src.arith_code;
    // What the header reader consumed: 5000 bytes with 4400 still unread puts the scan data at
    // 600.
    header.scanData = size - d.src.src->bytes_in_buffer;

    // Without a callback the default work applies, which stops after the header.
    const JpegWork work = reading.afterHeader ? reading.afterHeader(header) : JpegWork{};
    switch (work.kind) {
    case JpegWork::refuse:
        return JpegDecoded::refused;
    case JpegWork::header:
        return JpegDecoded::done;
    case JpegWork::pixels:
        return decodeRows(d, work.colours, reading, result);
    case JpegWork::baseline:
        return rewriteAsBaseline(d, result);
    }
    return JpegDecoded::done;
}

}  // namespace

JpegDecoded decodeJpeg(const uint8_t* data, size_t size, const JpegReading& reading)
{
    JpegDecoded result;
    Decompression decompression;
    result.verdict = decode(decompression, data, size, reading, result);
    // A warning from the last step can arrive after the stream was stored, so a failed verdict
    // drops it.
    if (result.verdict != JpegDecoded::done)
        result.baseline.clear();
    return result;
}
