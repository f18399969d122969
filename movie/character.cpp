/*
 * Appends the tags that show or remove a character and reports each to the movie, which later
 * renumbers their depths. The depth written here is therefore provisional, and the id must have
 * been set by the character's definition before either method runs.
 */
#include "movie/character.h"

#include "movie/frame.h"
#include "movie/movie.h"
#include "swf/display.h"

#include <memory>

void SwfCharacter::placeInFrame(SwfFrame& frame, SwfMovie& movie)
{
    std::optional<SwfMatrix> matrix;
    if (hasMatrix())
        matrix = makeMatrix();
    std::optional<SwfCxformWithAlpha> cxform;
    if (hasColorTransform())
        cxform = makeColorTransform();

    auto tag = std::make_unique<SwfPlaceObject2Tag>(hasClipDepth != 0, false, true, false, depth, uint16_t(id),
                                                    matrix, cxform, 0, std::nullopt, clipDepth);
    // The reference is taken before the move empties the pointer; the tag itself stays at its
    // address.
    SwfPlaceObject2Tag& placed = *tag;
    frame.appendTag(std::move(tag));
    movie.addPlacement(id, placed, depth);
}

void SwfCharacter::removeFromFrame(SwfFrame& frame, SwfMovie& movie)
{
    auto tag = std::make_unique<SwfRemoveObjectTag>(uint16_t(id), depth);
    SwfRemoveObjectTag& removal = *tag;
    frame.appendTag(std::move(tag));
    movie.endPlacement(id, removal);
}
