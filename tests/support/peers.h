// The independent checks of what we write: the SWF checker in tests/peers/
// (npm swf-parser and avm1-parser) judges a movie file and can hand back its
// parsed form.
#pragma once

#include <nlohmann/json.hpp>
#include <cstdint>
#include <string>
#include <vector>

struct SwfCheck {
    bool valid = false;    // the checker accepted the file
    bool ran = false;      // the checker ran and came to a verdict
    std::string message;   // the checker's reason when it refused the file
    nlohmann::json movie;  // the parsed movie when valid
};

SwfCheck checkSwf(const std::string& path);
// The same for a movie in memory, handed to the checker on its standard input.
SwfCheck checkSwfBytes(const std::vector<uint8_t>& bytes);

// The tags of a parsed movie grouped by frame: frames[i] lists the tags of
// frame i (ShowFrame and End excluded), each the checker's tag JSON
// ("code", "name", ...; see tests/peers/README.md).
nlohmann::json framesOf(const nlohmann::json& movie);
