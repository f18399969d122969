#include "platform/run_record.h"

#include "platform/data_dir.h"
#include "platform/temp_files.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <set>
#include <sstream>
#include <thread>
#include <vector>

namespace fs = std::filesystem;

namespace {

constexpr const char* kHeader = "slidora run record 1\n";
constexpr const char* kRecordPrefix = "run-";
// A record is made under this name and renamed to kRecordPrefix once it is
// locked, so that no cleaner takes a record being made for a dead one.
constexpr const char* kNewRecordPrefix = ".new-";
// A record whose things cannot all be found again (its folders are in
// another mount namespace, or were made anew) is dropped after this long.
constexpr auto kRecordKeptAtMost = std::chrono::hours(24 * 30);
// How long a killed run's office may take to die before its socket is
// left for a later run.
constexpr auto kSocketGrace = std::chrono::milliseconds(1500);

const char* kindName(MadeKind kind)
{
    switch (kind) {
    case MadeKind::tree:
        return "tree";
    case MadeKind::file:
        return "file";
    case MadeKind::socket:
        return "socket";
    }
    return "file";
}

bool kindFromName(const std::string& name, MadeKind& kind)
{
    for (const MadeKind k : {MadeKind::tree, MadeKind::file, MadeKind::socket})
        if (name == kindName(k)) {
            kind = k;
            return true;
        }
    return false;
}

// A line holds one path: its '%' and line ends are escaped.
std::string escape(const std::string& path)
{
    std::string out;
    for (const char c : path) {
        if (c == '%')
            out += "%25";
        else if (c == '\n')
            out += "%0A";
        else
            out += c;
    }
    return out;
}

std::string unescape(const std::string& text)
{
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '%' && i + 2 < text.size()) {
            const std::string hex = text.substr(i + 1, 2);
            if (hex == "25" || hex == "0A") {
                out += hex == "25" ? '%' : '\n';
                i += 2;
                continue;
            }
        }
        out += text[i];
    }
    return out;
}

// A relative TMPDIR gives relative paths; the next run may start elsewhere.
std::string absolute(const std::string& path)
{
    if (path.empty() || path[0] == '/')
        return path;
    std::error_code ec;
    const fs::path whole = fs::absolute(path, ec);
    return ec ? std::string() : whole.lexically_normal().string();
}

std::string parentOf(const std::string& path)
{
    const fs::path p(path);
    return p.has_parent_path() ? p.parent_path().string() : std::string(".");
}

// The folder holding the records, this user's alone; made when missing,
// with the folders above it, whatever the umask.
bool privateFolder(const std::string& folder)
{
    std::vector<std::string> missing;
    for (fs::path p = folder; !p.empty() && p != p.root_path(); p = p.parent_path()) {
        struct stat info {};
        if (lstat(p.c_str(), &info) == 0)
            break;
        missing.push_back(p.string());
    }
    for (auto it = missing.rbegin(); it != missing.rend(); ++it)
        if (mkdir(it->c_str(), 0700) != 0 && errno != EEXIST)
            return false;
    struct stat info {};
    return lstat(folder.c_str(), &info) == 0 && S_ISDIR(info.st_mode) && info.st_uid == geteuid() &&
           (info.st_mode & (S_IWGRP | S_IWOTH)) == 0;
}

struct Entry {
    MadeKind kind = MadeKind::file;
    dev_t folderDevice = 0;
    ino_t folderInode = 0;
    std::string path;
};

// What the record names and its run has not forgotten, in the order made.
std::vector<Entry> liveEntries(const std::string& text)
{
    std::vector<Entry> entries;
    std::istringstream lines(text);
    std::string line;
    while (std::getline(lines, line)) {
        if (line.rfind("- ", 0) == 0) {
            const std::string path = unescape(line.substr(2));
            for (auto it = entries.rbegin(); it != entries.rend(); ++it)
                if (it->path == path) {
                    entries.erase(std::next(it).base());
                    break;
                }
            continue;
        }
        if (line.rfind("+ ", 0) != 0)
            continue;
        std::istringstream fields(line.substr(2));
        std::string kind, device, inode;
        if (!(fields >> kind >> device >> inode))
            continue;
        std::string rest;
        std::getline(fields, rest);
        Entry entry;
        if (!kindFromName(kind, entry.kind) || rest.size() < 2 || rest[0] != ' ')
            continue;
        entry.folderDevice = dev_t(std::strtoull(device.c_str(), nullptr, 10));
        entry.folderInode = ino_t(std::strtoull(inode.c_str(), nullptr, 10));
        entry.path = unescape(rest.substr(1));
        if (entry.path.empty() || entry.path[0] != '/')
            continue;
        entries.push_back(std::move(entry));
    }
    return entries;
}

