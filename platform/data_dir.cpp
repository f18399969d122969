/*
 * Builds the data path from the executable's /proc link; ".." is folded away as text, without
 * consulting the disk.
 */
#include "platform/data_dir.h"

#include <filesystem>
#include <system_error>

std::string DataDirectory()
{
    std::error_code ec;
    const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (ec || exe.empty())
        return {};
    return (exe.parent_path() / ".." / SLIDORA_DATA_SUBDIR).lexically_normal().string();
}
