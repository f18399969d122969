// Reading the office's uncompressed bitmap of a slide into 8-bit RGB pixels
// and writing those pixels as a baseline, three-component JPEG file.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

struct RgbImage {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> pixels;  // rows top to bottom, 3 bytes per pixel
};

// Far more than any slide is rendered at.
constexpr int32_t kMaxRgbSide = 1 << 16;

// A 24-bit uncompressed BMP, rows in either order. Trusts none of the bytes:
// nullopt and error for any other layout or a file cut short.
std::optional<RgbImage> readBmpBytes(const uint8_t* data, size_t size, std::string& error);

// Baseline (sequential) JPEG, YCbCr, three components. The file is removed
// again when it cannot be written completely; systemError, when given, gets
// the errno of the failed file operation (a full disk, a missing folder).
bool writeJpegFile(const std::string& path, const RgbImage& image, int quality, std::string& error,
                   int* systemError = nullptr);
