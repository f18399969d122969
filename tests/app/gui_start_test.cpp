// The desktop program started from a terminal: nothing on stderr, the web
// engine's start-up report included, unless SLIDORA_DEBUG=1 asks for it.
#include "tests/support/process.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

#include <signal.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>

namespace fs = std::filesystem;

namespace {

// The program in a working folder of its own until it has started (and, when
// debugging, said something, or else for `quietFor`), then ended by
// SIGTERM: its stderr, and how long it took to say something.
struct Start {
    std::string err;
    std::chrono::milliseconds firstWords{0};
};

Start startAndEnd(bool debug, std::chrono::milliseconds quietFor = {})
{
    TempDir dir;
    const fs::path work = dir.path() / "work", data = SLIDORA_BUILD_DATA_DIR;
    fs::create_directories(work / "ImageTemp");
    fs::copy_file(data / "ImageTemp/a.jpg", work / "ImageTemp/a.jpg");
    fs::copy_file(data / "ImageTemp/b.jpg", work / "ImageTemp/b.jpg");
    fs::create_directory_symlink(data / "Effect Sound", work / "Effect Sound");
    // The web engine, built without the sanitizers, frees some objects with
    // another size than it made them with: the sanitizer build's check of it is off.
    const char* asan = std::getenv("ASAN_OPTIONS");
    const std::string asanOptions = std::string("ASAN_OPTIONS=") + (asan && *asan ? std::string(asan) + ":" : "") +
                                    "new_delete_type_mismatch=0";
    // A runtime folder of the run's own: the web engine's sound client,
    // given none, leaves a pulse-* folder in /tmp.
    const fs::path runtime = dir.path() / "runtime";
    fs::create_directory(runtime);
    fs::permissions(runtime, fs::perms::owner_all);
    BackgroundProcess program(
        {"env", "QT_QPA_PLATFORM=offscreen", "XDG_CONFIG_HOME=" + dir.file("config"),
         "XDG_RUNTIME_DIR=" + runtime.string(), asanOptions, std::string("SLIDORA_DEBUG=") + (debug ? "1" : "0"),
         "sh", "-c", "cd \"$0\" && exec \"$1\"", work.string(), std::string(SLIDORA_BINARY_DIR) + "/app/slidora"});
    const auto started = std::chrono::steady_clock::now();
    auto waited = [&] {
        return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - started);
    };
    while (waited() < std::chrono::seconds(30) && !fs::exists(work / "ImageTemp/DefaultEffect.swf"))
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_TRUE(fs::exists(work / "ImageTemp/DefaultEffect.swf")) << "the program did not start";
    Start start;
    if (debug) {
        while (waited() < std::chrono::seconds(60) && program.err().empty())
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        start.firstWords = waited();
    } else {
        while (waited() < quietFor)
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    kill(program.pid(), SIGTERM);
    EXPECT_TRUE(program.wait(30000));
    EXPECT_EQ(program.exitCode(), 0) << program.err();
    start.err = program.err();
    return start;
}

// The quiet start waits twice as long as the debugging one took to speak.
TEST(DesktopStart, QuietUnlessDebugging)
{
    const Start debugging = startAndEnd(true);
    EXPECT_NE(debugging.err, "");
    const auto quietFor = std::max<std::chrono::milliseconds>(std::chrono::seconds(3), 2 * debugging.firstWords);
    EXPECT_EQ(startAndEnd(false, quietFor).err, "");
}

}  // namespace
