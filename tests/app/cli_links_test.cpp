// A deck whose slides link (not embed) pictures: a local file by absolute and
// by relative path, and one on a 127.0.0.1 web server. Converted as it is,
// the linked pictures show; with --no-links no byte of the linked file is read
// (no pixel of it is in the movie), the server sees no request, and one line
// says how many links were left out.
#include "tests/app/cli_run.h"
#include "tests/support/movie_jpegs.h"
#include "tests/support/jpeg_file.h"
#include "tests/support/long_deck.h"
#include "tests/support/request_log_server.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

namespace fs = std::filesystem;

namespace {

using Bytes = std::vector<uint8_t>;

std::string frame(const std::string& href, const char* x)
{
    return std::string("<draw:frame svg:x=\"") + x +
           "\" svg:y=\"2cm\" svg:width=\"8cm\" svg:height=\"8cm\"><draw:image xlink:href=\"" + href +
           "\" xlink:type=\"simple\" xlink:show=\"embed\" xlink:actuate=\"onLoad\"/></draw:frame>";
}

// 4:3 slides on a black background: slide 1 links the picture by absolute
// path (left) and from the server (right), the `relative` slides after it
// by relative path.
std::string linkingDeck(const std::string& picture, int port, int relative = 1)
{
    std::string pages;
    for (int k = 2; k <= relative + 1; ++k)
        pages += "   <draw:page draw:name=\"page" + std::to_string(k) +
                 "\" draw:style-name=\"bg\" draw:master-page-name=\"Default\">" +
                 frame(fs::path(picture).filename().string(), "2cm") + "</draw:page>\n";
    const std::string remote = "http://127.0.0.1:" + std::to_string(port) + "/picture.jpg";
    return flatPresentation(R"(  <style:style style:name="bg" style:family="drawing-page">
   <style:drawing-page-properties draw:background-size="full" draw:fill="solid" draw:fill-color="#000000"/>
  </style:style>
)",
                            "",
                            "   <draw:page draw:name=\"page1\" draw:style-name=\"bg\" "
                            "draw:master-page-name=\"Default\">" +
                                frame(picture, "2cm") + frame(remote, "14cm") + "</draw:page>\n" + pages);
}

// The slide bitmaps of a movie as JPEG files: each DefineBitsJPEG2 body after
// its id and empty tables part (EOI, SOI), without the closing EOI.
std::vector<std::string> slideBitmaps(const std::string& movie, const std::string& folder)
{
    std::vector<std::string> files;
    for (const Bytes& jpeg : movieJpegs(movie)) {
        files.push_back(folder + "/bitmap" + std::to_string(files.size() + 1) + ".jpg");
        std::ofstream(files.back(), std::ios::binary)
            .write(reinterpret_cast<const char*>(jpeg.data()), std::streamsize(jpeg.size()));
    }
    return files;
}

bool nearMagenta(const std::array<int, 3>& rgb)
{
    return rgb[0] > 200 && rgb[1] < 60 && rgb[2] > 200;
}

TEST(CliLinks, NoLinksReadsNoLinkedFileAndAsksNoServer)
{
    CliRun cli;
    const Bytes picture = makeSolidJpeg(64, 64, 255, 0, 255);
    ShowFolder::writeFile(cli.images() + "/picture.jpg", picture);
    RequestLogServer server(picture, "image/jpeg");
    ASSERT_GT(server.port(), 0);
    const std::string deck = cli.images() + "/links.fodp";
    std::ofstream(deck) << linkingDeck(cli.images() + "/picture.jpg", server.port());

    // Slide 1 at 320 x 240: the absolute link's picture covers (40..140, 25..125),
    // the server's (175..275, 25..125); slide 2's relative link the first place.
    struct Run {
        std::vector<std::string> extra;
        bool shown;
    };
    for (const Run& run : {Run{{"--no-links"}, false}, Run{{}, true}}) {
        SCOPED_TRACE(run.shown ? "with links" : "--no-links");
        const size_t before = server.log().size();
        // The classic page: the slide images at the movie size.
        std::vector<std::string> args = {"convert", deck,      "-o",       cli.out() + "/show.swf",
                                         "--size",  "320x240", "--player", "plugin"};
        args.insert(args.end(), run.extra.begin(), run.extra.end());
        const ProcessResult r = cli.run(args);
        ASSERT_EQ(r.exitCode, 0) << r.err;
        const std::vector<std::string> bitmaps = slideBitmaps(cli.out() + "/show.swf", cli.out());
        ASSERT_EQ(bitmaps.size(), 2u);
        const JpegFile first = readJpegFile(bitmaps[0]), second = readJpegFile(bitmaps[1]);
        ASSERT_TRUE(first.decoded && second.decoded);
        EXPECT_EQ(nearMagenta(first.pixel(90, 75)), run.shown) << "the absolute link";
        EXPECT_EQ(nearMagenta(first.pixel(225, 75)), run.shown) << "the server's picture";
        EXPECT_EQ(nearMagenta(second.pixel(90, 75)), run.shown) << "the relative link";
        if (run.shown) {
            EXPECT_GT(server.log().size(), before);
            EXPECT_EQ(r.out.find("left out"), std::string::npos) << r.out;
        } else {
            EXPECT_EQ(server.log().size(), before) << "the server was asked";
            EXPECT_NE(r.out.find("links: 3 left out (--no-links)\n"), std::string::npos) << r.out;
        }
    }
}

TEST(CliLinks, EachLinkIsCountedOnceWhenSeveralOfficesShareTheDeck)
{
    CliRun cli;
    ShowFolder::writeFile(cli.images() + "/picture.jpg", makeSolidJpeg(64, 64, 255, 0, 255));
    RequestLogServer server(makeSolidJpeg(64, 64, 255, 0, 255), "image/jpeg");
    ASSERT_GT(server.port(), 0);
    // 25 slides: enough for a second office, which opens the deck too.
    const std::string deck = cli.images() + "/links.fodp";
    std::ofstream(deck) << linkingDeck(cli.images() + "/picture.jpg", server.port(), 24);
    const ProcessResult r = cli.run({"convert", deck, "-o", cli.out() + "/show.swf", "--size", "160x120",
                                     "--no-links", "--no-html", "--jobs", "2"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_NE(r.out.find("(25 slides, 160 x 120)"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("links: 26 left out (--no-links)\n"), std::string::npos) << r.out;
    EXPECT_TRUE(server.log().empty());
}

}  // namespace
