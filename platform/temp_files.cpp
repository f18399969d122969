/*
 * Creates uniquely named files and folders and cleans up those a killed run left behind.
 * createFresh registers a name for removal, creates it and takes an flock on it; the descriptor
 * stays in the Locks map until ForgetTempPath closes it, and the kernel drops the lock if the
 * process dies. RemoveLeftoversOfKilledRuns goes the other way: TempNameOwner reads the pid back
 * out of a name, and the pid and the lock must both show that its run is gone. The layout of the
 * name therefore ties the creating and the parsing code together.
 */
#include "platform/temp_files.h"

#include "platform/exit_cleanup.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <mutex>

namespace {

// Every temporary name ends in this mark, the pid, '-' and six characters.
constexpr const char* kMark = "slidora-";
// TempNameOwner counts this many characters back from the end of a name, so a change here also
// makes names left by earlier runs unrecognisable.
constexpr size_t kRandomLength = 6;
// Bytes of the file's own name kept in a staged file's name.
constexpr size_t kNameBytesKept = 40;

std::string randomSuffix()
{
    static const char letters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    unsigned char bytes[kRandomLength] = {};
    if (getrandom(bytes, sizeof bytes, 0) != ssize_t(sizeof bytes)) {
        // Without the kernel's random numbers, time and process make the name.
        const auto now = std::chrono::steady_clock::now().time_since_epoch().count();
        const unsigned long seed = (unsigned long)getpid() * 2654435761u ^ (unsigned long)now;
        for (size_t i = 0; i < sizeof bytes; ++i)
            bytes[i] = (unsigned char)(seed >> (i * 5));
    }
    std::string suffix;
    // The divisor is 62, without the terminating zero. As 256 is 4 * 62 + 8, the first eight
    // letters come up slightly more often; uniqueness rests on the retry in createFresh, not on
    // this.
    for (const unsigned char b : bytes)
        suffix += letters[b % (sizeof letters - 1)];
    return suffix;
}

// The live-markers: an open descriptor with an exclusive flock per path.
struct Locks {
    std::mutex mutex;
    std::map<std::string, int> fds;
};

// The object is never deleted, so it still exists for calls made while static objects are being
// destroyed.
Locks& locks()
{
    static Locks* l = new Locks;
    return *l;
}

// Failures go unreported: the path then has no lock, and only its living pid keeps other runs from
// removing it.
void holdLock(const std::string& path)
{
    // An flock belongs to the open file, so a child that inherited the descriptor would keep the
    // lock alive; O_CLOEXEC closes it on exec.
    const int fd = open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0)
        return;
    if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
        close(fd);
        return;
    }
    Locks& l = locks();
    std::lock_guard<std::mutex> guard(l.mutex);
    l.fds[path] = fd;
}

// Registers a fresh name, then creates it; a name already taken is tried again.
std::string createFresh(const std::string& folder, const std::string& prefix,
                        const std::function<bool(const std::string&)>& create)
{
    const std::string base = (folder.empty() ? std::string(".") : folder) + "/" + prefix;
    for (int attempt = 0; attempt < 100; ++attempt) {
        // With an empty folder, prefix "slidora-" and pid 4321 this gives a path like
        // "./slidora-4321-Ab3dE9".
        const std::string path = base + std::to_string(getpid()) + "-" + randomSuffix();
        if (!RegisterCleanupPath(path)) {
            errno = EINTR;
            return "";
        }
        if (create(path)) {
            holdLock(path);
            return path;
        }
        // Saved first, because ForgetCleanupPath may change errno. Only EEXIST is worth another
        // name; other errors would come back each time.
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

bool isAlnum(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
}

// Signal 0 delivers nothing and only checks the target. EPERM means that the process exists but
// belongs to another user. The pid must be positive, since 0 and negative values address process
// groups.
bool pidLives(pid_t pid)
{
    return kill(pid, 0) == 0 || errno == EPERM;
}

// True when nobody holds the path's lock; the descriptor taken stays locked
// in `fd` until the caller has removed the path.
bool lockIsFree(int dirFd, const std::string& name, int& fd)
{
    // O_NONBLOCK keeps the open from waiting for a writer if the name is a FIFO, and O_NOFOLLOW
    // refuses a symbolic link.
    fd = openat(dirFd, name.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0)
        return false;
    if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
        close(fd);
        fd = -1;
        return false;
    }
    return true;
}

}  // namespace

