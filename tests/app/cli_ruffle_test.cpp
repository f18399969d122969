// A page published with --player ruffle: the Ruffle player copied next to
// it, one script line that loads it, and the movie playing and paging in
// headless Chromium once the folder is served over HTTP.
#include "tests/app/cli_run.h"
#include "tests/support/ruffle.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>

namespace fs = std::filesystem;

namespace {

std::string readAll(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

const std::string kInstalledPlayer = std::string(SLIDORA_BINARY_DIR) + "/share/slidora/ruffle";

TEST(CliRuffle, PublishedFolderPlaysAndPages)
{
    CliRun cli;
    cli.addSlides(3, 320, 240);
    const ProcessResult plain = cli.run({"convert", "--images", cli.images(), "-o", cli.file("plain.swf")});
    ASSERT_EQ(plain.exitCode, 0) << plain.err;
    const ProcessResult r = cli.run({"convert", "--images", cli.images(), "-o", cli.out() + "/my show.swf",
                                     "--player", "ruffle"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_NE(r.out.find("web server"), std::string::npos) << r.out;
    EXPECT_FALSE(fs::exists(cli.file("ruffle"))) << "a plug-in page has no player beside it";

    // The player as installed: the script, its chunks, both WebAssembly
    // builds and the licences, byte for byte.
    std::set<std::string> installed, copied;
    for (const auto& e : fs::directory_iterator(kInstalledPlayer))
        installed.insert(e.path().filename().string());
    for (const auto& e : fs::directory_iterator(cli.out() + "/ruffle"))
        copied.insert(e.path().filename().string());
    EXPECT_EQ(copied, installed);
    EXPECT_TRUE(installed.count("ruffle.js") && installed.count("LICENSE_MIT"));
    EXPECT_EQ(std::count_if(installed.begin(), installed.end(),
                            [](const std::string& n) { return n.ends_with(".wasm"); }), 2);
    for (const std::string& name : installed)
        EXPECT_TRUE(readAll(cli.out() + "/ruffle/" + name) == readAll(kInstalledPlayer + "/" + name)) << name;

    // The plug-in page with one line added after the first.
    const std::string page = readAll(cli.out() + "/my show.htm");
    std::string expected = readAll(cli.file("plain.htm"));
    for (size_t at; (at = expected.find("plain.swf")) != std::string::npos;)
        expected.replace(at, 9, "my%20show.swf");
    expected.insert(std::string("<HTML><HEAD>\r\n").size(), "<script src=\"ruffle/ruffle.js\"></script>\r\n");
    EXPECT_EQ(page, expected);

    // Slide 1 (green), the next arrow clicked, slide 2 (blue).
    const RuffleRun run = runRufflePage(cli.out(), "my show.htm",
                                        {"--pixel", "10,10", "--click", "285,215", "--wait", "1500",
                                         "--pixel", "10,10"});
    ASSERT_TRUE(run.ok) << run.log;
    EXPECT_EQ(run.playerWidth, 320);
    EXPECT_EQ(run.playerHeight, 240);
    ASSERT_EQ(run.pixels.size(), 2u);
    EXPECT_TRUE(nearColor(run.pixels[0].rgb, {0, 160, 0})) << run.pixels[0].rgb;
    EXPECT_TRUE(nearColor(run.pixels[1].rgb, {0, 0, 200})) << run.pixels[1].rgb;
}

// Converting again over a published folder replaces player and page in place.
TEST(CliRuffle, PublishingAgainReplacesThePlayer)
{
    CliRun cli;
    cli.addSlides(2);
    const std::vector<std::string> args = {"convert", "--images", cli.images(), "-o", cli.out() + "/a.swf",
                                           "--player", "ruffle", "--quiet"};
    ASSERT_EQ(cli.run(args).exitCode, 0);
    ShowFolder::writeFile(cli.out() + "/ruffle/ruffle.js", {'o', 'l', 'd'});
    const ProcessResult again = cli.run(args);
    ASSERT_EQ(again.exitCode, 0) << again.err;
    EXPECT_EQ(again.out, "");
    EXPECT_TRUE(readAll(cli.out() + "/ruffle/ruffle.js") == readAll(kInstalledPlayer + "/ruffle.js"));
    for (const auto& e : fs::recursive_directory_iterator(cli.out()))
        EXPECT_NE(e.path().filename().string()[0], '.') << e.path();
    EXPECT_TRUE(cli.tmpIsEmpty());
}

}  // namespace
