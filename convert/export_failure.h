// Why an export or a probe failed: the fault, the message for the user and
// the automation layer's own reason, made from what the office reported.
#pragma once

#include "convert/slide_export.h"
#include "platform/automation/dispatch.h"

#include <cstdint>
#include <optional>
#include <string>

namespace slide_export {

struct Failure {
    SlideExportFault fault;
    std::string message;
    std::string detail;
};

Failure fail(SlideExportFault fault, std::string message, std::string detail = {});
Failure passwordProtected(const std::string& path, std::string detail);

// What the application was doing, for the messages of a hung or ended one:
// "... 중 응답이 없어 중단했습니다".
namespace step {
extern const std::string start;
extern const std::string open;
extern const std::string measure;
extern const std::string readShow;
std::string exportSlide(int32_t slideNumber);
}  // namespace step

// A failure while the disk of the office's temporary files is all but full.
std::optional<Failure> officeDiskFull(const AutoError& error);
// A call that failed because the application went away under it, or for a
// full disk: the fault is named, not the file.
std::optional<Failure> applicationTrouble(const std::string& doing, const AutoError& error);
Failure applicationUnavailable(const AutoError& error);
Failure automationFailed(const std::string& doing, const AutoError& error);
Failure showUnreadable(const AutoError& error);
// The slides' links and build steps could not be read.
Failure interactionUnreadable(const AutoError& error);
Failure openFailed(const std::string& path, const AutoError& error);
// imagePath: the file the slide was to be written to, when it was the writing that failed.
Failure exportFailed(int32_t slideNumber, const AutoError& error, const std::string& imagePath = {});
Failure noSlides(const std::string& path);
Failure deckChanged(const std::string& path);

}  // namespace slide_export
