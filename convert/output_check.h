// Outputs checked before anything is written, by both programs alike: a
// movie or page that would replace the presentation or one of the slide
// images, or anything that is not a file, is refused.
#pragma once

#include "platform/fault.h"

#include <optional>
#include <string>
#include <vector>

// The fault when `output` is one of `inputs`: the same file (device and
// inode, through links), or for an output that does not exist yet the same
// path once both are made absolute and normal.
std::optional<Fault> outputReplacesInput(const std::string& output, const std::vector<std::string>& inputs);

// Why the movie at `moviePath` and, when `writesPage`, its page beside it
// may not be written: an existing folder, device, FIFO or socket there, a
// link to nothing (see outputFileProblem), or one of `inputs`.
std::optional<Fault> outputsProblem(const std::string& moviePath, bool writesPage,
                                    const std::vector<std::string>& inputs);
