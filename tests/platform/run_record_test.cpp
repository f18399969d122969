// What a killed run made is removed by the next run from its record, and
// nothing else: not a user's file named like ours, not a live run's, not
// what was forgotten or replaced, not a socket an office still listens on.
#include "platform/run_record.h"
#include "platform/temp_files.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>

namespace {

namespace fs = std::filesystem;

void writeFile(const std::string& path, const std::string& text)
{
    std::ofstream(path, std::ios::binary) << text;
}

// A socket bound at `path`; listening while the descriptor stays open.
int bindSocket(const std::string& path, bool listening)
{
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strncpy(address.sun_path, path.c_str(), sizeof address.sun_path - 1);
    const int fd = socket(AF_UNIX, SOCK_STREAM, 0);
    if (bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0)
        return -1;
    if (listening)
        listen(fd, 1);
    return fd;
}

// Runs `make` in a child that records what it makes and then dies without
// removing anything, as a run killed by SIGKILL does.
template <typename Make>
void runKilled(const std::string& records, Make make)
{
    const pid_t child = fork();
    if (child == 0) {
        RunRecord record(records);
        if (!record.ok())
            _exit(2);
        make(record);
        _exit(0);
    }
    int status = 0;
    waitpid(child, &status, 0);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
}

std::vector<std::string> namesIn(const std::string& folder)
{
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

TEST(RunRecord, NamesAreShortAndCarryARandomPart)
{
    TempDir dir;
    const std::string file = createTempFile(dir.path().string(), stagedFilePrefix(std::string(251, 'n') + ".swf"));
    ASSERT_FALSE(file.empty());
    const std::string name = fs::path(file).filename().string();
    EXPECT_LE(name.size(), 90u);
    const std::string random = name.substr(name.rfind('-') + 1);
    EXPECT_EQ(random.size(), 16u);
    EXPECT_NE(randomNamePart(), randomNamePart());
    // A Korean name is not cut inside a letter.
    EXPECT_EQ(stagedFilePrefix(std::string(39, 'a') + "발표.swf"), "." + std::string(39, 'a') + ".slidora-");
    fs::remove(file);
    forgetTempPath(file);
}

TEST(RunRecord, AKilledRunsThingsGoAndNothingElse)
{
    TempDir dir;
    const std::string records = dir.file("runs");
    const std::string out = dir.file("out");
    fs::create_directories(out);
    // The user's own, named like ours.
    const std::vector<std::pair<std::string, std::string>> users = {
        {"slidora-2024-slides/notes.txt", "my notes"},
        {"slidora-1999-backup", "backup"},
        {".notes.slidora-4242-Backup", "hidden"},
        {"slidora-office-31337-x/a.txt", "photos"},
    };
    for (const auto& [name, text] : users) {
        fs::create_directories(fs::path(out + "/" + name).parent_path());
        writeFile(out + "/" + name, text);
    }
    const std::string stale = dir.file("stale.sock");
    const std::string listened = dir.file("listened.sock");
    const int listener = bindSocket(listened, true);
    ASSERT_GE(listener, 0);

    runKilled(records, [&](RunRecord& record) {
        record.add(MadeKind::tree, out + "/slidora-1-AAAAAAAAAAAAAAAA");
        fs::create_directories(out + "/slidora-1-AAAAAAAAAAAAAAAA/ImageTemp");
        writeFile(out + "/slidora-1-AAAAAAAAAAAAAAAA/ImageTemp/Slide1.jpg", "x");
        record.add(MadeKind::file, out + "/.show.htm.slidora-1-BBBBBBBBBBBBBBBB");
        writeFile(out + "/.show.htm.slidora-1-BBBBBBBBBBBBBBBB", "x");
        record.add(MadeKind::socket, stale);
        close(bindSocket(stale, false));
        record.add(MadeKind::socket, listened);
        // Renamed into place: the record forgets it, the movie stays.
        record.add(MadeKind::file, out + "/.show.swf.slidora-1-CCCCCCCCCCCCCCCC");
        writeFile(out + "/show.swf", "movie");
        record.forget(out + "/.show.swf.slidora-1-CCCCCCCCCCCCCCCC");
        // A file the run made, in its place now a folder of someone else's.
        record.add(MadeKind::file, out + "/.x.slidora-1-DDDDDDDDDDDDDDDD");
        fs::create_directories(out + "/.x.slidora-1-DDDDDDDDDDDDDDDD");
    });
    // A live run's record and file.
    RunRecord live(records);
    ASSERT_TRUE(live.ok());
    live.add(MadeKind::file, out + "/.live.slidora-2-EEEEEEEEEEEEEEEE");
    writeFile(out + "/.live.slidora-2-EEEEEEEEEEEEEEEE", "x");

    EXPECT_EQ(removeLeftoversOfDeadRuns(records), 3);
    EXPECT_FALSE(fs::exists(stale));
    EXPECT_TRUE(fs::exists(listened)) << "an office still listens on it";
    std::vector<std::string> expected = {".live.slidora-2-EEEEEEEEEEEEEEEE",
                                         ".notes.slidora-4242-Backup",
                                         ".x.slidora-1-DDDDDDDDDDDDDDDD",
                                         "show.swf",
                                         "slidora-1999-backup",
                                         "slidora-2024-slides",
                                         "slidora-office-31337-x"};
    EXPECT_EQ(namesIn(out), expected);
    for (const auto& [name, text] : users) {
        std::ifstream in(out + "/" + name, std::ios::binary);
        EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), text) << name;
    }
    // The dead run's record stays while its socket is held; then it goes.
    EXPECT_EQ(namesIn(records).size(), 2u);
    close(listener);
    EXPECT_EQ(removeLeftoversOfDeadRuns(records), 1);
    EXPECT_FALSE(fs::exists(listened));
    EXPECT_EQ(namesIn(records), std::vector<std::string>{fs::path(live.path()).filename().string()});
    live.remove();
    EXPECT_TRUE(fs::is_empty(records));
}

