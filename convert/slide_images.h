// Slide images taken from a folder of JPEG files instead of being exported
// by the presentation application: listed, checked and handed to the movie
// assembly as the bytes of each slide, in slide order.
#pragma once

#include "platform/fault.h"

#include <cstdint>
#include <string>
#include <vector>

// Far more than the largest JPEG of a 1638 x 1638 slide, whatever its
// quality and metadata: a longer file is refused without being read.
constexpr uint64_t kMaxSlideImageBytes = uint64_t(64) << 20;

struct [[nodiscard]] SlideImagesResult {
    bool ok = false;
    int count = 0;
    int width = 0;  // pixels, the same for every slide
    int height = 0;
    Fault fault;  // why the folder was refused
    // readSlideImages: each slide's JPEG, as it goes into the movie.
    std::vector<std::vector<uint8_t>> jpegs;
};

// The slide images of a folder, as file names in slide order: every
// SlideN.jpg by its number when Slide1.jpg exists;
// otherwise every *.jpg and *.jpeg (any case, hidden files left out) in
// natural order, so "2.jpg" comes before "10.jpg".
std::vector<std::string> listSlideImages(const std::string& folder);

// The first number missing among Slide1.jpg .. SlideN.jpg ("Slide3.jpg"
// when Slide1, Slide2 and Slide4 are there); empty when there is no gap or
// no Slide1.jpg.
std::string firstMissingSlideImage(const std::string& folder);

// Refuses a folder with a gap in its numbered slides, then checks every
// slide image of sourceFolder (no longer than kMaxSlideImageBytes, a JPEG
// by content, complete, all of one pixel size, at most kMaxJpegScans scans)
// and gives their bytes in slide order: baseline images unchanged,
// progressive ones losslessly rewritten as baseline. Each file is read once.
SlideImagesResult readSlideImages(const std::string& sourceFolder);
