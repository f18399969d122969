// Where a finished movie file goes: into memory, or into a file.
#pragma once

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
    // Takes the whole file, its pieces in order. Returns 0, or the errno of
    // what failed.
    virtual int take(const std::vector<SwfPiece>& pieces) = 0;
};

// The file's bytes kept in memory, for a movie built and checked without files.
class SwfMemorySink final : public SwfSink {
public:
    int take(const std::vector<SwfPiece>& pieces) override;
    const std::vector<uint8_t>& bytes() const { return m_bytes; }

private:
    std::vector<uint8_t> m_bytes;
};

// The file at `path`, created or truncated when the movie is taken (and not
// before: a movie refused before it is written leaves no file).
class SwfFileSink final : public SwfSink {
public:
    explicit SwfFileSink(std::string path) : m_path(std::move(path)) {}
    int take(const std::vector<SwfPiece>& pieces) override;

private:
    std::string m_path;
};
