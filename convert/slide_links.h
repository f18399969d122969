// The links of a resting frame: an invisible button over each link's box
// that opens its web address in a new window (never the show's own) or goes
// to the resting frame of the slide it names.
#pragma once

#include "convert/deck_interaction.h"
#include "convert/settings.h"
#include "convert/show_plan.h"

#include <optional>

class SwfMovie;

// The resting frame a slide link of plan entry k leads to; none when the
// slide is not shown (left out as hidden) or the show has no such slide.
std::optional<int64_t> slideLinkFrame(const ShowPlan& plan, size_t k, const SlideLink& link);

// Places the buttons of the links of plan entry k in its resting frame and
// removes them when its rest ends. Paging lies above them with arrows (so
// that a link under an arrow does not take its click) and below them
// without (the stage halves would take every click on a link).
void addSlideLinks(SwfMovie& movie, const ShowPlan& plan, size_t k, const SlideInteraction& links,
                   const AppSettings& settings);
