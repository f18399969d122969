// Writing finished movies and copies of them without ever leaving a
// truncated file in place of a good one.
#pragma once

#include <string>

class SwfMovie;

struct FileOutcome {
    bool ok = false;
    std::string message;  // what went wrong, for the user
};

// Writes the movie to a temporary file beside `path` and renames it into
// place; on failure the old file, if any, is left as it was.
FileOutcome WriteMovieFile(SwfMovie& movie, const std::string& path);

// Copies `from` over `to` the same way.
FileOutcome CopyFileReplacing(const std::string& from, const std::string& to);

// A temporary name in the folder of `path`, created empty; "" on failure.
std::string MakeTempFileBeside(const std::string& path);
