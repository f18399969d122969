// Display-list tags (PlaceObject2, RemoveObject) and the JPEG bitmap tag
// DefineBitsJPEG2.
#pragma once

#include "swf/stream.h"
#include "swf/tags.h"

#include <optional>
#include <string>

class SwfPlaceObject2Tag : public SwfTag {
public:
    SwfPlaceObject2Tag(bool hasClipDepth, bool hasRatio, bool hasCharacter, bool move, uint16_t depth,
                       uint16_t characterId, std::optional<SwfMatrix> matrix,
                       std::optional<SwfCxformWithAlpha> cxform, uint16_t ratio, std::optional<std::string> name,
                       uint16_t clipDepth);
    void write(SwfOutStream& out) const override;

    // The movie model sets the final depth before the file is written.
    uint16_t depth() const { return m_depth; }
    void setDepth(uint16_t depth) { m_depth = depth; }

    uint16_t characterId() const { return m_characterId; }
    bool hasClipDepth() const { return m_hasClipDepth; }
    uint16_t clipDepth() const { return m_clipDepth; }
    void setClipDepth(uint16_t clipDepth) { m_clipDepth = clipDepth; }
    const std::optional<SwfMatrix>& matrix() const { return m_matrix; }
    const std::optional<SwfCxformWithAlpha>& cxform() const { return m_cxform; }

private:
    bool m_hasClipDepth, m_hasRatio, m_hasCharacter, m_move;
    uint16_t m_depth;
    uint16_t m_characterId;
    std::optional<SwfMatrix> m_matrix;
    std::optional<SwfCxformWithAlpha> m_cxform;
    uint16_t m_ratio;
    std::optional<std::string> m_name;
    uint16_t m_clipDepth;
};

class SwfRemoveObjectTag : public SwfTag {
public:
    SwfRemoveObjectTag(uint16_t characterId, uint16_t depth);
    void write(SwfOutStream& out) const override;

    uint16_t depth() const { return m_depth; }
    void setDepth(uint16_t depth) { m_depth = depth; }
    uint16_t characterId() const { return m_characterId; }

private:
    uint16_t m_characterId;
    uint16_t m_depth;
};

// The bytes of a whole JPEG file, referenced, never copied: the owner keeps
// them alive and unchanged until the movie file has been written.
class SwfDefineBitsJpeg2Tag : public SwfCharacterTag {
public:
    SwfDefineBitsJpeg2Tag(uint16_t id, const uint8_t* jpegData, uint32_t jpegLength);
    void write(SwfOutStream& out) const override;
    uint16_t characterId() const override { return m_id; }

    const uint8_t* jpegData() const { return m_jpegData; }
    uint32_t jpegLength() const { return m_jpegLength; }

private:
    uint16_t m_id;
    const uint8_t* m_jpegData;
    uint32_t m_jpegLength;
};
