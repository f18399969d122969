// libjpeg's standard error manager made to report instead of exiting: an
// error keeps its message and jumps back to the setjmp of the code that
// started the work. Nothing is ever printed.
#pragma once

#include <csetjmp>
#include <cstdio>
// jpeglib.h needs FILE and size_t declared first.
#include <jpeglib.h>

struct JpegErrors {
    // A warning most often means damaged data: a file that ends early is
    // filled up with grey.
    enum Warnings {
        kept,   // the first corrupt-data warning sets `corrupt` and `message`; the work goes on
        fatal,  // every warning ends the work as an error does
    };

    jpeg_error_mgr manager;  // first: libjpeg's pointer to it points to the whole
    std::jmp_buf jump;       // set by the caller before the first library call
    char message[JMSG_LENGTH_MAX] = "";
    bool corrupt = false;
    Warnings warnings = kept;
};

// Sets `errors` up and gives the manager to put into `err` of a compressor or
// decompressor.
jpeg_error_mgr* useJpegErrors(JpegErrors& errors, JpegErrors::Warnings warnings);

// Ends the work from a hook of the caller's own (a progress monitor), with
// this message.
[[noreturn]] void failJpegWork(j_common_ptr cinfo, const char* message);
