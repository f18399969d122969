// --no-builds and --no-links on the content deck, and the web links a movie
// leaves out, as the command line says and the checked movie shows.
#include "tests/app/cli_run.h"
#include "tests/support/decks.h"
#include "tests/support/long_deck.h"

#include <gtest/gtest.h>

#include <fstream>

namespace {

// The percentages of the bar the command line drew on a terminal, in order,
// each with the words after it.
std::vector<std::pair<int, std::string>> barOf(const std::string& terminal)
{
    std::vector<std::pair<int, std::string>> bar;
    for (size_t at = terminal.find("\r["); at != std::string::npos; at = terminal.find("\r[", at + 1)) {
        const size_t close = terminal.find("] ", at);
        const size_t percent = terminal.find('%', close);
        if (close == std::string::npos || percent == std::string::npos)
            break;
        const size_t end = terminal.find_first_of("\r\n", percent);
        bar.emplace_back(std::stoi(terminal.substr(close + 2, percent - close - 2)),
                         terminal.substr(percent + 2, end == std::string::npos ? end : end - percent - 2));
    }
    return bar;
}

struct MovieLinks {
    int jpegs = 0;
    std::vector<std::string> opened;  // GetURL addresses of buttons into a new window
    std::vector<int> slideJumps;      // GotoFrame targets of buttons that are no paging
};

MovieLinks linksOf(const std::string& swf)
{
    const nlohmann::json movie = checkedMovie(swf);
    MovieLinks links;
    links.jpegs = int(tagsNamed(movie, "DefineBitsJPEG2").size());
    for (const auto& button : tagsNamed(movie, "DefineButton2")) {
        const auto& entry = button.at("condActions")[0];
        const auto& first = entry.at("actions")[0];
        if (first.at("action") == "GetUrl" && first.at("target") == "_blank")
            links.opened.push_back(first.at("url"));
        // Paging (--no-arrows) is a half of the 320 x 240 stage.
        const auto bounds = definitionOf(movie, int(button.at("records")[3].at("characterId"))).at("bounds");
        const bool half = bounds.at("yMin") == 0 && bounds.at("yMax") == 4800 &&
                          int(bounds.at("xMax")) - int(bounds.at("xMin")) == 3200;
        if (first.at("action") == "GotoFrame" && !half)
            links.slideJumps.push_back(first.at("frame"));
    }
    return links;
}

TEST(CliBuildsAndLinks, BuildStepsAndWebLinksAreOnUntilTurnedOff)
{
    CliRun cli;
    const std::string deck = testDeck("content.odp"), movie = cli.out() + "/show.swf";
    auto convert = [&](std::vector<std::string> extra) {
        std::vector<std::string> args = {"convert", deck,      "-o",        movie,
                                         "--size",  "320x240", "--no-keys", "--no-arrows"};
        args.insert(args.end(), extra.begin(), extra.end());
        return cli.run(args);
    };

    ProcessResult r = convert({});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.out.find("web links"), std::string::npos) << r.out;
    MovieLinks links = linksOf(movie);
    EXPECT_EQ(links.jpegs, 5 + 3);  // five slides, three steps before the bullets' slide is whole
    EXPECT_EQ(links.opened, (std::vector<std::string>{"https://example.org/field", "https://example.com/shape"}));
    EXPECT_EQ(links.slideJumps, (std::vector<int>{22}));  // slide 3, with ten frames to each transition

