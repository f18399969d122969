// The pages for today's browsers, which play the movie in Ruffle: they carry
// Ruffle's configuration (slide 1 at once, no play button, splash or unmute
// overlay, the canvas renderer), give the player the keyboard focus on load,
// show the movie as large as the window allows, and go full screen on F.
// From their first paint they show the deck's name and how far loading has
// come; the show is a labelled region whose slide number is announced as it
// changes; by touch, a swipe or a tap on either half of the stage pages.
#pragma once

#include "convert/browser_page_show.h"
#include "convert/inline_player.h"

#include <cstdint>
#include <string>
#include <vector>

// The page beside the movie movieName (movieBytes long) that loads Ruffle
// from the player folder kRufflePageFolder next to it, for a web server.
std::string rufflePageText(const std::string& movieName, uint64_t movieBytes, const BrowserPageShow& show);

// The self-contained page: the player and the movie inside it, Ruffle's
// fetch of its WebAssembly build answered by the page itself, so that it plays
// from the file system, offline and moved alone.
std::string inlinePageText(const InlinePlayer& player, const std::vector<uint8_t>& movie,
                           const BrowserPageShow& show);
