// Why an export or a probe failed: the fault and its data (with the
// automation layer's own reason), made from what the office reported.
#pragma once

#include "convert/slide_export.h"
#include "platform/automation/dispatch.h"
#include "platform/fault.h"

#include <cstdint>
#include <optional>
#include <string>

namespace slide_export {

struct Failure {
    Fault problem;
};

// What the application was doing, told with a hung or ended one.
struct Doing {
    OfficeStep step = OfficeStep::none;
    int32_t slide = 0;
};

Failure fail(FaultKind kind, std::string path = {}, std::string detail = {});
Failure fail(FaultKind kind, Doing doing, std::string path, std::string detail);
Failure passwordProtected(const std::string& path, std::string detail);

namespace step {
inline constexpr Doing start{OfficeStep::starting};
inline constexpr Doing open{OfficeStep::opening};
inline constexpr Doing measure{OfficeStep::measuring};
inline constexpr Doing readShow{OfficeStep::readingShow};
inline constexpr Doing readContent{OfficeStep::readingContent};
inline constexpr Doing readInteraction{OfficeStep::readingInteraction};
inline Doing exportSlide(int32_t slideNumber)
{
    return {OfficeStep::exporting, slideNumber};
}
}  // namespace step

// A failure while the disk of the office's temporary files is all but full.
std::optional<Failure> officeDiskFull(Doing doing, const AutoError& error);
// A call that failed because the application went away under it, or for a
// full disk: the fault is named, not the file.
std::optional<Failure> applicationTrouble(Doing doing, const AutoError& error);
Failure applicationUnavailable(const AutoError& error);
Failure automationFailed(Doing doing, const AutoError& error);
Failure showUnreadable(const AutoError& error);
// The slides' links and build steps could not be read.
Failure interactionUnreadable(const AutoError& error);
Failure openFailed(const std::string& path, const AutoError& error);
// imagePath: the file the slide was to be written to, when it was the writing that failed.
Failure exportFailed(int32_t slideNumber, const AutoError& error, const std::string& imagePath = {});
Failure noSlides(const std::string& path);
Failure deckChanged(const std::string& path);

}  // namespace slide_export
