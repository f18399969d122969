// Reading a PNG file into 8-bit RGB pixels and writing those pixels as a
// baseline, three-component JPEG file.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

struct RgbImage {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> pixels;  // rows top to bottom, 3 bytes per pixel
};

// Transparent parts are laid on white. nullopt and error when unreadable.
std::optional<RgbImage> readPngFile(const std::string& path, std::string& error);

// Baseline (sequential) JPEG, YCbCr, three components. The file is removed
// again when it cannot be written completely.
bool writeJpegFile(const std::string& path, const RgbImage& image, int quality, std::string& error);
