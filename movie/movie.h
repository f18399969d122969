// A movie under construction: its timeline of frames, created on demand, and
// the placements from which the write pass numbers the display depths.
#pragma once

#include "movie/frame.h"
#include "movie/placement.h"

#include "platform/fault.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class SwfMovie {
public:
    // Depths are 16 bits wide: depths 0 to 65535.
    static constexpr size_t kMaxPlacements = 65536;

    SwfMovie() = default;
    SwfMovie(const SwfMovie&) = delete;
    SwfMovie& operator=(const SwfMovie&) = delete;

    // The frame with 0-based `index` (index >= 0), created if needed together
    // with spare frames after it. Valid until writeFile or destruction.
    SwfFrame& getFrame(int index);

    // Numbers the depths, writes every frame then tears the movie down: it is
    // left without frames, whatever the result. Characters keep their ids.
    // A refused movie (too many placements) writes nothing, not even an empty
    // file. Faults: tooManyPlacements, movieTooLarge (longer than the
    // header's 32-bit length; nothing written), writeFailed with its errno.
    Result<> write(SwfSink& sink);
    // The same into the file at `path` (SwfFileSink).
    Result<> writeFile(const std::string& path);

    int frameCount() const { return m_frameCount; }

    // The id of a new character of this movie: 1 for the first, and 1 again
    // after writeFile. Ids past 65535 wrap and collide: charactersIssued()
    // tells how many were handed out, without wrapping.
    uint16_t nextCharacterId();
    uint32_t charactersIssued() const { return m_charactersIssued; }

    // Used by the characters' frame operations.
    void addPlacement(int32_t characterId, SwfPlaceObject2Tag& placeTag, int32_t requestedDepth);
    // Attaches the removal to the character's latest placement, if it has any.
    void endPlacement(int32_t characterId, SwfRemoveObjectTag& removeTag);
    // Drops every placement record that refers to one of these tags.
    void forgetTags(const std::vector<std::unique_ptr<SwfTag>>& tags);

    int frameRate = 12;
    int width = 11000;  // twips
    int height = 8000;  // twips

private:
    void tearDown();

    std::vector<std::unique_ptr<SwfFrame>> m_frames;
    int m_frameCount = 0;
    SwfPlacementMap m_placements;
    uint32_t m_charactersIssued = 0;
};
