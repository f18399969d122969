// The HTML page that embeds a movie, written next to the movie.
#pragma once

#include "convert/settings.h"
#include "platform/fault.h"

#include <cstdint>
#include <optional>
#include <string>

constexpr const char* kRufflePageFolder = "ruffle";

// The page beside the movie: a three-character extension replaced by "htm"
// ("show.swf" gives "show.htm", "영화.플래시" gives "영화.htm"), any other
// name with ".htm" added ("movie.flash" gives "movie.flash.htm", "movie"
// gives "movie.htm"). Characters are counted in UTF-8.
std::string MakeHtmlPath(const std::string& moviePath);

// The bytes of the page at pagePath for the movie named movieName (a file
// name in the same folder) at width x height pixels; none when the page would
// replace the movie itself. The plug-in page and the Ruffle page (see
// browser_page.h); the self-contained page carries the movie and is written
// by inlinePageText.
std::optional<std::string> htmlPageText(const std::string& pagePath, const std::string& movieName, int32_t width,
                                        int32_t height, PagePlayer player = PagePlayer::plugin);
// A movie whose name ends in "htm" has the page's own path.
bool pageWouldReplaceMovie(const std::string& pagePath, const std::string& movieName);
Fault pageReplacesMovie(const std::string& pagePath);