std::string CreateTempFile(const std::string& folder, const std::string& prefix)
{
    return createFresh(folder, prefix, [](const std::string& path) {
        // O_EXCL makes an existing name fail with EEXIST, which createFresh answers with a new
        // name.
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

// The path must be spelled as it was returned, since it is the key of the map. Closing the
// descriptor gives up the lock; a path that never got one is simply not found.
void ForgetTempPath(const std::string& path)
{
    ForgetCleanupPath(path);
    Locks& l = locks();
    std::lock_guard<std::mutex> guard(l.mutex);
    if (auto it = l.fds.find(path); it != l.fds.end()) {
        close(it->second);
        l.fds.erase(it);
    }
}

std::string StagedFilePrefix(const std::string& fileName)
{
    // The cut steps back over UTF-8 continuation bytes (10xxxxxx). If a three-byte character fills
    // bytes 39 to 41, byte 40 is a continuation, so 39 bytes are kept. The prefix is at most 1 +
    // 40 + 1 + 8 = 50 bytes.
    size_t keep = std::min(fileName.size(), kNameBytesKept);
    // Not in the middle of a UTF-8 character.
    while (keep > 0 && keep < fileName.size() && (static_cast<unsigned char>(fileName[keep]) & 0xC0) == 0x80)
        --keep;
    return "." + fileName.substr(0, keep) + "." + kMark;
}

// Parses from the right, as the front may hold any file name. In "slidora-4321-Ab3dE9" (19
// characters) the dash is at 12, the digits start at 8, the head is "slidora-" and the result is
// 4321.
pid_t TempNameOwner(const std::string& name)
{
    // ... "slidora-" PID "-" six letters or digits
    if (name.size() < kRandomLength + 3)
        return 0;
    const size_t dash = name.size() - kRandomLength - 1;
    if (name[dash] != '-')
        return 0;
    for (size_t i = dash + 1; i < name.size(); ++i)
        if (!isAlnum(name[i]))
            return 0;
    size_t digits = dash;
    while (digits > 0 && name[digits - 1] >= '0' && name[digits - 1] <= '9')
        --digits;
    // Nine digits at most keep the number within a 32-bit pid_t.
    if (digits == dash || dash - digits > 9)
        return 0;
    // Our names: "slidora-" and "slidora-office-" folders, hidden ".NAME.slidora-" files.
    const std::string head = name.substr(0, digits);
    const std::string staged = std::string(".") + kMark;
    const bool ours = head == kMark || head == std::string(kMark) + "office-" ||
                      (head.size() > staged.size() && head.front() == '.' &&
                       head.compare(head.size() - staged.size(), staged.size(), staged) == 0);
    return ours ? pid_t(std::atol(name.c_str() + digits)) : 0;
}

int RemoveLeftoversOfKilledRuns(const std::string& folder)
{
    DIR* dir = opendir(folder.c_str());
    if (!dir)
        return 0;
    int removed = 0;
    const int dirFd = dirfd(dir);
    while (const dirent* entry = readdir(dir)) {
        const std::string name = entry->d_name;
        const pid_t owner = TempNameOwner(name);
        // Names with this run's own pid are left alone, even without a lock.
        if (owner <= 0 || owner == getpid() || pidLives(owner))
            continue;
        struct stat info {};
        if (fstatat(dirFd, name.c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0 || info.st_uid != geteuid() ||
            !(S_ISREG(info.st_mode) || S_ISDIR(info.st_mode)))
            continue;
        int fd = -1;
        // The lock is a second test beside the pid: a run in another pid namespace can look dead
        // here and still hold its files.
        if (!lockIsFree(dirFd, name, fd))
            continue;
        std::error_code ec;
        std::filesystem::remove_all(std::filesystem::path(folder) / name, ec);
        // Closed only after the removal, so the lock is held throughout.
        close(fd);
        if (!ec)
            ++removed;
    }
    // This closes dirFd too, which belongs to the directory stream.
    closedir(dir);
    return removed;
}

std::string TempRoot()
{
    const char* tmp = std::getenv("TMPDIR");
    return tmp && *tmp ? tmp : "/tmp";
}
