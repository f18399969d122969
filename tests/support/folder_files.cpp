/*
 * Reads files and folder listings into plain values that tests can compare.
 */
#include "tests/support/folder_files.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace fs = std::filesystem;

std::vector<uint8_t> fileBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

std::vector<std::string> namesIn(const std::string& folder)
{
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    // Directory iteration has no defined order, so comparisons need the sort.
    std::sort(names.begin(), names.end());
    return names;
}

std::vector<std::string> hiddenFiles(const std::string& folder, bool recursive)
{
    std::vector<std::string> names;
    // With the error code a folder that cannot be opened gives no names, where namesIn would
    // throw.
    std::error_code ec;
    const auto add = [&](const fs::directory_entry& entry) {
        if (entry.path().filename().string()[0] == '.')
            names.push_back(entry.path().filename().string());
    };
    if (recursive) {
        // Only the bare name is kept, so equal names in two subfolders appear twice.
        for (const auto& entry : fs::recursive_directory_iterator(folder, ec))
            add(entry);
    } else {
        for (const auto& entry : fs::directory_iterator(folder, ec))
            add(entry);
    }
    return names;
}
