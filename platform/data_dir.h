// Where the installed data files live: <dir of the executable>/../<datadir>/slidora
// (share/slidora unless the build says otherwise), so a build tree and an
// installed tree each find their own.
#pragma once

#include <string>

// Normalised, without a trailing slash; empty if the executable's location
// cannot be read.
std::string dataDirectory();

// The user's cache folder for this program: $XDG_CACHE_HOME/slidora, else
// ~/.cache/slidora; empty when neither names an absolute folder.
std::string userCacheFolder();
