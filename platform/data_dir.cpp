/*
 * Finds folders from the running process: the data folder from its /proc/self/exe link, the cache
 * folder from the environment.
 */
#include "platform/data_dir.h"

#include <cstdlib>
#include <filesystem>
#include <system_error>

std::string dataDirectory()
{
    std::error_code ec;
    const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (ec || exe.empty())
        return {};
    // With share/slidora, /usr/bin/x gives /usr/bin/../share/slidora, which normalises to
    // /usr/share/slidora.
    return (exe.parent_path() / ".." / SLIDORA_DATA_SUBDIR).lexically_normal().string();
}

std::string userCacheFolder()
{
    const char* cache = std::getenv("XDG_CACHE_HOME");
    if (cache && cache[0] == '/')
        return std::string(cache) + "/slidora";
    const char* home = std::getenv("HOME");
    if (home && home[0] == '/')
        return std::string(home) + "/.cache/slidora";
    return {};
}
