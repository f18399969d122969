// The office's slide transitions (a type, a subtype and a direction) as the
// nearest entry effect of the presentation object model.
#pragma once

#include <cstdint>

// type and subtype are css::animations::TransitionType / TransitionSubType
// values; forward is false for a transition played backwards (an uncover
// instead of a cover, a wipe from the other side).
int32_t entryEffectOfTransition(int16_t type, int16_t subtype, bool forward);
