// A presentation automation server of the tests' own, registered under the
// presentation ProgID for as long as it lives. It plays a presentation of a
// given slide count and size, records every call and every release as one
// line, and fails the calls it is told to fail.
#pragma once

#include "platform/automation/office_options.h"
#include "platform/automation/registry.h"

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

// One slide's show settings as the fake answers them.
struct RecordingSlideShow {
    int32_t entryEffect = 0;
    float duration = 0.75f;
    int32_t speed = 2;
    int32_t advanceOnTime = 0;  // msoTrue -1 / msoFalse 0
    float advanceTime = 0.0f;
    int32_t hidden = 0;
};

struct RecordingScript {
    int32_t slideCount = 3;
    float slideWidth = 720.0f;
    float slideHeight = 540.0f;
    // Creating the application fails with this when set.
    std::optional<AutoFault> createFault;
    // A call fails when its line (as recorded) starts with failCall and it is
    // the failOccurrence-th such call (1-based).
    std::string failCall;
    int failOccurrence = 1;
    AutoFault failFault = AutoFault::callFailed;
    int failSystemError = 0;  // the errno the failure carries (AutoError::systemError)
    // When set, Export writes a baseline JPEG of the asked size to the asked
    // file, filled with the colour this gives for the slide number (1-based),
    // so that a build can run on the images.
    std::function<std::array<uint8_t, 3>(int32_t slide)> exportColour;
    // The show settings of slide i are show[i - 1]; slides past the end have the defaults.
    std::vector<RecordingSlideShow> show;
    int32_t loopUntilStopped = 0;
    // An older application, whose transitions know their speed but no duration.
    bool noDuration = false;
    // When not empty, slide i answers BuildSteps with buildSteps[i - 1] (0
    // past the end) and ExportBuildStep as Export; otherwise it knows neither.
    std::vector<int32_t> buildSteps;
    // The answer to Presentation.LanguageTag (our server's own member);
    // none: unknown, as PowerPoint answers it.
    std::optional<std::string> languageTag;
};

class RecordingServer {
public:
    explicit RecordingServer(RecordingScript script = {});
    ~RecordingServer();
    RecordingServer(const RecordingServer&) = delete;
    RecordingServer& operator=(const RecordingServer&) = delete;

    // One line per event, e.g. "Presentations 2004 method (\"/d/a.ppt\", 0, 0, 0)",
    // "Slide#2 2025 method (...)", "release Slide#2", "create Application".
    const std::vector<std::string>& log() const { return m_state->log; }
    // Objects created and not yet released.
    int liveObjects() const { return m_state->live; }
    // The office options each Application was created with, in order.
    const std::vector<OfficeOptions>& createdWith() const { return m_state->createdWith; }

    struct State {
        RecordingScript script;
        std::vector<std::string> log;
        std::vector<OfficeOptions> createdWith;
        int live = 0;
        int matches = 0;
    };

private:
    std::shared_ptr<State> m_state;
    AutoServerFactory m_previous;
};
