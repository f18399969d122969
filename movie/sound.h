// A sound that plays a WAV file once from the frame it is added to.
#pragma once

#include "movie/character.h"
#include "swf/sound.h"

#include <cstdio>
#include <memory>

// Never placed: its first addition defines it and starts it, every later
// addition starts it again.
class SwfSound : public SwfCharacter {
public:
    // Reads and encodes the whole WAV file at once; `wavFile` is open for
    // binary reading at the start of the WAV data and stays the caller's.
    // codeBits is the ADPCM code size (2..5). The sound takes its id from
    // the movie it is made for at once.
    SwfSound(SwfMovie& movie, std::FILE* wavFile, int codeBits);
    // The same sound again, encoded once (encodeWaveFile), under a character id of its own.
    SwfSound(SwfMovie& movie, const SwfEncodedSound& sound);

    void addToFrame(SwfFrame& frame, SwfMovie& movie) override;

private:
    std::unique_ptr<SwfDefineSoundTag> m_soundTag;  // until the first addition
};
