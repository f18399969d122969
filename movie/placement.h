// One placement of a character in a movie and the removal that ends it; the
// write pass gives both the same final depth.
#pragma once

#include "swf/display.h"

#include <cstdint>
#include <map>
#include <vector>

struct SwfPlacement {
    SwfPlaceObject2Tag* placeTag = nullptr;   // owned by a frame until written
    SwfRemoveObjectTag* removeTag = nullptr;  // owned by a frame, or none
    int32_t requestedDepth = 1;               // the sort key
};

// Every placement of a movie, grouped by character id, each list in the
// order the placements were made.
using SwfPlacementMap = std::map<int32_t, std::vector<SwfPlacement>>;
