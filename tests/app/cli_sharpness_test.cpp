// Slides as sharp as the office draws them, at full screen on the screens
// slides are shown on: the inline page of a text-heavy deck opened as a first
// visit does (tests/peers/page-sharpness.mjs), the window a screen's size,
// slide 1 on screen against LibreOffice's own PNG export of it at the
// player's pixel size.
#include "tests/app/cli_run.h"
#include "tests/support/decks.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <string>
#include <vector>

namespace {

struct Screen {
    const char* viewport;
    const char* scale;  // device pixels per CSS pixel
    int playerWidth;    // the 4:3 movie as large as the window, device pixels
    int playerHeight;
};

// 1920 x 1080, 2560 x 1440 and a laptop of 1440 x 900 CSS pixels at twice the pixels.
const Screen kScreens[] = {{"1920x1080", "1", 1440, 1080}, {"2560x1440", "1", 1920, 1440}, {"1440x900", "2", 2400, 1800}};

// LibreOffice's own rendering of the deck's first slide at w x h pixels, as
// a PNG, with a private profile.
std::string officeRendering(const CliRun& cli, const std::string& deck, int w, int h)
{
    const std::string dir = cli.file("office-" + std::to_string(w));
    std::filesystem::create_directories(dir);
    const std::string filter = "png:impress_png_Export:{\"PixelWidth\":{\"type\":\"long\",\"value\":\"" +
                               std::to_string(w) + "\"},\"PixelHeight\":{\"type\":\"long\",\"value\":\"" +
                               std::to_string(h) + "\"}}";
    const ProcessResult r = runProcess({"env", "TMPDIR=" + cli.tmp(), "soffice",
                                        "-env:UserInstallation=file://" + cli.file("office-profile"), "--headless",
                                        "--norestore", "--convert-to", filter, "--outdir", dir, deck});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    return dir + "/text_heavy.png";
}

// The page and the office's renderings, made once for both browsers.
class PageSharpness : public testing::TestWithParam<const char*> {
protected:
    static void SetUpTestSuite()
    {
        const std::string deck = testDeckSource("text_heavy.fodp");
        s_cli = new CliRun;
        const ProcessResult converted = s_cli->run({"convert", deck, "-o", s_cli->out() + "/show.swf", "--quiet"});
        ASSERT_EQ(converted.exitCode, 0) << converted.err;
        for (const Screen& screen : kScreens)
            s_references.push_back(officeRendering(*s_cli, deck, screen.playerWidth, screen.playerHeight));
    }
    static void TearDownTestSuite()
    {
        delete s_cli;
        s_cli = nullptr;
        s_references.clear();
    }

    static CliRun* s_cli;
    static std::vector<std::string> s_references;
};

CliRun* PageSharpness::s_cli = nullptr;
std::vector<std::string> PageSharpness::s_references;

TEST_P(PageSharpness, TextAtFullScreenIsAsSharpAsTheOfficeDrawsIt)
{
    ASSERT_TRUE(s_cli);
    ASSERT_EQ(s_references.size(), std::size(kScreens));
    for (size_t i = 0; i < std::size(kScreens); ++i) {
        const Screen& screen = kScreens[i];
        SCOPED_TRACE(std::string(screen.viewport) + " at " + screen.scale + "x");
        ASSERT_TRUE(std::filesystem::exists(s_references[i]));
        const ProcessResult r =
            runProcess({SLIDORA_NODE, std::string(SLIDORA_PEERS_DIR) + "/page-sharpness.mjs", GetParam(), "file",
                        s_cli->out() + "/show.htm", "--viewport", screen.viewport, "--scale", screen.scale,
                        "--reference", s_references[i]});
        ASSERT_EQ(r.exitCode, 0) << r.err;
        const nlohmann::json figures = nlohmann::json::parse(r.out);
        // The office lays text out a little differently at every pixel size,
        // so even the best slide scaled to the screen stays below 1.
        EXPECT_GE(figures.at("ssim").get<double>(), 0.93) << r.out;
        // A nearest-neighbour upscale leaves every 2x2 block where the text
        // has detail uniform; a smoothed or 1:1 one almost none.
        EXPECT_LT(figures.at("uniform").get<double>(), 0.30) << r.out;
    }
}

INSTANTIATE_TEST_SUITE_P(Browsers, PageSharpness, testing::Values("chromium", "firefox"));

}  // namespace
