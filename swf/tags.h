// Tag base classes, the process-wide character id counter and the movie file
// writer that frames the tags, patches the header and splices deferred blocks.
#pragma once

#include "platform/fault.h"

#include "swf/stream.h"

#include <memory>
#include <string>
#include <vector>

class SwfTag {
public:
    virtual ~SwfTag() = default;
    virtual void write(SwfOutStream& out) const = 0;
    virtual bool isShowFrame() const { return false; }
};

class SwfCharacterTag : public SwfTag {
public:
    virtual uint16_t characterId() const { return 0; }
};

class SwfShowFrameTag : public SwfTag {
public:
    void write(SwfOutStream& out) const override;
    bool isShowFrame() const override { return true; }
};

uint16_t nextCharacterId();
void resetCharacterIds();
// The value the next nextCharacterId() call builds on (the last id handed out).
uint16_t currentCharacterId();
// How many ids were handed out since the last reset, without wrapping: more
// than 65535 means ids of the movie being built collide.
uint32_t characterIdsIssued();

// One for each movie build: ids start from 1 in the movie, whatever an
// abandoned build left, and start from 1 again after it on every way out.
class CharacterIdScope {
public:
    CharacterIdScope() { resetCharacterIds(); }
    ~CharacterIdScope() { resetCharacterIds(); }
    CharacterIdScope(const CharacterIdScope&) = delete;
    CharacterIdScope& operator=(const CharacterIdScope&) = delete;
};


class SwfFileWriter {
public:
    void addTag(std::unique_ptr<SwfTag> tag);
    // The largest file the header's 32-bit length field holds.
    static constexpr uint64_t kMaxFileLength = 0xFFFFFFFFu;

    // Writes the whole movie. Width and height are in twips. Returns false
    // when the file cannot be created or a write fails, or when the movie
    // would be longer than kMaxFileLength (tooLong(); nothing is created
    // then); the id counter is only reset once the file has been built.
    // A failure is a writeFailed fault with the errno of the create, write or close.
    Result<> writeFile(const std::string& path, int width, int height, int frameRate);
    bool tooLong() const { return m_tooLong; }
    void deleteTags();

    int frameCount() const { return m_frameCount; }
    const std::vector<std::unique_ptr<SwfTag>>& tags() const { return m_tags; }

private:
    int m_frameCount = 0;
    bool m_tooLong = false;
    std::vector<std::unique_ptr<SwfTag>> m_tags;
};
