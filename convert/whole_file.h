// Reading a file whole into memory, as the movie assembly takes its JPEGs.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// False when the file cannot be opened or read completely, or is empty.
bool ReadWholeFile(const std::string& path, std::vector<uint8_t>& bytes);
