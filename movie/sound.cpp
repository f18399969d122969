/*
 * Takes a character id and a finished sound tag at construction, then hands the tag to the first
 * frame the sound is added to. Each addition, the first included, appends a start tag that refers
 * to the sound by id.
 */
#include "movie/sound.h"

#include "movie/frame.h"
#include "movie/movie.h"

SwfSound::SwfSound(SwfMovie& movie, std::FILE* wavFile, int codeBits)
    : m_soundTag(std::make_unique<SwfDefineSoundTag>(movie.nextCharacterId(), wavFile, codeBits))
{
    id = m_soundTag->characterId();
}

SwfSound::SwfSound(SwfMovie& movie, const SwfEncodedSound& sound)
    : m_soundTag(std::make_unique<SwfDefineSoundTag>(movie.nextCharacterId(), sound))
{
    id = m_soundTag->characterId();
}

void SwfSound::addToFrame(SwfFrame& frame, SwfMovie&)
{
    // SyncNoMultiple: not started again while it still plays.
    const SwfSoundInfo info(1, false, false, false, false, 0, 0, 0);
    if (!defined) {
        // The format is read while m_soundTag still holds the tag; the move below leaves it null.
        const SwfSoundFormat& format = m_soundTag->format();
        // Packs the format into one byte: rate 3, size 1 and type 1 give 3 * 4 + 1 * 2 + 1 = 15.
        frame.appendTag(std::make_unique<SwfSoundStreamHeadTag>(
            uint8_t(format.soundRate * 4 + format.soundSize * 2 + format.soundType), format.soundType,
            uint16_t(format.sampleCount)));
        frame.appendTag(std::move(m_soundTag));
        defined = true;
    }
    frame.appendTag(std::make_unique<SwfStartSoundTag>(uint16_t(id), info));
}
