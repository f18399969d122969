// Slide images taken from a folder of JPEG files instead of being exported
// by the presentation application: collected, checked and handed to the
// movie assembly as the working slide files Slide1.jpg .. SlideN.jpg.
#pragma once

#include <string>
#include <vector>

struct [[nodiscard]] SlideImagesResult {
    bool ok = false;
    int count = 0;
    int width = 0;  // pixels, the same for every slide
    int height = 0;
    std::string message;  // one line in English when the folder was refused
};

// The slide images of a folder, as file names in slide order: Slide1.jpg,
// Slide2.jpg, ... up to the first missing number when Slide1.jpg exists;
// otherwise every *.jpg and *.jpeg (any case, hidden files left out) in
// natural order, so "2.jpg" comes before "10.jpg".
std::vector<std::string> ListSlideImages(const std::string& folder);

// Checks every slide image of sourceFolder (a JPEG by content, complete, all
// of one pixel size) and writes them into targetFolder as Slide1.jpg ..
// SlideN.jpg: baseline images unchanged, progressive ones losslessly
// rewritten as baseline. Nothing is written unless every image passes.
SlideImagesResult CollectSlideImages(const std::string& sourceFolder,
                                     const std::string& targetFolder);
