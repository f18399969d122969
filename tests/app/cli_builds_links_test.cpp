// --no-builds and --no-links on the content deck, and the web links a movie
// leaves out, as the command line says and the checked movie shows.
#include "tests/app/cli_run.h"
#include "tests/support/decks.h"

#include <gtest/gtest.h>

#include <fstream>

namespace {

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