    r = convert({"--no-builds"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    links = linksOf(movie);
    EXPECT_EQ(links.jpegs, 5);
    EXPECT_EQ(links.opened.size(), 2u);

    r = convert({"--no-links"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_NE(r.out.find("web links: 2 left out (--no-links)\n"), std::string::npos) << r.out;
    links = linksOf(movie);
    EXPECT_TRUE(links.opened.empty());
    EXPECT_EQ(links.slideJumps, (std::vector<int>{22}));  // no web address: it stays
    EXPECT_EQ(links.jpegs, 8);
}

TEST(CliBuildsAndLinks, AddressesOtherThanTheWebAndMailAreLeftOutAndCounted)
{
    CliRun cli;
    const std::string movie = cli.out() + "/show.swf";
    const ProcessResult r =
        cli.run({"convert", testDeck("links_builds.odp"), "-o", movie, "--size", "320x240", "--no-keys"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    // The grey box's file:///etc/passwd.
    EXPECT_NE(r.out.find("web links: 1 left out (only http, https and mailto open)\n"), std::string::npos) << r.out;
    const MovieLinks links = linksOf(movie);
    EXPECT_EQ(links.opened, (std::vector<std::string>{"https://example.com/", "https://example.org/"}));
    EXPECT_EQ(links.jpegs, 4 + 3 + 3);
}

// --no-links counts the web links of the deck as it is, whether the office
// still sees them in its link-free copy (ODF) or the copy took them out
// with their relationships (OOXML).
TEST(CliBuildsAndLinks, NoLinksCountsTheDecksOwnWebLinksWhateverItsKind)
{
    for (const std::string& deck :
         {testDeckSource("content.fodp"), testDeck("content.odp"), testDeck("content.pptx")}) {
        SCOPED_TRACE(deck);
        CliRun cli;
        const std::string movie = cli.out() + "/show.swf", report = cli.file("report.json");
        const ProcessResult r = cli.run({"convert", deck, "-o", movie, "--size", "320x240", "--no-keys",
                                         "--no-links", "--no-builds", "--report", report});
        ASSERT_EQ(r.exitCode, 0) << r.err;
        EXPECT_NE(r.out.find("web links: 2 left out (--no-links)\n"), std::string::npos) << r.out;
        const nlohmann::json warnings = nlohmann::json::parse(std::ifstream(report)).at("warnings");
        int webLinks = 0;
        for (const auto& w : warnings)
            if (w.at("kind") == "web-links-left-out") {
                ++webLinks;
                EXPECT_EQ(w.at("words"), "web links: 2 left out (--no-links)");
            }
        EXPECT_EQ(webLinks, 1) << warnings;
        EXPECT_TRUE(linksOf(movie).opened.empty());
    }
}

}  // namespace

namespace {

// A deck of few slides and many build steps: the bar moves with every
// picture, from one office or from two, and ends at 100.
TEST(CliBuildsAndLinks, TheProgressMovesWithEveryBuildStep)
{
    struct Case {
        const char* what;
        std::vector<int> clicks;
        const char* jobs;
        int pictures;
    };
    const Case cases[] = {
        {"three slides, one office", {6, 0, 6}, "1", 15},
        // Long enough for a second office to take part, as the memory allows.
        {"fourteen slides, two offices", {5, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 5}, "2", 24},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CliRun cli;
        const std::string deck = cli.file("steps.fodp"), movie = cli.out() + "/show.swf";
        ASSERT_TRUE(writeBuildStepDeck(deck, c.clicks));
        // The bar is drawn only on a terminal: script(1) gives the run one.
        std::string line;
        for (const std::string& a : cli.command({"convert", deck, "-o", movie, "--size", "320x240", "--player",
                                                 "plugin", "--no-html", "--jobs", c.jobs}))
            line += "'" + a + "' ";
        const ProcessResult r = runProcess({"script", "-qec", line, "/dev/null"});
        ASSERT_EQ(r.exitCode, 0) << r.out << r.err;
        EXPECT_EQ(int(tagsNamed(checkedMovie(movie), "DefineBitsJPEG2").size()), c.pictures);

        const auto bar = barOf(r.out);
        ASSERT_FALSE(bar.empty()) << r.out;
        std::vector<int> exporting;
        for (size_t i = 0; i < bar.size(); ++i) {
            if (i > 0) {
                EXPECT_GE(bar[i].first, bar[i - 1].first) << i;
            }
            if (bar[i].second.find("exporting the slides") == 0 &&
                (exporting.empty() || bar[i].first != exporting.back()))
                exporting.push_back(bar[i].first);
        }
        // A value for none done and one for each picture but the last, which
        // reaches the building.
        EXPECT_EQ(int(exporting.size()), c.pictures) << r.out;
        for (size_t i = 1; i < exporting.size(); ++i)
            EXPECT_LE(exporting[i] - exporting[i - 1], 90 / c.pictures + 1) << i;
        EXPECT_EQ(bar.back().first, 100);
        EXPECT_EQ(bar.back().second.find("done"), 0u) << bar.back().second;
    }
}

}  // namespace
