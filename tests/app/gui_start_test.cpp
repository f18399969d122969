// The desktop program started from a terminal: nothing on stderr, the web
// engine's start-up report included, unless SLIDORA_DEBUG=1 asks for it.
#include "tests/support/process.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

#include <signal.h>

#include <chrono>
#include <filesystem>
#include <thread>

namespace fs = std::filesystem;

namespace {

// The program in a working folder of its own until it has started its
// banner, then ended by SIGTERM; its stderr.
std::string StartAndEnd(bool debug)
{
    TempDir dir;
    const fs::path work = dir.path() / "work", data = SLIDORA_BUILD_DATA_DIR;
    fs::create_directories(work / "ImageTemp");
    fs::copy_file(data / "ImageTemp/a.jpg", work / "ImageTemp/a.jpg");
    fs::copy_file(data / "ImageTemp/b.jpg", work / "ImageTemp/b.jpg");
    fs::create_directory_symlink(data / "Effect Sound", work / "Effect Sound");
    BackgroundProcess program({"env", "QT_QPA_PLATFORM=offscreen", "XDG_CONFIG_HOME=" + dir.file("config"),
                               std::string("SLIDORA_DEBUG=") + (debug ? "1" : "0"), "sh", "-c",
                               "cd \"$0\" && exec \"$1\"", work.string(),
                               std::string(SLIDORA_BINARY_DIR) + "/app/slidora"});
    for (int waited = 0; waited < 30000 && !fs::exists(work / "ImageTemp/DefaultEffect.swf"); waited += 50)
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_TRUE(fs::exists(work / "ImageTemp/DefaultEffect.swf")) << "the program did not start";
    // The web engine starts with the banner, shortly after the window.
    std::this_thread::sleep_for(std::chrono::seconds(3));
    kill(program.pid(), SIGTERM);
    EXPECT_TRUE(program.wait(30000));
    EXPECT_EQ(program.exitCode(), 0) << program.err();
    return program.err();
}

TEST(DesktopStart, QuietUnlessDebugging)
{
    EXPECT_EQ(StartAndEnd(false), "");
    EXPECT_NE(StartAndEnd(true), "");
}

}  // namespace
