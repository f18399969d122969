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
const Screen kScreens[] = {
    {"1920x1080", "1", 1440, 1080}, {"2560x1440", "1", 1920, 1440}, {"1440x900", "2", 2400, 1800}};

// LibreOffice's own rendering of the deck's first slide at w x h pixels, as
// a PNG, with a private profile.
std::string officeRendering(const CliRun& cli, const std::string& deck, int w, int h)
{
    const std::string dir = cli.file("office-" + std::to_string(w));
    std::filesystem::create_directories(dir);
    const std::string filter = "png:impress_png_Export:{\"PixelWidth\":{\"type\":\"long\",\"value\":\"" +
                               std::to_string(w) + "\"},\"PixelHeight\":{\"type\":\"long\",\"value\":\"" +
                               std::to_string(h) + "\"}}";
    // A failed run leaves no file, which the test names.
    runProcess({"env", "TMPDIR=" + cli.tmp(), "soffice",
                "-env:UserInstallation=file://" + cli.file("office-profile"), "--headless", "--norestore",
                "--convert-to", filter, "--outdir", dir, deck});
    return dir + "/text_heavy.png";
}

// The page and the office's renderings, made once for both browsers.
class PageSharpness : public testing::TestWithParam<const char*> {
protected:
    // A failure here is kept for the tests to report: gtest would skip them.
    static void SetUpTestSuite()
    {
        const std::string deck = testDeckSource("text_heavy.fodp");
        s_cli = new CliRun;
        std::filesystem::create_directories(s_cli->file("site"));
        for (const auto& [folder, player] :
             {std::pair{s_cli->out(), "inline"}, std::pair{s_cli->file("site"), "ruffle"}}) {
            const ProcessResult r =
                s_cli->run({"convert", deck, "-o", folder + "/show.swf", "--player", player, "--quiet"});
            if (r.exitCode != 0)
                s_problem += std::string(player) + " page: " + r.err;
        }
        for (const Screen& screen : kScreens)
            s_references.push_back(officeRendering(*s_cli, deck, screen.playerWidth, screen.playerHeight));
    }
    static void TearDownTestSuite()
    {
        delete s_cli;
        s_cli = nullptr;
        s_references.clear();
        s_problem.clear();
    }

    static CliRun* s_cli;
    static std::vector<std::string> s_references;
    static std::string s_problem;
};

CliRun* PageSharpness::s_cli = nullptr;
std::vector<std::string> PageSharpness::s_references;
std::string PageSharpness::s_problem;

// Slide 1's figures on a screen, or a failed assertion.
void expectSharp(const std::vector<std::string>& page, const Screen& screen, const std::string& reference)
{
    SCOPED_TRACE(std::string(screen.viewport) + " at " + screen.scale + "x");
    ASSERT_TRUE(std::filesystem::exists(reference)) << "LibreOffice rendered no " << reference;
    std::vector<std::string> argv = {SLIDORA_NODE, std::string(SLIDORA_PEERS_DIR) + "/page-sharpness.mjs"};
    argv.insert(argv.end(), page.begin(), page.end());
    argv.insert(argv.end(), {"--viewport", screen.viewport, "--scale", screen.scale, "--reference", reference});
    const ProcessResult r = runProcess(argv);
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const nlohmann::json figures = nlohmann::json::parse(r.out);
    // The office lays text out a little differently at every pixel size,
    // so even the best slide scaled to the screen stays below 1.
    EXPECT_GE(figures.at("ssim").get<double>(), 0.93) << r.out;
    // A nearest-neighbour upscale leaves every 2x2 block where the text
    // has detail uniform; a smoothed or 1:1 one almost none.
    EXPECT_LT(figures.at("uniform").get<double>(), 0.30) << r.out;
}

TEST_P(PageSharpness, TextAtFullScreenIsAsSharpAsTheOfficeDrawsIt)
{
    ASSERT_TRUE(s_cli);
    ASSERT_EQ(s_problem, "");
    ASSERT_EQ(s_references.size(), std::size(kScreens));
    for (size_t i = 0; i < std::size(kScreens); ++i)
        expectSharp({GetParam(), "file", s_cli->out() + "/show.htm"}, kScreens[i], s_references[i]);
    // The page that loads the player from beside it, served, fetches the
    // movie itself to hand Ruffle the smoothed copy.
    expectSharp({GetParam(), "serve", s_cli->file("site"), "show.htm"}, kScreens[0], s_references[0]);
}

INSTANTIATE_TEST_SUITE_P(Browsers, PageSharpness, testing::Values("chromium", "firefox"));

}  // namespace
