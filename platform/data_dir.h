// Where the installed data files live: <dir of the executable>/../<datadir>/slidora
// (share/slidora unless the build says otherwise), so a build tree and an
// installed tree each find their own.
#pragma once

#include <string>

// Normalised, without a trailing slash; empty if the executable's location
// cannot be read.
std::string DataDirectory();
