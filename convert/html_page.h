// The HTML page that embeds a movie, written next to the movie.
#pragma once

#include <cstdint>
#include <string>

// The movie path with its last three characters replaced by "htm"
// ("show.swf" gives "show.htm", "movie.flash" gives "movie.flhtm").
// Characters are counted in UTF-8, so a Korean name is not cut mid-letter.
std::string MakeHtmlPath(const std::string& moviePath);

// Writes the page at pagePath for the movie named movieName (a file name in
// the same folder) at width x height pixels, and asks the desktop to open it
// when openAfterwards is set. The page replaces an older one only once it is
// complete. False when the page could not be written, or when it would
// replace the movie itself.
bool WriteHtmlPage(const std::string& pagePath, const std::string& movieName,
                   bool openAfterwards, int32_t width, int32_t height);
