// Diagnostic hook of the encoder and the movie model: printf-style, discards
// everything. Kept so that the diagnostic texts stay in place in the code;
// what the user must hear of travels in return values (readWaveFile's
// WaveProblem).
#pragma once

#if defined(__GNUC__)
__attribute__((format(printf, 1, 2)))
#endif
inline void SwfTrace(const char*, ...)
{
}
