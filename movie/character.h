// The base of everything a frame can show or start: images, shapes, outlines,
// buttons, sounds.
#pragma once

#include "swf/stream.h"

#include <cstdint>
#include <optional>

class SwfFrame;
class SwfMovie;

// Characters belong to the caller. The model refers to them by id only, so a
// character may be destroyed after its last add or remove (a button's states
// must live until the button's first addition).
class SwfCharacter {
public:
    virtual ~SwfCharacter() = default;

    // Defines the character on first use (its definition tags go into this
    // frame), then places it unless `defineOnly` is set.
    virtual void addToFrame(SwfFrame& frame, SwfMovie& movie) = 0;
    // Ends the character's latest placement.
    virtual void removeFromFrame(SwfFrame& frame, SwfMovie& movie);
    virtual bool hasMatrix() const { return false; }
    virtual std::optional<SwfMatrix> makeMatrix() const { return std::nullopt; }
    virtual bool hasColorTransform() const { return false; }
    virtual std::optional<SwfCxformWithAlpha> makeColorTransform() const { return std::nullopt; }

    // A PlaceObject2 with the matrix and colour transform of this moment,
    // recorded in the movie for depth numbering.
    void placeInFrame(SwfFrame& frame, SwfMovie& movie);

    uint16_t clipDepth = 0;
    uint16_t hasClipDepth = 0;  // used as a flag
    uint16_t depth = 1;         // requested stacking layer; only a sort key
    bool defined = false;
    bool defineOnly = false;
    int32_t id = -1;  // the defining tag's id once defined
};
