#include "platform/shell.h"

#include "tests/support/fake_opener.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Children of this process that have ended but were not reaped.
int zombieChildren()
{
    int zombies = 0;
    const std::string me = std::to_string(getpid());
    for (const auto& entry : fs::directory_iterator("/proc")) {
        // Entries of /proc that are no process have no such file: the first getline fails, ppid
        // stays empty and the entry is not counted.
        std::ifstream status(entry.path() / "status");
        std::string line, state, ppid;
        while (std::getline(status, line)) {
            if (line.rfind("State:", 0) == 0)
                state = line.substr(6);
            // Reading through a stream drops the tab after the colon, so "PPid:\t123" gives "123"
            // and can be compared with our pid.
            if (line.rfind("PPid:", 0) == 0)
                std::istringstream(line.substr(5)) >> ppid;
        }
        if (ppid == me && state.find('Z') != std::string::npos)
            ++zombies;
    }
    return zombies;
}

TEST(ShellOpen, HandsThePathOverAsExactlyOneArgument)
{
    FakeOpener opener;
    const fs::path cwd = fs::current_path();
    // A shell that ran one of the embedded "touch injected" commands would create the file here,
    // where the check after the loop looks.
    fs::current_path(opener.dir());
    const std::string paths[] = {
        opener.dir().string() + "/my page.htm", "/tmp/it's a \"quoted\" page.htm",
        "/tmp/$(touch injected).htm",           "/tmp/a;touch injected;b.htm",
        "/tmp/`touch injected` | cat && x.htm", "/tmp/미리보기 *.htm",
    };
    for (const auto& path : paths) {
        ASSERT_TRUE(ShellOpen(path)) << path;
        EXPECT_EQ(opener.nextArguments(), std::vector<std::string>{path});
    }
    EXPECT_FALSE(fs::exists(opener.dir() / "injected"));
    fs::current_path(cwd);
}

TEST(ShellOpen, PathThatLooksLikeAnOptionStaysAPath)
{
    FakeOpener opener;
    ASSERT_TRUE(ShellOpen("--version.htm"));
    EXPECT_EQ(opener.nextArguments(), std::vector<std::string>{"./--version.htm"});
}

TEST(ShellOpen, LeavesNoZombieBehind)
{
    FakeOpener opener;
    for (int i = 0; i < 3; ++i) {
        ASSERT_TRUE(ShellOpen("/tmp/page.htm"));
        // Waits for this run to end, so the polling below starts with all three openers finished.
        opener.nextArguments();
    }
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (zombieChildren() > 0 && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_EQ(zombieChildren(), 0);
}

TEST(ShellOpen, ReportsAnOpenerThatCannotStart)
{
    TempDir empty;
    const char* path = std::getenv("PATH");
    const std::string oldPath = path ? path : "";
    // With an empty folder as the whole PATH, no opener can be found.
    setenv("PATH", empty.path().c_str(), 1);
    EXPECT_FALSE(ShellOpen("/tmp/page.htm"));
    setenv("PATH", oldPath.c_str(), 1);
}

// An opener that ends with a failure status (xdg-open's 3: no application
// found, 4: the application failed) is reported; one that succeeds is not.
TEST(ShellOpen, ReportsAnOpenerThatGivesUp)
{
    struct Case {
        int exitStatus;
        bool reported;
    };
    for (const Case c : {Case{3, true}, Case{4, true}, Case{0, false}}) {
        TempDir bin;
        const std::string script = bin.file("xdg-open");
        std::ofstream(script) << "#!/bin/sh\nexit " << c.exitStatus << "\n";
        fs::permissions(script, fs::perms::owner_all);
        const char* path = std::getenv("PATH");
        const std::string oldPath = path ? path : "";
        // Our script is found first, and the rest of PATH stays usable.
        setenv("PATH", (bin.path().string() + ":" + oldPath).c_str(), 1);
        std::atomic<bool> failed{false};
        const bool started = ShellOpen("/tmp/page.htm", [&] { failed = true; });
        // Restored before the assertion, which would leave the test on failure.
        setenv("PATH", oldPath.c_str(), 1);
        ASSERT_TRUE(started);
        // A success is known only once the opener has ended and been reaped.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(c.reported ? 10 : 2);
        // For 3 and 4 the wait ends as soon as the callback fires; for 0 it lasts the full two
        // seconds, since silence can only be seen by waiting.
        while (!failed && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        EXPECT_EQ(failed.load(), c.reported) << c.exitStatus;
    }
}

}  // namespace
