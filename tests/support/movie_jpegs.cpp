/*
 * Walks the tags of a SWF movie in file order and copies out the JPEG data of its bitmaps; the
 * tags are read as they lie in the file, so the movie must be stored uncompressed.
 */
#include "tests/support/movie_jpegs.h"

#include <cstddef>
#include <fstream>
#include <iterator>

std::vector<std::vector<uint8_t>> movieJpegs(const std::string& moviePath)
{
    std::ifstream in(moviePath, std::ios::binary);
    const std::vector<uint8_t> b((std::istreambuf_iterator<char>(in)), {});
    std::vector<std::vector<uint8_t>> jpegs;
    if (b.size() < 21)
        return jpegs;
    // The top five bits of b[8] give the width of the four rectangle fields. For 15 that is 5 + 4
    // * 15 = 65 bits, so 9 bytes, and the first tag starts at 8 + 9 + 4 = 21.
    const size_t rectBytes = (5 + 4 * (b[8] >> 3) + 7) / 8;
    for (size_t pos = 8 + rectBytes + 4; pos + 2 <= b.size();) {
        const unsigned codeAndLength = b[pos] | b[pos + 1] << 8;
        pos += 2;
        // The low six bits hold the length; 63 means that the real one follows in four bytes.
        size_t length = codeAndLength & 63;
        if (length == 63 && pos + 4 <= b.size()) {
            length = b[pos] | b[pos + 1] << 8 | b[pos + 2] << 16 | size_t(b[pos + 3]) << 24;
            pos += 4;
        }
        // Two bytes of id and four of tables are skipped and the last two dropped, so a body needs
        // more than 8 bytes to leave anything.
        if ((codeAndLength >> 6) == 21 && length > 8 && pos + length <= b.size())
            jpegs.emplace_back(b.begin() + ptrdiff_t(pos + 6), b.begin() + ptrdiff_t(pos + length - 2));
        if ((codeAndLength >> 6) == 0)
            break;
        pos += length;
    }
    return jpegs;
}