// Whether an office still listens on the socket.
bool someoneListens(const std::string& path)
{
    sockaddr_un address{};
    if (path.size() >= sizeof address.sun_path)
        return false;
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
    const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return true;
    const int connected = connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address);
    const int error = errno;
    close(fd);
    return connected == 0 || error == EAGAIN || error == EINPROGRESS;
}

bool isKind(const struct stat& info, MadeKind kind)
{
    switch (kind) {
    case MadeKind::tree:
        return S_ISDIR(info.st_mode);
    case MadeKind::file:
        return S_ISREG(info.st_mode);
    case MadeKind::socket:
        return S_ISSOCK(info.st_mode);
    }
    return false;
}

enum class Removal { removed, gone, kept };

// One thing a dead run made: removed when it is still the thing it made.
Removal removeEntry(const Entry& entry)
{
    struct stat folder {};
    if (stat(parentOf(entry.path).c_str(), &folder) != 0)
        return errno == ENOENT ? Removal::gone : Removal::kept;
    // Another folder by that name (another mount namespace, or made anew):
    // what is in it is not what the run made.
    if (folder.st_dev != entry.folderDevice || folder.st_ino != entry.folderInode)
        return Removal::kept;
    struct stat info {};
    if (lstat(entry.path.c_str(), &info) != 0)
        return errno == ENOENT ? Removal::gone : Removal::kept;
    if (!isKind(info, entry.kind) || info.st_uid != geteuid())
        return Removal::gone;  // not ours any more: never touched
    if (entry.kind == MadeKind::socket) {
        // The run's offices die with it, a moment later.
        const auto deadline = std::chrono::steady_clock::now() + kSocketGrace;
        while (someoneListens(entry.path)) {
            if (std::chrono::steady_clock::now() > deadline)
                return Removal::kept;
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
    }
    std::error_code ec;
    if (entry.kind == MadeKind::tree)
        fs::remove_all(entry.path, ec);
    else if (unlink(entry.path.c_str()) != 0)
        ec = std::error_code(errno, std::generic_category());
    return ec ? Removal::kept : Removal::removed;
}

std::string readAll(int fd)
{
    std::string text;
    char buf[8192];
    for (;;) {
        const ssize_t n = pread(fd, buf, sizeof buf, off_t(text.size()));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return text;
        text.append(buf, size_t(n));
    }
}

bool olderThan(const struct stat& info, std::chrono::seconds age)
{
    return std::time(nullptr) - info.st_mtime > age.count();
}

// A record opened and locked: its run is gone, and no other cleaner has it.
struct DeadRecord {
    std::string name;
    int fd = -1;
    struct stat info {};
};

// Works through one dead run's record; how many things it removed. What a
// live run names too (a desktop program at work in the same working
// folder) is that run's now.
int removeLeftoversOf(const std::string& folder, const DeadRecord& record, const std::set<std::string>& inUse)
{
    const std::string path = folder + "/" + record.name;
    if (record.name.rfind(kNewRecordPrefix, 0) == 0) {
        // Made by a run killed before it could write into it.
        if (olderThan(record.info, std::chrono::minutes(1)))
            unlink(path.c_str());
        return 0;
    }
    const std::string text = readAll(record.fd);
    int removed = 0;
    bool everythingResolved = text.rfind(kHeader, 0) == 0;
    const std::vector<Entry> entries = liveEntries(text);
    // Newest first: what is inside a recorded folder goes before the folder.
    for (auto it = entries.rbegin(); it != entries.rend(); ++it) {
        if (inUse.count(it->path))
            continue;
        const Removal removal = removeEntry(*it);
        if (removal == Removal::removed)
            ++removed;
        everythingResolved = everythingResolved && removal != Removal::kept;
    }
    if (everythingResolved ||
        olderThan(record.info, std::chrono::duration_cast<std::chrono::seconds>(kRecordKeptAtMost)))
        unlink(path.c_str());
    return removed;
}

}  // namespace

