// The slide bitmaps a movie carries, read straight from its tags: each
// DefineBitsJPEG2 body after its id and empty tables part (EOI, SOI), without
// the closing EOI, so that every one is a JPEG file of its own.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

std::vector<std::vector<uint8_t>> movieJpegs(const std::string& moviePath);
