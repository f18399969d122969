// ZIP packages written by the tests: decks as the office reads them (.odp,
// .pptx), with parts stored or deflated, a part's text given whole or made
// piece by piece, so that a part can expand to gigabytes from a few bytes
// on disk.
#pragma once

#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

class ZipFile {
public:
    explicit ZipFile(const std::string& path);
    // Writes the central directory; check ok() before.
    ~ZipFile();
    ZipFile(const ZipFile&) = delete;
    ZipFile& operator=(const ZipFile&) = delete;

    void stored(const std::string& name, const std::string& data);
    void deflated(const std::string& name, const std::string& data);
    // A deflated part made of what `next` gives until it gives an empty piece.
    void deflated(const std::string& name, const std::function<std::string()>& next);
    // Writes the central directory and closes the file.
    bool finish();
    bool ok() const { return m_file && !m_failed; }

private:
    struct Entry {
        std::string name;
        uint16_t method;
        uint32_t crc, compressed, size, offset;
    };
    void write(const std::string& bytes);
    void header(const Entry& entry);
    std::FILE* m_file = nullptr;
    bool m_failed = false;
    uint32_t m_offset = 0;
    std::vector<Entry> m_entries;
};

// An .odp of `pages` pages of `shapesPerPage` small rectangles each: about
// 7 KB of an office's memory a shape, from a file of a few hundred KB.
bool writeShapeDeck(const std::string& path, int pages, int shapesPerPage);
