/*
 * Writes the display-list tags that place and remove characters, and the tag that embeds a JPEG.
 * Each write() fills a separate body stream first, because writeTag() needs the body's total
 * length before the body can go out. The constructors only store values, so nothing is checked or
 * encoded until write() runs.
 */
#include "swf/display.h"

namespace {
constexpr int kRemoveObject = 5;
constexpr int kDefineBitsJpeg2 = 21;
constexpr int kPlaceObject2 = 26;
}  // namespace

SwfPlaceObject2Tag::SwfPlaceObject2Tag(bool hasClipDepth, bool hasRatio, bool hasCharacter, bool move,
                                       uint16_t depth, uint16_t characterId, std::optional<SwfMatrix> matrix,
                                       std::optional<SwfCxformWithAlpha> cxform, uint16_t ratio,
                                       std::optional<std::string> name, uint16_t clipDepth)
    : m_hasClipDepth(hasClipDepth),
      m_hasRatio(hasRatio),
      m_hasCharacter(hasCharacter),
      m_move(move),
      m_depth(depth),
      m_characterId(characterId),
      m_matrix(std::move(matrix)),
      m_cxform(std::move(cxform)),
      m_ratio(ratio),
      m_name(std::move(name)),
      m_clipDepth(clipDepth)
{
}

// The flag byte tells a reader which fields follow, so each field below must be tested with the
// same condition as its flag. Matrix, colour transform and name count as present when their
// optional holds a value; a ratio passed with hasRatio false is silently left out.
void SwfPlaceObject2Tag::write(SwfOutStream& out) const
{
    SwfOutStream body;
    body.writeBits(0, 1);  // no clip actions
    body.writeBits(m_hasClipDepth, 1);
    body.writeBits(m_name.has_value(), 1);
    body.writeBits(m_hasRatio, 1);
    body.writeBits(m_cxform.has_value(), 1);
    body.writeBits(m_matrix.has_value(), 1);
    body.writeBits(m_hasCharacter, 1);
    body.writeBits(m_move, 1);
    body.writeUI16(m_depth);
    if (m_hasCharacter)
        body.writeUI16(m_characterId);
    if (m_matrix)
        m_matrix->write(body);
    if (m_cxform)
        m_cxform->write(body);
    if (m_hasRatio)
        body.writeUI16(m_ratio);
    if (m_name)
        writeString(body, *m_name, true);
    // The clip depth has the second flag but the last value: fields follow the format's fixed
    // order, not the flag order.
    if (m_hasClipDepth)
        body.writeUI16(m_clipDepth);
    out.writeTag(kPlaceObject2, body.totalLength(), &body);
}

SwfRemoveObjectTag::SwfRemoveObjectTag(uint16_t characterId, uint16_t depth)
    : m_characterId(characterId), m_depth(depth)
{
}

void SwfRemoveObjectTag::write(SwfOutStream& out) const
{
    SwfOutStream body;
    body.writeUI16(m_characterId);
    body.writeUI16(m_depth);
    out.writeTag(kRemoveObject, body.totalLength(), &body);
}

SwfDefineBitsJpeg2Tag::SwfDefineBitsJpeg2Tag(uint16_t id, const uint8_t* jpegData, uint32_t jpegLength)
    : m_id(id), m_jpegData(jpegData), m_jpegLength(jpegLength)
{
}

// The body is the JPEG plus 8 bytes: 2 for the id, 4 ahead of the file and 2 after it.
void SwfDefineBitsJpeg2Tag::write(SwfOutStream& out) const
{
    SwfOutStream body;
    body.writeUI16(m_id);
    // An empty encoding-tables part (EOI, SOI) ahead of the whole JPEG file.
    body.writeUI8(0xFF);
    body.writeUI8(0xD9);
    body.writeUI8(0xFF);
    body.writeUI8(0xD8);
    body.addDeferredBlock(m_jpegData, m_jpegLength);
    body.writeUI8(0xFF);  // closing EOI
    body.writeUI8(0xD9);
    out.writeTag(kDefineBitsJpeg2, body.totalLength(), &body);
}
