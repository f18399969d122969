// Writing finished movies and copies of them without ever leaving a
// truncated file in place of a good one.
#pragma once

#include "convert/staged_file.h"

#include <string>

class SwfMovie;

// Writes the movie into the staged file (not yet committed).
Result<> writeStagedMovie(SwfMovie& movie, StagedFile& file);

// Writes the movie to a temporary file beside `path` and renames it into
// place; on failure the old file, if any, is left as it was.
Result<> writeMovieFile(SwfMovie& movie, const std::string& path);

// Copies `from` over `to` the same way.
Result<> copyFileReplacing(const std::string& from, const std::string& to);
