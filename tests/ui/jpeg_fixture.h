// Test pictures written with libjpeg: baseline, greyscale or RGB.
#pragma once

#include <QImage>

#include <string>

// Greyscale images are written with one component, all others as RGB.
bool WriteJpeg(const QImage& picture, const std::string& path, int quality = 95);

// The first `bytes` bytes of a file, written to another path.
bool WriteTruncatedCopy(const std::string& from, const std::string& to, size_t bytes);
