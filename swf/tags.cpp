/*
 * Collects a movie's tags and turns them into one byte sequence for a sink. The header needs the
 * total length, so room for it is left first, the tags and the end tag follow, and the header is
 * patched in last. Frames are counted as tags are added, and the tags stay owned here until
 * deleteTags() or the writer's end.
 */
#include "swf/tags.h"

#include <cerrno>

void SwfShowFrameTag::write(SwfOutStream& out) const
{
    out.writeTag(1, 0, nullptr);
}

void SwfFileWriter::addTag(std::unique_ptr<SwfTag> tag)
{
    if (tag->isShowFrame())
        ++m_frameCount;
    m_tags.push_back(std::move(tag));
}

static void writeHeader(SwfOutStream& out, uint32_t fileLength, int width, int height, int frameRate,
                        int frameCount)
{
    out.writeUI8('F');
    out.writeUI8('W');
    out.writeUI8('S');
    out.writeUI8(4);  // version
    out.writeUI32(fileLength);
    // 5 + 4 * 16 = 69 bits make 9 bytes, so the header is 8 + 9 + 4 = 21 bytes, the room write()
    // leaves; a change here has to change that count too.
    out.writeBits(16, 5);  // frame size RECT, fixed width 16
    out.writeBits(0, 16);
    out.writeBits(width, 16);
    out.writeBits(0, 16);
    out.writeBits(height, 16);
    out.alignToByte();
    out.writeUI8(0);  // frame rate, 8.8 fixed: fraction
    out.writeUI8(frameRate);
    out.writeUI16(frameCount);
}

Result<> SwfFileWriter::write(SwfSink& sink, int width, int height, int frameRate)
{
    m_tooLong = false;
    SwfOutStream stream;
    for (int i = 0; i < 21; ++i)
        stream.writeUI8(0);
    for (const auto& tag : m_tags)
        tag->write(stream);
    stream.writeTag(0, 0, nullptr);

    // The header's file length is 32 bits: a longer movie would be corrupt,
    // so it is refused before the file is created.
    if (stream.totalLength() > kMaxFileLength) {
        m_tooLong = true;
        return makeFault(FaultKind::movieTooLarge, sink.where(), EFBIG);
    }
    SwfOutStream header;
    writeHeader(header, uint32_t(stream.totalLength()), width, height, frameRate, m_frameCount);
    stream.overwrite(0, header.data(), header.length());
    return sink.take(stream.pieces());
}

Result<> SwfFileWriter::writeFile(const std::string& path, int width, int height, int frameRate)
{
    SwfFileSink sink(path);
    return write(sink, width, height, frameRate);
}

void SwfFileWriter::deleteTags()
{
    m_tags.clear();
}
