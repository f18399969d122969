// Small test pictures: a baseline JPEG file of one colour, made with libjpeg.
#pragma once

#include <cstdint>
#include <vector>

// The bytes of a complete JPEG file (SOI .. EOI); empty if libjpeg fails.
std::vector<uint8_t> makeSolidJpeg(int width, int height, uint8_t red, uint8_t green, uint8_t blue,
                                   int quality = 95);
