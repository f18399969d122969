#include "platform/temp_files.h"

#include "platform/exit_cleanup.h"

#include <fcntl.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <functional>

namespace {

// Every temporary name ends in this mark, the pid, '-' and the random part.
constexpr const char* kMark = "slidora-";
// Letters and digits: about 95 bits, a name nobody types or guesses.
constexpr size_t kRandomLength = 16;
// Bytes of the file's own name kept in a staged file's name.
constexpr size_t kNameBytesKept = 40;

// Registers a fresh name, then creates it; a name already taken is tried again.
std::string createFresh(const std::string& folder, const std::string& prefix, CleanupKind kind,
                        const std::function<bool(const std::string&)>& create)
{
    const std::string base = (folder.empty() ? std::string(".") : folder) + "/" + prefix;
    for (int attempt = 0; attempt < 100; ++attempt) {
        const std::string path = base + std::to_string(getpid()) + "-" + randomNamePart();
        if (!registerCleanupPath(path, kind)) {
            errno = EINTR;
            return "";
        }
        if (create(path))
            return path;
        const int error = errno;
        forgetCleanupPath(path);
        if (error != EEXIST) {
            errno = error;
            return "";
        }
    }
    errno = EEXIST;
    return "";
}

}  // namespace

std::string randomNamePart()
{
    static const char letters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    unsigned char bytes[kRandomLength] = {};
    if (getrandom(bytes, sizeof bytes, 0) != ssize_t(sizeof bytes)) {
        // Without the kernel's random numbers, time and process make the name.
        const auto now = std::chrono::steady_clock::now().time_since_epoch().count();
        unsigned long long seed = (unsigned long long)getpid() * 2654435761u ^ (unsigned long long)now;
        for (unsigned char& b : bytes) {
            seed = seed * 6364136223846793005ull + 1442695040888963407ull;
            b = (unsigned char)(seed >> 33);
        }
    }
    std::string part;
    for (const unsigned char b : bytes)
        part += letters[b % (sizeof letters - 1)];
    return part;
}

std::string createTempFile(const std::string& folder, const std::string& prefix)
{
    return createFresh(folder, prefix, CleanupKind::file, [](const std::string& path) {
        const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd < 0)
            return false;
        close(fd);
        return true;
    });
}

std::string createTempFolder(const std::string& folder, const std::string& prefix)
{
    return createFresh(folder, prefix, CleanupKind::tree,
                       [](const std::string& path) { return mkdir(path.c_str(), 0700) == 0; });
}

void forgetTempPath(const std::string& path)
{
    forgetCleanupPath(path);
}

std::string stagedFilePrefix(const std::string& fileName)
{
    size_t keep = std::min(fileName.size(), kNameBytesKept);
    // Not in the middle of a UTF-8 character.
    while (keep > 0 && keep < fileName.size() && (static_cast<unsigned char>(fileName[keep]) & 0xC0) == 0x80)
        --keep;
    return "." + fileName.substr(0, keep) + "." + kMark;
}

std::string tempRoot()
{
    const char* tmp = std::getenv("TMPDIR");
    return tmp && *tmp ? tmp : "/tmp";
}
