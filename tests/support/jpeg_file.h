// What a test needs to know about a JPEG file: the frame type from the
// markers themselves, and the pixels as libjpeg decodes them.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

struct JpegFile {
    bool decoded = false;
    int startOfFrame = -1;  // the first SOFn marker's second byte: 0xC0 baseline, 0xC2 progressive
    int width = 0;
    int height = 0;
    int components = 0;
    std::vector<uint8_t> rgb;  // decoded to RGB, rows top to bottom

    std::array<int, 3> pixel(int x, int y) const;
};

JpegFile readJpegFile(const std::string& path);
