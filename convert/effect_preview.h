// The two small movies of the transition settings page: the still picture of
// the first sample slide, and the chosen transition played in a loop.
#pragma once

#include "convert/movie_file.h"
#include "convert/settings.h"

#include <string>

// What shows the preview movie: the transition page re-creates its player
// control with the new movie once the file is written.
class EffectPlayerHost {
public:
    virtual ~EffectPlayerHost() = default;
    virtual void recreatePlayer(const std::string& moviePath) = 0;
};

// Writes "/ImageTemp/DefaultEffect.swf" from "/ImageTemp/a.jpg".
Result<> BuildDefaultEffectMovie(const AppSettings& settings);

// Writes "/ImageTemp/Effect.swf": effect `effect` (1..6) from a.jpg to b.jpg
// in `steps` steps, then hands it to the host (if any).
Result<> BuildEffectPreview(const AppSettings& settings, int effect, int steps, EffectPlayerHost* host);
