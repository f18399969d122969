// Diagnostic hook of the encoder and the movie model: printf-style, discards
// everything. Kept so that the diagnostic texts stay in place in the code.
#pragma once

#if defined(__GNUC__)
__attribute__((format(printf, 1, 2)))
#endif
inline void SwfTrace(const char*, ...)
{
}
