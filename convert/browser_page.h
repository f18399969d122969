// The pages for today's browsers, which play the movie in Ruffle: they carry
// Ruffle's configuration (slide 1 at once, no play button, splash or unmute
// overlay, the canvas renderer), give the player the keyboard focus on load,
// show the movie as large as the window allows, and go full screen on F.
#pragma once

#include "convert/inline_player.h"

#include <cstdint>
#include <string>
#include <vector>

// The page beside the movie movieName that loads Ruffle from the player
// folder kRufflePageFolder next to it, for a web server.
std::string RufflePageText(const std::string& movieName, int32_t width, int32_t height);

// The self-contained page: the player and the movie inside it, Ruffle's
// fetch of its WebAssembly build answered by the page itself, so that it plays
// from the file system, offline and moved alone.
std::string InlinePageText(const InlinePlayer& player, const std::vector<uint8_t>& movie,
                           int32_t width, int32_t height);
