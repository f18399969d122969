// Where a finished movie file goes: into memory, or into a file.
#pragma once

#include "platform/fault.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// A run of the file's bytes, borrowed from the stream or a deferred block.
struct SwfPiece {
    const uint8_t* data;
    size_t size;
};

class SwfSink {
public:
    virtual ~SwfSink() = default;
    // Takes the whole file, its pieces in order. A failure is a writeFailed
    // fault with the errno of what failed.
    virtual Result<> take(const std::vector<SwfPiece>& pieces) = 0;
    // The file it writes, for a fault that names it; empty in memory.
    virtual std::string where() const = 0;
};

// The file's bytes kept in memory, for a movie built and checked without files.
class SwfMemorySink final : public SwfSink {
public:
    Result<> take(const std::vector<SwfPiece>& pieces) override;
    std::string where() const override { return {}; }
    const std::vector<uint8_t>& bytes() const { return m_bytes; }

private:
    std::vector<uint8_t> m_bytes;
};

// The file at `path`, created or truncated when the movie is taken (and not
// before: a movie refused before it is written leaves no file).
class SwfFileSink final : public SwfSink {
public:
    explicit SwfFileSink(std::string path) : m_path(std::move(path)) {}
    Result<> take(const std::vector<SwfPiece>& pieces) override;
    std::string where() const override { return m_path; }

private:
    std::string m_path;
};
