#include "platform/temp_files.h"

#include "platform/exit_cleanup.h"

#include <fcntl.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <functional>

namespace {

std::string randomSuffix()
{
    static const char letters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    unsigned char bytes[6] = {};
    if (getrandom(bytes, sizeof bytes, 0) != ssize_t(sizeof bytes)) {
        // Without the kernel's random numbers, time and process make the name.
        const auto now = std::chrono::steady_clock::now().time_since_epoch().count();
        const unsigned long seed = (unsigned long)getpid() * 2654435761u ^ (unsigned long)now;
        for (size_t i = 0; i < sizeof bytes; ++i)
            bytes[i] = (unsigned char)(seed >> (i * 5));
    }
    std::string suffix;
    for (const unsigned char b : bytes)
        suffix += letters[b % (sizeof letters - 1)];
    return suffix;
}

// Registers a fresh name, then creates it; a name already taken is tried again.
std::string createFresh(const std::string& folder, const std::string& prefix,
                        const std::function<bool(const std::string&)>& create)
{
    const std::string base = (folder.empty() ? std::string(".") : folder) + "/" + prefix;
    for (int attempt = 0; attempt < 100; ++attempt) {
        const std::string path = base + randomSuffix();
        if (!RegisterCleanupPath(path)) {
            errno = EINTR;
            return "";
        }
        if (create(path))
            return path;
        const int error = errno;
        ForgetCleanupPath(path);
        if (error != EEXIST) {
            errno = error;
            return "";
        }
    }
    errno = EEXIST;
    return "";
}

}  // namespace

std::string CreateTempFile(const std::string& folder, const std::string& prefix)
{
    return createFresh(folder, prefix, [](const std::string& path) {
        const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd < 0)
            return false;
        close(fd);
        return true;
    });
}

std::string CreateTempFolder(const std::string& folder, const std::string& prefix)
{
    return createFresh(folder, prefix,
                       [](const std::string& path) { return mkdir(path.c_str(), 0700) == 0; });
}

void ForgetTempPath(const std::string& path)
{
    ForgetCleanupPath(path);
}

std::string TempRoot()
{
    const char* tmp = std::getenv("TMPDIR");
    return tmp && *tmp ? tmp : "/tmp";
}
