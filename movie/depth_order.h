// The stacking order of all placements of a movie, from which their depths
// are numbered.
#pragma once

#include "movie/placement.h"

#include <vector>

// Moves every record out of `placements` (the keys stay, with empty lists)
// and returns them bottom to top: each character's list, in ascending id, is
// merged into the sequence so far (a record goes in front of the first later
// record with a greater requested depth), then the whole sequence is sorted
// by requested depth, stably. In O(n log n) for n records.
std::vector<SwfPlacement> collectInDepthOrder(SwfPlacementMap& placements);
