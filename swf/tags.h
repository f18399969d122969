// Tag base classes and the movie file writer that frames the tags, patches
// the header and splices deferred blocks. Character ids are the caller's:
// each movie numbers its own characters from 1.
#pragma once

#include "platform/fault.h"
#include "swf/sink.h"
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

class SwfFileWriter {
public:
    void addTag(std::unique_ptr<SwfTag> tag);
    // The largest file the header's 32-bit length field holds.
    static constexpr uint64_t kMaxFileLength = 0xFFFFFFFFu;

    // Builds the whole movie and hands it to the sink. Width and height are
    // in twips. Fails when the sink fails (a writeFailed fault with the errno
    // of the create, write or close), or when the movie would be longer than
    // kMaxFileLength (movieTooLarge, tooLong(); the sink is not asked then).
    Result<> write(SwfSink& sink, int width, int height, int frameRate);
    // The same into the file at `path` (SwfFileSink).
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
