// The Ruffle player as a self-contained page carries it: its scripts, its
// licence notices and one WebAssembly build, gzip-compressed, read from the
// installed player folders.
#pragma once

#include "platform/fault.h"

#include <cstdint>
#include <string>
#include <vector>

struct InlinePlayer {
    bool ok = false;
    Fault fault;                        // why not
    std::vector<std::string> scripts;   // ruffle.js first, then its chunks
    std::vector<std::string> licences;  // the licence files' texts
    std::vector<uint8_t> wasmGzip;
};

// The compressed WebAssembly build the data folder holds beside the player
// folder.
std::string installedInlineWasm();

// Reads the scripts and licences from playerFolder and the compressed build
// from wasmGzipPath.
InlinePlayer readInlinePlayer(const std::string& playerFolder, const std::string& wasmGzipPath);

// RFC 4648 base64, no line breaks; appended in place, as a page is tens of
// megabytes.
void appendBase64(std::string& out, const uint8_t* data, size_t size);
