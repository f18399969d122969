/*
 * Turns WAV samples into ADPCM data and writes the tags that define, start and describe sounds.
 * One encoded result can serve several DefineSound tags, each holding its own copy, while a
 * StartSound tag refers to a sound only by its id. Each tag fills a separate body so that its
 * length is known before the tag is written.
 */
#include "swf/sound.h"

SwfEncodedSound encodeWaveFile(std::FILE* file, int codeBits)
{
    SwfEncodedSound sound;
    std::vector<uint8_t> samples;
    // A null file never reaches the reader. On a problem the function returns before encoding, so
    // the data stays empty.
    sound.problem = file ? readWaveFile(file, sound.format, samples) : WaveProblem::missing;
    if (sound.problem != WaveProblem::none)
        return sound;
    // Packs the format into the encoder's flags: type 1, size 1 and rate 2 give 1 + 2 + 8 = 11.
    const int flags = sound.format.soundType + 2 * sound.format.soundSize + 4 * sound.format.soundRate;
    AdpcmEncoder encoder(flags, codeBits);
    encoder.encode(samples.data(), sound.format.sampleCount, sound.data);
    // Codes are narrower than a byte, so the last bits can still be waiting in the encoder until
    // this call.
    encoder.finish(sound.data);
    return sound;
}

SwfDefineSoundTag::SwfDefineSoundTag(uint16_t id, std::FILE* file, int codeBits) : m_id(id)
{
    // The tag does not keep the problem code; a caller that needs the reason has to use
    // encodeWaveFile() itself.
    SwfEncodedSound sound = encodeWaveFile(file, codeBits);
    m_format = sound.format;
    m_encodedData = std::move(sound.data);
}

SwfDefineSoundTag::SwfDefineSoundTag(uint16_t id, const SwfEncodedSound& sound)
    : m_id(id), m_format(sound.format), m_encodedData(sound.data)
{
}

void SwfDefineSoundTag::write(SwfOutStream& out) const
{
    SwfOutStream body;
    body.writeUI16(m_id);
    body.writeBits(m_format.soundFormat, 4);
    body.writeBits(m_format.soundRate, 2);
    body.writeBits(m_format.soundSize, 1);
    body.writeBits(m_format.soundType, 1);
    body.writeUI32(m_format.sampleCount);
    // The block refers to this tag's own vector, so the tag must stay alive and unchanged until
    // the movie has been written.
    body.addDeferredBlock(m_encodedData.data(), encodedLength());
    out.writeTag(14, body.totalLength(), &body);
}

SwfSoundInfo::SwfSoundInfo(uint8_t syncFlags, bool hasEnvelope, bool hasLoops, bool hasOutPoint, bool hasInPoint,
                           uint32_t inPoint, uint32_t outPoint, uint16_t loopCount)
    : syncFlags(syncFlags),
      hasEnvelope(hasEnvelope),
      hasLoops(hasLoops),
      hasOutPoint(hasOutPoint),
      hasInPoint(hasInPoint),
      inPoint(inPoint),
      outPoint(outPoint),
      loopCount(loopCount)
{
}

void SwfSoundInfo::write(SwfOutStream& out) const
{
    out.writeBits(syncFlags, 4);
    out.writeBits(hasEnvelope, 1);
    out.writeBits(hasLoops, 1);
    out.writeBits(hasOutPoint, 1);
    out.writeBits(hasInPoint, 1);
    // The optional values run in the opposite order to their flags: in point, out point, then loop
    // count.
    if (hasInPoint)
        out.writeUI32(inPoint);
    if (hasOutPoint)
        out.writeUI32(outPoint);
    if (hasLoops)
        out.writeUI16(loopCount);
}

SwfStartSoundTag::SwfStartSoundTag(uint16_t soundId, const SwfSoundInfo& soundInfo)
    : m_soundId(soundId), m_soundInfo(soundInfo)
{
}

void SwfStartSoundTag::write(SwfOutStream& out) const
{
    SwfOutStream body;
    body.writeUI16(m_soundId);
    m_soundInfo.write(body);
    out.writeTag(15, body.totalLength(), &body);
}

SwfSoundStreamHeadTag::SwfSoundStreamHeadTag(uint8_t playbackFlags, int streamType, uint16_t streamSampleCount)
    : m_playbackFlags(playbackFlags), m_streamType(streamType), m_streamSampleCount(streamSampleCount)
{
}

void SwfSoundStreamHeadTag::write(SwfOutStream& out) const
{
    SwfOutStream body;
    body.writeUI8(m_playbackFlags);
    body.writeBits(1, 4);  // stream compression: ADPCM
    body.writeBits(0, 2);  // stream rate: 5.5 kHz
    body.writeBits(1, 1);  // 16-bit stream
    body.writeBits(m_streamType, 1);
    body.writeUI16(m_streamSampleCount);
    out.writeTag(18, body.totalLength(), &body);
}
