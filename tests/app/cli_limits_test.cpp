// A deck longer than a movie can hold is refused as soon as the office has
// opened it and counted its slides, before any slide is rendered.
#include "tests/app/cli_run.h"
#include "tests/support/long_deck.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <thread>

namespace fs = std::filesystem;

namespace {

// Any slide image the office has rendered or the export has kept.
bool slideImageIn(const std::string& folder)
{
    std::error_code ec;
    for (auto it = fs::recursive_directory_iterator(folder, fs::directory_options::skip_permission_denied, ec);
         it != fs::recursive_directory_iterator(); it.increment(ec)) {
        if (ec)
            break;
        const fs::path extension = it->path().extension();
        if (extension == ".png" || extension == ".jpg")
            return true;
    }
    return false;
}

TEST(CliLimits, ADeckOfMoreSlidesThanFramesIsRefusedBeforeItsExport)
{
    CliRun cli(kKoreanMessages);
    const std::string deck = cli.file("long.fodp");
    // The classic movie: a resting frame and the default ten transition
    // frames a slide, 66001. (With key paging the frames would fit, the
    // characters not: see SlideShow.RefusesWhatTheFileCannotHold.)
    writeLongDeck(deck, 6000);
    for (const bool atSlideSize : {true, false}) {
        SCOPED_TRACE(atSlideSize ? "at the slide size" : "--size 320x240");
        std::vector<std::string> args = {"convert", deck, "-o",       cli.out() + "/long.swf",
                                         "--jobs",  "1",  "--no-keys"};
        if (!atSlideSize)
            args.insert(args.end(), {"--size", "320x240"});
        auto conversion = cli.start(args);
        // Watched until it ends: not a slide image at any moment. The bound
        // only keeps a conversion that went on to export from hanging the
        // suite (that takes minutes for this deck).
        bool rendered = false;
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(180);
        while (!conversion->wait(0) && std::chrono::steady_clock::now() < deadline) {
            rendered = rendered || slideImageIn(cli.tmp());
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        ASSERT_TRUE(conversion->wait(0)) << "still converting";
        EXPECT_FALSE(rendered) << "a slide was exported";
        EXPECT_EQ(conversion->exitCode(), 2);
        const std::string err = conversion->err();
        EXPECT_EQ(lineCount(err), 1) << err;
        EXPECT_NE(err.find("무비는 최대 65535 프레임입니다"), std::string::npos) << err;
        EXPECT_NE(err.find("6000장"), std::string::npos) << err;
        EXPECT_TRUE(fs::is_empty(cli.out()));
        EXPECT_TRUE(cli.tmpIsEmpty());
    }
}

}  // namespace
