// Our temporary names carry the pid of their run and are held under a lock:
// what a killed run left is found by both, and nothing else is touched.
#include "platform/temp_files.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

namespace {

namespace fs = std::filesystem;

pid_t deadPid()
{
    const pid_t child = fork();
    if (child == 0)
        _exit(0);
    int status = 0;
    waitpid(child, &status, 0);
    return child;
}

TEST(TempFiles, NamesCarryTheRunsPidAndStayShort)
{
    TempDir dir;
    const std::string file = CreateTempFile(dir.path().string(), StagedFilePrefix(std::string(251, 'n') + ".swf"));
    ASSERT_FALSE(file.empty());
    const std::string name = fs::path(file).filename().string();
    EXPECT_LE(name.size(), 80u);
    EXPECT_EQ(TempNameOwner(name), getpid());
    const std::string folder = CreateTempFolder(dir.path().string(), "slidora-office-");
    EXPECT_EQ(TempNameOwner(fs::path(folder).filename().string()), getpid());
    // A Korean name is not cut inside a letter.
    const std::string korean = StagedFilePrefix(std::string(39, 'a') + "발표.swf");
    EXPECT_EQ(korean, "." + std::string(39, 'a') + ".slidora-");
    // Held by this run: not taken for a leftover even under a dead pid's name.
    EXPECT_EQ(RemoveLeftoversOfKilledRuns(dir.path().string()), 0);
    fs::remove(file);
    ForgetTempPath(file);
    fs::remove(folder);
    ForgetTempPath(folder);
}

TEST(TempFiles, LeftoversOfDeadRunsGoAndNothingElse)
{
    TempDir dir;
    const std::string dead = std::to_string(deadPid());
    const std::string live = std::to_string(getppid());
    auto make = [&](const std::string& name, bool folder) {
        const std::string path = dir.file(name);
        if (folder)
            fs::create_directories(path + "/ImageTemp");
        else
            std::ofstream(path) << "x";
        return path;
    };
    make("slidora-" + dead + "-Ab3dEf", true);
    make("slidora-office-" + dead + "-Ab3dEf", true);
    make(".show.htm.slidora-" + dead + "-Ab3dEf", false);
    make("slidora-" + live + "-Ab3dEf", true);           // a live pid
    make("notes-" + dead + "-Ab3dEf", false);             // not our name
    make("slidora-" + dead + "-Ab3dE", false);            // not our name
    make("show.swf.slidora-" + dead + "-Ab3dEf", false);  // not hidden: not a staged file
    // A dead pid whose files a live run holds (a pid reused, or a run of
    // another pid namespace): the lock keeps them.
    const std::string held = make(".x.swf.slidora-" + dead + "-Zz9Zz9", false);
    const int fd = open(held.c_str(), O_RDONLY);
    ASSERT_EQ(flock(fd, LOCK_EX), 0);

    EXPECT_EQ(RemoveLeftoversOfKilledRuns(dir.path().string()), 3);
    std::vector<std::string> left;
    for (const auto& entry : fs::directory_iterator(dir.path()))
        left.push_back(entry.path().filename().string());
    std::vector<std::string> kept = {".x.swf.slidora-" + dead + "-Zz9Zz9", "notes-" + dead + "-Ab3dEf",
                                     "show.swf.slidora-" + dead + "-Ab3dEf", "slidora-" + dead + "-Ab3dE",
                                     "slidora-" + live + "-Ab3dEf"};
    std::sort(left.begin(), left.end());
    std::sort(kept.begin(), kept.end());
    EXPECT_EQ(left, kept);
    close(fd);
}

}  // namespace
