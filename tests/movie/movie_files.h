// Helpers for the movie tests: a folder for the written files, and the tags
// of a written file split by their headers.
#pragma once

#include "movie/movie.h"
#include "swf/tags.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

using Bytes = std::vector<uint8_t>;

inline Bytes readAll(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), {});
}

struct FileTag {
    int code;
    Bytes body;
};

// The tags after the 21-byte header, End tag included; framing only.
inline std::vector<FileTag> fileTags(const Bytes& file)
{
    std::vector<FileTag> tags;
    size_t at = 21;
    while (at + 2 <= file.size()) {
        const unsigned word = file[at] | file[at + 1] << 8;
        at += 2;
        size_t length = word & 0x3F;
        if (length == 0x3F) {
            length = file[at] | file[at + 1] << 8 | file[at + 2] << 16 | uint32_t(file[at + 3]) << 24;
            at += 4;
        }
        tags.push_back({int(word >> 6), Bytes(file.begin() + at, file.begin() + at + length)});
        at += length;
    }
    return tags;
}

inline std::vector<int> codesOf(const std::vector<FileTag>& tags)
{
    std::vector<int> codes;
    for (const FileTag& tag : tags)
        codes.push_back(tag.code);
    return codes;
}

// A PCM WAV file: 22050 Hz, 16-bit, mono, ten samples.
inline std::string writeWave(const std::string& path)
{
    const Bytes wave = {'R',  'I',  'F', 'F', 56,   0,    0,  0, 'W', 'A', 'V', 'E',  //
                        'f',  'm',  't', ' ', 16,   0,    0,  0, 1,   0,   1,   0,    //
                        0x22, 0x56, 0,   0,   0x44, 0xAC, 0,  0, 2,   0,   16,  0,    //
                        'd',  'a',  't', 'a', 20,   0,    0,  0,                      //
                        0,    0,    100, 0,   200,  0,    44, 1, 144, 1,   244, 1,   144, 1, 44, 1, 200, 0, 100, 0};
    if (std::FILE* f = std::fopen(path.c_str(), "wb")) {
        std::fwrite(wave.data(), 1, wave.size(), f);
        std::fclose(f);
    }
    return path;
}

namespace tag {
constexpr int end = 0, showFrame = 1, removeObject = 5, doAction = 12, defineSound = 14, startSound = 15,
              soundStreamHead = 18, defineBitsJpeg2 = 21, placeObject2 = 26, defineShape3 = 32, defineButton2 = 34;
}

class MovieTest : public ::testing::Test {
protected:
    // Writes the movie and returns the file's bytes.
    Bytes write(SwfMovie& movie, const std::string& name = "movie.swf")
    {
        path = dir.file(name);
        EXPECT_TRUE(movie.writeFile(path).ok());
        return readAll(path);
    }

    TempDir dir;
    std::string path;
};
