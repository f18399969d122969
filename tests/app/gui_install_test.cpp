// The installed desktop program as a user starts it: `cmake --install` into a
// fresh prefix, then the launcher, which prepares the per-user working folder
// and runs the program there; a SIGTERM ends it and takes the working files.
#include "tests/support/process.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

// POSIX leaves it to the program to declare this variable.
extern char** environ;

namespace fs = std::filesystem;

namespace {

// Starts argv with the environment plus `extra` ("NAME=value"); -1 on failure.
pid_t spawn(const std::vector<std::string>& argv, const std::vector<std::string>& extra)
{
    // Inherited entries that `extra` names are dropped instead of merely followed by the new ones:
    // with two entries of one name, getenv usually finds the first, and the override would be
    // lost.
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e) {
        const std::string entry = *e;
        const std::string name = entry.substr(0, entry.find('='));
        bool replaced = false;
        for (const std::string& x : extra)
            replaced = replaced || x.substr(0, x.find('=')) == name;
        if (!replaced)
            env.push_back(entry);
    }
    env.insert(env.end(), extra.begin(), extra.end());
    // These arrays point into the strings of `argv` and `env`, so `env` must be complete before
    // the loops and both must stay unchanged until posix_spawn returns.
    std::vector<char*> args, envp;
    for (const std::string& a : argv)
        args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    for (const std::string& e : env)
        envp.push_back(const_cast<char*>(e.c_str()));
    envp.push_back(nullptr);
    pid_t pid = -1;
    // posix_spawn does not search PATH, so argv[0] must be a path, and it returns an error number
    // instead of setting errno. The caller has to reap the child with waitpid.
    return posix_spawn(&pid, args[0], nullptr, nullptr, args.data(), envp.data()) == 0 ? pid : -1;
}

bool waitForFile(const fs::path& path, int timeoutMs)
{
    for (int waited = 0; waited < timeoutMs; waited += 50) {
        if (fs::exists(path))
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    // One last look after the final sleep: 30000 ms gives 600 checks in the loop and this one, and
    // a timeout of 0 still checks once.
    return fs::exists(path);
}

std::string readAll(const fs::path& path)
{
    // A file that cannot be opened reads as an empty string, so the searches in its text fail.
    std::ifstream in(path);
    return {std::istreambuf_iterator<char>(in), {}};
}

TEST(DesktopInstall, LauncherRunsTheProgramInThePerUserWorkingFolder)
{
    TempDir dir;
    const fs::path prefix = dir.path() / "prefix";
    const ProcessResult installed =
        runProcess({"cmake", "--install", SLIDORA_BINARY_DIR, "--prefix", prefix.string()});
    ASSERT_EQ(installed.exitCode, 0) << installed.err;

    const fs::path launcher = prefix / "bin/slidora";
    ASSERT_EQ(access(launcher.c_str(), X_OK), 0);
    EXPECT_EQ(access((prefix / "libexec/slidora").c_str(), X_OK), 0);
    for (const char* name : {"ImageTemp/a.jpg", "ImageTemp/b.jpg", "Effect Sound/1.wav", "Effect Sound/4.wav",
                             "Effect Sound/banner.swf", "player/player.html", "ruffle/ruffle.js", "bitmaps/135.png",
                             "icons/128.png", "help/index.html"})
        EXPECT_TRUE(fs::is_regular_file(prefix / SLIDORA_DATA_SUBDIR / name)) << name;
    EXPECT_TRUE(fs::is_regular_file(prefix / "share/icons/hicolor/32x32/apps/slidora.png"));
    const std::string entry = readAll(prefix / "share/applications/slidora.desktop");
    // The newlines on both sides pin the whole line; "TryExec=slidora" or "Exec=slidora %f" would
    // not match.
    EXPECT_NE(entry.find("\nExec=slidora\n"), std::string::npos) << entry;
    EXPECT_NE(entry.find("\nIcon=slidora\n"), std::string::npos) << entry;

    const fs::path data = dir.path() / "home-data";
    const fs::path work = data / "slidora";
    // In a sanitizer build the program runs Chromium inside Qt WebEngine, which
    // frees some objects with another size than it made them with.
    const char* asan = std::getenv("ASAN_OPTIONS");
    // The inherited options stay in front and ours comes last, where it wins over an earlier
    // setting of the same flag: "detect_leaks=0" becomes
    // "detect_leaks=0:new_delete_type_mismatch=0".
    const std::string asanOptions = std::string("ASAN_OPTIONS=") + (asan && *asan ? std::string(asan) + ":" : "") +
                                    "new_delete_type_mismatch=0";
    // Chromium refuses to run as root with its sandbox on, and the offscreen platform needs no
    // display.
    const pid_t pid = spawn({launcher.string()}, {"XDG_DATA_HOME=" + data.string(), "QT_QPA_PLATFORM=offscreen",
                                                  "QTWEBENGINE_DISABLE_SANDBOX=1", asanOptions});
    ASSERT_GT(pid, 0);
    // The result is only asserted after the kill and the waitpid, so a failed start does not leave
    // the process running behind the test.
    const bool started = waitForFile(work / "ImageTemp/DefaultEffect.swf", 30000);
    kill(pid, SIGTERM);
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(started) << "the program wrote no DefaultEffect.swf in " << work;
    // Death by the signal itself would fail here: the program has to catch SIGTERM and exit with
    // 0.
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;

    EXPECT_FALSE(fs::exists(work / "ImageTemp/DefaultEffect.swf"));
    for (const char* name :
         {"ImageTemp/a.jpg", "ImageTemp/b.jpg", "Effect Sound/2.wav", "Effect Sound/banner.swf"}) {
        // is_symlink looks at the link and is_regular_file follows it, so a link whose target is
        // missing passes the first check and fails the second.
        EXPECT_TRUE(fs::is_symlink(work / name)) << name;
        EXPECT_TRUE(fs::is_regular_file(work / name)) << name;
    }
    struct stat folder {};
    ASSERT_EQ(stat(work.c_str(), &folder), 0);
    // No permission bit for group or others may be set: 0700 leaves 0 under the mask, 0755 leaves
    // 055.
    EXPECT_EQ(folder.st_mode & 077, 0u) << "the working folder is the user's own";

    // --help and --version answer without a display and make no folder.
    const fs::path other = dir.path() / "other-data";
    for (const char* option : {"--help", "--version"}) {
        // QT_QPA_PLATFORM is removed as well, since an inherited "offscreen" would hide that an
        // option needs a display.
        const ProcessResult r =
            runProcess({"env", "-u", "DISPLAY", "-u", "WAYLAND_DISPLAY", "-u", "QT_QPA_PLATFORM",
                        "XDG_DATA_HOME=" + other.string(), launcher.string(), option});
        EXPECT_EQ(r.exitCode, 0) << option << r.err;
        EXPECT_NE(r.out.find(std::string(option) == "--help" ? "--version" : "slidora "), std::string::npos)
            << r.out;
        EXPECT_TRUE(r.err.empty()) << r.err;
    }
    // Nothing in the test creates this folder, so finding it would mean that one of the two
    // options had prepared a working folder.
    EXPECT_FALSE(fs::exists(other));
}

}  // namespace
