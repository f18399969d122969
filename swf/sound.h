// The sound tags: DefineSound (14) with the ADPCM data of a WAV file,
// StartSound (15) with its sound-info record, and SoundStreamHead (18).
#pragma once

#include "swf/adpcm.h"
#include "swf/tags.h"
#include "swf/wave_file.h"

#include <cstdint>
#include <cstdio>
#include <vector>

// A WAV file's samples read and encoded once, for every sound that plays it.
struct SwfEncodedSound {
    SwfSoundFormat format;
    std::vector<uint8_t> data;
    WaveProblem problem = WaveProblem::none;  // why there are no samples: the sound is silent
};
// As SwfDefineSoundTag's file constructor reads and encodes them; no file is
// WaveProblem::missing.
SwfEncodedSound encodeWaveFile(std::FILE* file, int codeBits);

class SwfDefineSoundTag : public SwfCharacterTag {
public:
    // A copy of an encoded sound, under character id `id`.
    SwfDefineSoundTag(uint16_t id, const SwfEncodedSound& sound);
    // Reads the WAV file (when given; the caller keeps and closes it) and encodes its samples with codeBits-bit codes. An
    // unreadable file gives a tag with no data and a sample count of 0, which
    // is written all the same.
    SwfDefineSoundTag(uint16_t id, std::FILE* file, int codeBits);

    void write(SwfOutStream& out) const override;
    uint16_t characterId() const override { return m_id; }

    const SwfSoundFormat& format() const { return m_format; }
    const std::vector<uint8_t>& encodedData() const { return m_encodedData; }
    uint32_t encodedLength() const { return uint32_t(m_encodedData.size()); }

private:
    uint16_t m_id;
    SwfSoundFormat m_format;
    std::vector<uint8_t> m_encodedData;  // written as a deferred block
};

struct SwfSoundInfo {
    SwfSoundInfo(uint8_t syncFlags, bool hasEnvelope, bool hasLoops, bool hasOutPoint, bool hasInPoint,
                 uint32_t inPoint, uint32_t outPoint, uint16_t loopCount);
    void write(SwfOutStream& out) const;

    uint8_t syncFlags;  // reserved, reserved, SyncStop, SyncNoMultiple
    bool hasEnvelope, hasLoops, hasOutPoint, hasInPoint;
    uint32_t inPoint, outPoint;
    uint16_t loopCount;
};

class SwfStartSoundTag : public SwfTag {
public:
    SwfStartSoundTag(uint16_t soundId, const SwfSoundInfo& soundInfo);
    void write(SwfOutStream& out) const override;

    uint16_t soundId() const { return m_soundId; }
    const SwfSoundInfo& soundInfo() const { return m_soundInfo; }

private:
    uint16_t m_soundId;
    SwfSoundInfo m_soundInfo;
};

// Has no character id of its own; characterId() stays the base's 0.
class SwfSoundStreamHeadTag : public SwfTag {
public:
    // playbackFlags: rate code << 2 | size << 1 | type, the byte written first.
    SwfSoundStreamHeadTag(uint8_t playbackFlags, int streamType, uint16_t streamSampleCount);
    void write(SwfOutStream& out) const override;

    uint8_t playbackFlags() const { return m_playbackFlags; }
    int streamType() const { return m_streamType; }
    uint16_t streamSampleCount() const { return m_streamSampleCount; }

private:
    uint8_t m_playbackFlags;
    int m_streamType;
    uint16_t m_streamSampleCount;
};
