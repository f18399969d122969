// What a test reads back of the files and folders a run left behind.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// The file's bytes; none when it cannot be read.
std::vector<uint8_t> fileBytes(const std::string& path);

// Every name in the folder, sorted.
std::vector<std::string> namesIn(const std::string& folder);

// The names starting with "." (our temporary files) in the folder, and with
// `recursive` in the folders below it too.
std::vector<std::string> hiddenFiles(const std::string& folder, bool recursive = false);