RunRecord::RunRecord(const std::string& folder)
{
    if (folder.empty() || !privateFolder(folder))
        return;
    for (int attempt = 0; attempt < 10 && m_fd < 0; ++attempt) {
        const std::string random = randomNamePart();
        const std::string making = folder + "/" + kNewRecordPrefix + random;
        const int fd = open(making.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_APPEND | O_CLOEXEC | O_NOFOLLOW, 0600);
        if (fd < 0) {
            if (errno == EEXIST)
                continue;
            return;
        }
        const std::string path = folder + "/" + kRecordPrefix + random;
        const bool ready = flock(fd, LOCK_EX | LOCK_NB) == 0 &&
                           write(fd, kHeader, std::strlen(kHeader)) == ssize_t(std::strlen(kHeader)) &&
                           rename(making.c_str(), path.c_str()) == 0;
        if (!ready) {
            unlink(making.c_str());
            close(fd);
            continue;
        }
        m_fd = fd;
        m_path = path;
        m_owner = getpid();
    }
}

bool RunRecord::ownedHere() const
{
    return m_owner == getpid();
}

RunRecord::~RunRecord()
{
    if (m_fd >= 0)
        close(m_fd);
}

void RunRecord::append(const std::string& line)
{
    if (m_fd < 0 || !ownedHere())
        return;
    // One write per line, appended: a kill between two leaves whole lines.
    size_t done = 0;
    while (done < line.size()) {
        const ssize_t n = write(m_fd, line.data() + done, line.size() - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return;
        done += size_t(n);
    }
}

void RunRecord::add(MadeKind kind, const std::string& path)
{
    const std::string whole = absolute(path);
    struct stat folder {};
    if (m_fd < 0 || whole.empty() || stat(parentOf(whole).c_str(), &folder) != 0)
        return;
    append(std::string("+ ") + kindName(kind) + " " + std::to_string(folder.st_dev) + " " +
           std::to_string(folder.st_ino) + " " + escape(whole) + "\n");
}

void RunRecord::forget(const std::string& path)
{
    append("- " + escape(absolute(path)) + "\n");
}

void RunRecord::remove()
{
    if (m_fd < 0 || !ownedHere())
        return;
    unlink(m_path.c_str());
    close(m_fd);
    m_fd = -1;
}

int removeLeftoversOfDeadRuns(const std::string& folder)
{
    struct stat info {};
    if (folder.empty() || lstat(folder.c_str(), &info) != 0 || !S_ISDIR(info.st_mode) || info.st_uid != geteuid() ||
        (info.st_mode & (S_IWGRP | S_IWOTH)) != 0)
        return 0;
    DIR* dir = opendir(folder.c_str());
    if (!dir)
        return 0;
    std::vector<std::string> names;
    while (const dirent* entry = readdir(dir)) {
        const std::string name = entry->d_name;
        if (name.rfind(kRecordPrefix, 0) == 0 || name.rfind(kNewRecordPrefix, 0) == 0)
            names.push_back(name);
    }
    std::set<std::string> inUse;
    std::vector<DeadRecord> dead;
    for (const std::string& name : names) {
        DeadRecord record{name};
        record.fd = openat(dirfd(dir), name.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK);
        if (record.fd < 0)
            continue;
        if (fstat(record.fd, &record.info) != 0 || !S_ISREG(record.info.st_mode) ||
            record.info.st_uid != geteuid()) {
            close(record.fd);
            continue;
        }
        // A live run holds its record's lock, and so does a cleaner at work.
        if (flock(record.fd, LOCK_EX | LOCK_NB) != 0) {
            for (const Entry& entry : liveEntries(readAll(record.fd)))
                inUse.insert(entry.path);
            close(record.fd);
            continue;
        }
        // Taken by another cleaner just before.
        if (fstat(record.fd, &record.info) != 0 || record.info.st_nlink == 0) {
            close(record.fd);
            continue;
        }
        dead.push_back(record);
    }
    int removed = 0;
    for (const DeadRecord& record : dead) {
        removed += removeLeftoversOf(folder, record, inUse);
        close(record.fd);
    }
    closedir(dir);
    return removed;
}

std::string defaultRunRecordFolder()
{
    const std::string cache = userCacheFolder();
    return cache.empty() ? std::string() : cache + "/runs";
}
