// Reading a deck's links and build steps through the automation objects,
// and rendering each build step's picture.
#pragma once

#include "convert/deck_interaction.h"
#include "convert/settings.h"
#include "platform/automation/powerpoint.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

struct InteractionReadFailure {
    AutoError error;
    int32_t slide = 0;      // the slide whose step would not render, or 0
    std::string imagePath;  // that step's image, when it was the rendering
};

struct [[nodiscard]] InteractionReadResult {
    DeckInteraction interaction;
    std::optional<InteractionReadFailure> failure;
};

// Slides 1..count of an opened presentation: each slide's Links (addresses
// other than http, https and mailto are left out and counted, and all of
// them without m_bWebLinks), and with m_bBuildSteps its BuildSteps, whose
// pictures renderBuildSteps made with the slide's. A server without these
// members gives a deck without links or builds.
InteractionReadResult readDeckInteraction(PptPresentation& presentation, PptSlides& slides, int32_t count,
                                          const AppSettings& settings);

// With m_bBuildSteps, the BuildSteps of slides 1..count, slide i's at i - 1,
// asked before any slide is rendered; empty without them, or from a server
// that knows no build steps.
struct [[nodiscard]] BuildStepCount {
    std::vector<int32_t> steps;
    std::optional<InteractionReadFailure> failure;
};
BuildStepCount countBuildSteps(PptSlides& slides, int32_t count, const AppSettings& settings);

// Slide `number`'s `steps` steps before its last (as countBuildSteps gave
// them), rendered with ExportBuildStep to slideStepImagePath at width x
// height: by the office that renders the slide, right after it. `rendered`
// is called after each.
std::optional<InteractionReadFailure> renderBuildSteps(PptSlide& slide, int32_t number, const AppSettings& settings,
                                                       int32_t width, int32_t height, int32_t steps,
                                                       const std::function<void()>& rendered);
