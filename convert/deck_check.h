// The checks of a deck's file made before any office starts.
#pragma once

#include "convert/export_failure.h"

#include <optional>
#include <string>

namespace slide_export {

// Missing, empty, not a regular file, or encrypted with a password.
std::optional<Failure> checkPresentationFile(const std::string& path);

}  // namespace slide_export
