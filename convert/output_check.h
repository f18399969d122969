// Outputs checked against the inputs of the same conversion: a movie or page
// that would replace the presentation or one of the slide images is refused
// before anything is written.
#pragma once

#include <optional>
#include <string>
#include <vector>

// The message when `output` is one of `inputs`: the same file (device and
// inode, through links), or for an output that does not exist yet the same
// path once both are made absolute and normal.
std::optional<std::string> OutputReplacesInput(const std::string& output, const std::vector<std::string>& inputs);