TEST(RunRecord, OnlyTheFolderAThingWasMadeInCounts)
{
    TempDir dir;
    const std::string records = dir.file("runs");
    const std::string tmp = dir.file("tmp");
    fs::create_directories(tmp);
    const std::string name = "/slidora-1-FFFFFFFFFFFFFFFF";
    runKilled(records, [&](RunRecord& record) {
        record.add(MadeKind::tree, tmp + name);
        fs::create_directories(tmp + name);
    });
    // The folder by that name is another one now (a mount namespace of its
    // own, or made anew): what is in it is not the run's.
    fs::rename(tmp, dir.file("aside"));
    fs::create_directories(tmp + name);
    EXPECT_EQ(removeLeftoversOfDeadRuns(records), 0);
    EXPECT_TRUE(fs::exists(tmp + name));
    // Back where it was made, it goes.
    fs::remove_all(tmp);
    fs::rename(dir.file("aside"), tmp);
    EXPECT_EQ(removeLeftoversOfDeadRuns(records), 1);
    EXPECT_FALSE(fs::exists(tmp + name));
    EXPECT_TRUE(fs::is_empty(records));
}

// Two desktop programs in one working folder: one killed, the other at work
// on the same working files, which stay.
TEST(RunRecord, WhatALiveRunNamesTooStays)
{
    TempDir dir;
    const std::string records = dir.file("runs");
    const std::string slide = dir.file("Slide1.jpg");
    runKilled(records, [&](RunRecord& record) {
        record.add(MadeKind::file, slide);
        writeFile(slide, "x");
    });
    RunRecord live(records);
    live.add(MadeKind::file, slide);
    EXPECT_EQ(removeLeftoversOfDeadRuns(records), 0);
    EXPECT_TRUE(fs::exists(slide));
    EXPECT_EQ(namesIn(records), std::vector<std::string>{fs::path(live.path()).filename().string()});
    live.remove();
}

// A relative TMPDIR: the next run may start in another folder.
TEST(RunRecord, RelativePathsAreRecordedWhole)
{
    TempDir dir;
    const std::string records = dir.file("runs");
    runKilled(records, [&](RunRecord& record) {
        if (chdir(dir.path().c_str()) != 0)
            _exit(3);
        fs::create_directories("tmp");
        record.add(MadeKind::tree, "tmp/slidora-1-HHHHHHHHHHHHHHHH");
        fs::create_directories("tmp/slidora-1-HHHHHHHHHHHHHHHH/ImageTemp");
    });
    EXPECT_EQ(removeLeftoversOfDeadRuns(records), 1);
    EXPECT_TRUE(fs::is_empty(dir.file("tmp")));
}

TEST(RunRecord, RecordsThatOthersMayWriteAreNeverUsed)
{
    TempDir dir;
    const std::string records = dir.file("runs");
    const std::string file = dir.file(".a.slidora-1-GGGGGGGGGGGGGGGG");
    runKilled(records, [&](RunRecord& record) {
        record.add(MadeKind::file, file);
        writeFile(file, "x");
    });
    chmod(records.c_str(), 0777);
    EXPECT_EQ(removeLeftoversOfDeadRuns(records), 0);
    EXPECT_TRUE(fs::exists(file));
    // Nor does a run write into such a folder.
    EXPECT_FALSE(RunRecord(records).ok());
    chmod(records.c_str(), 0700);
    EXPECT_EQ(removeLeftoversOfDeadRuns(records), 1);

    // The folders a record makes are private whatever the umask, the cache
    // folder above it too, which the office's profile template shares.
    const mode_t saved = umask(0);
    const RunRecord fresh(dir.file("cache/slidora/runs"));
    umask(saved);
    ASSERT_TRUE(fresh.ok());
    for (const char* folder : {"cache", "cache/slidora", "cache/slidora/runs"}) {
        struct stat info {};
        ASSERT_EQ(stat(dir.file(folder).c_str(), &info), 0);
        EXPECT_EQ(info.st_mode & 077, 0u) << folder;
    }
}

}  // namespace
