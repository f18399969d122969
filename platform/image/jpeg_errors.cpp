/*
 * Replaces libjpeg's exit and print hooks with a stored message and a jump. The hooks find the
 * enclosing JpegErrors through the manager pointer, and failJpegWork leaves by the same jump. The
 * caller must have run setjmp on `jump` before an error can occur.
 */
#include "platform/image/jpeg_errors.h"

#include <jerror.h>

namespace {

JpegErrors& errorsOf(j_common_ptr cinfo)
{
    return *reinterpret_cast<JpegErrors*>(cinfo->err);
}

[[noreturn]] void errorExit(j_common_ptr cinfo)
{
    JpegErrors& errors = errorsOf(cinfo);
    (*cinfo->err->format_message)(cinfo, errors.message);
    std::longjmp(errors.jump, 1);
}

// Level -1 is a warning; the others are trace messages, dropped. A JFIF
// version the library does not know is no damage.
void emitMessage(j_common_ptr cinfo, int level)
{
    JpegErrors& errors = errorsOf(cinfo);
    if (level >= 0)
        return;
    if (errors.warnings == JpegErrors::fatal)
        errorExit(cinfo);
    // Only the first corrupt-data warning is kept; later ones would overwrite its message.
    if (cinfo->err->msg_code == JWRN_JFIF_MAJOR || errors.corrupt)
        return;
    errors.corrupt = true;
    (*cinfo->err->format_message)(cinfo, errors.message);
}

}  // namespace

jpeg_error_mgr* useJpegErrors(JpegErrors& errors, JpegErrors::Warnings warnings)
{
    // Must come first: it fills in the whole manager, including the two hooks replaced below.
    jpeg_std_error(&errors.manager);
    errors.manager.error_exit = errorExit;
    errors.manager.emit_message = emitMessage;
    errors.message[0] = '\0';
    errors.corrupt = false;
    errors.warnings = warnings;
    return &errors.manager;
}

void failJpegWork(j_common_ptr cinfo, const char* message)
{
    JpegErrors& errors = errorsOf(cinfo);
    std::snprintf(errors.message, sizeof errors.message, "%s", message);
    std::longjmp(errors.jump, 1);
}
