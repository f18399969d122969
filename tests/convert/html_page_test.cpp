/*
 * Checks the HTML page that plays a movie through the browser plug-in, from its file name to its
 * bytes on disk. One helper asks only for the page's text, while another runs a whole publication:
 * prepare, then the step before the commit, then the commit, stopping at the first failure. The
 * page's path is derived from the movie's path, so the tests name a movie and look for the page
 * beside it. The movie need not exist, and a refused publication must leave the folder as it was.
 */
#include "convert/html_page.h"
#include "convert/publish.h"

#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <vector>

namespace {

namespace fs = std::filesystem;

std::string readAll(const std::string& path)
{
    // Binary mode keeps CR LF pairs as they are on every platform, which the byte comparison
    // depends on. A file that cannot be opened reads as an empty string.
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The plug-in page of a movie of 640 x 480 pixels.
std::string pluginPage(const std::string& pagePath, const std::string& movieName, int32_t width = 640,
                       int32_t height = 480)
{
    // No text is reported as a failure, and the empty string returned then lets the test run on.
    const std::optional<std::string> text = htmlPageText(pagePath, movieName, width, height);
    EXPECT_TRUE(text) << pagePath;
    return text.value_or("");
}

// The plug-in page published beside the movie at moviePath, as both programs
// write it.
Result<> publishPage(const std::string& moviePath)
{
    PublishRequest request;
    request.moviePath = moviePath;
    request.player = PagePlayer::plugin;
    MoviePublication publication(request);
    if (Result<> prepared = publication.prepare(); !prepared)
        return prepared;
    // beforeCommit() returns a function, which is called here with the settings and the movie's
    // path. It has to run between prepare and commit.
    if (Result<> written = publication.beforeCommit()(makeDefaultSettings("/nowhere"), moviePath); !written)
        return written;
    return publication.commit();
}

std::vector<std::string> crlfLines(const std::string& text)
{
    std::vector<std::string> lines;
    size_t start = 0;
    // Only the pair CR LF ends a line, so a bare LF would stay inside one. What follows the last
    // pair is added as a line of its own: ten line ends give eleven lines.
    for (size_t at; (at = text.find("\r\n", start)) != std::string::npos; start = at + 2)
        lines.push_back(text.substr(start, at - start));
    lines.push_back(text.substr(start));
    return lines;
}

TEST(MakeHtmlPath, ReplacesAThreeCharacterExtensionOrAddsOne)
{
    // Only an extension of exactly three characters is replaced. Characters are counted, not
    // bytes: 플래시 is nine bytes in UTF-8 but three characters, so it goes. A dot in a folder's name
    // does not count, and neither does one that starts the file name, so .swf becomes .swf.htm.
    const struct {
        const char* movie;
        const char* page;
    } cases[] = {
        {"/out/show.swf", "/out/show.htm"},
        {"show.swf", "show.htm"},
        {"movie.flash", "movie.flash.htm"},
        {"movie.x", "movie.x.htm"},
        {"movie", "movie.htm"},
        {"/out/표영화", "/out/표영화.htm"},
        {"/out/발표영화", "/out/발표영화.htm"},
        {"/out/영화.swf", "/out/영화.htm"},
        {"/out/영화.플래시", "/out/영화.htm"},
        {"/o2/sub/ab", "/o2/sub/ab.htm"},
        {"/o2/sub.d/ab", "/o2/sub.d/ab.htm"},
        {"/o2/sub/.swf", "/o2/sub/.swf.htm"},
        {"/o2/sub/a.b.swf", "/o2/sub/a.b.htm"},
        {"/o2/sub/show.htm", "/o2/sub/show.htm"},
        {"ab", "ab.htm"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(MakeHtmlPath(c.movie), c.page) << c.movie;
}

TEST(HtmlPage, IsWrittenByteForByte)
{
    TempDir dir;
    const std::string page = dir.file("show.htm");
    ASSERT_TRUE(publishPage(dir.file("show.swf")));
    // The host names are joined in from the build's macros, so the comparison holds for a build
    // with other hosts as well. There is no line end after the closing tag.
    const std::string expected =
        "<HTML><HEAD>\r\n"
        "<TITLE>\xB9\xCC\xB8\xAE\xBA\xB8\xB1\xE2</TITLE></HEAD>\r\n"  // 미리보기 in code page 949
        "<!-- Kestrune Flash \xB9\xCC\xB8\xAE\xBA\xB8\xB1\xE2 -->\r\n"
        "<BODY bgcolor=#FFFFFF>\r\n"
        "<div align=center><OBJECT classid=clsid:D27CDB6E-AE6D-11cf-96B8-444553540000\r\n"
        "codebase=http://" SLIDORA_FLASH_DOWNLOAD_HOST "/pub/shockwave/cabs/flash/swflash.cab#version=5,0,0,0\r\n"
        "WIDTH= 640 HEIGHT= 480>\r\n"
        "<PARAM NAME=movie VALUE=show.swf><PARAM NAME=quality VALUE=high><PARAM NAME=scale "
        "VALUE=noscale><EMBED src=show.swf quality=high WIDTH=640 HEIGHT=480\r\n"
        "TYPE=application/x-shockwave-flash PLUGINSPAGE=http://" SLIDORA_FLASH_SITE_HOST
        "/shockwave/download/index.cgi?P1_Prod_Version=ShockwaveFlash>\r\n"
        "</OBJECT></div></BODY>\r\n"
        "</HTML>";
    EXPECT_EQ(readAll(page), expected);
    // The text made in memory has to equal the published file, so the tests below can check the
    // text without writing a page.
    EXPECT_EQ(pluginPage(page, "show.swf"), expected);
}

// The build's defaults; a packager's own hosts (the cache options) reach the
// page instead, as the page test above checks.
TEST(HtmlPage, DefaultHostsAreTheVendorsOwn)
{
    EXPECT_STREQ(SLIDORA_FLASH_DOWNLOAD_HOST_DEFAULT, "download.macromedia.com");
    EXPECT_STREQ(SLIDORA_FLASH_SITE_HOST_DEFAULT, "www.macromedia.com");
}

TEST(HtmlPage, LinesCarryTheSizeAndTheMovieName)
{
    const std::string text = pluginPage("/out/deck.htm", "deck.swf", 800, 600);
    const auto lines = crlfLines(text);
    ASSERT_EQ(lines.size(), 11u);
    // The size stands in the page twice, with a blank after the equals sign here and without one
    // in the EMBED tag.
    EXPECT_EQ(lines[6], "WIDTH= 800 HEIGHT= 600>");
    EXPECT_TRUE(lines[7].starts_with("<PARAM NAME=movie VALUE=deck.swf>"));
    EXPECT_NE(lines[7].find("<EMBED src=deck.swf quality=high"), std::string::npos);
    EXPECT_TRUE(lines[7].ends_with("WIDTH=800 HEIGHT=600"));
    EXPECT_EQ(lines[10], "</HTML>");
    EXPECT_TRUE(text.ends_with("</HTML>"));
    // Every line end is CR LF; there is no bare LF.
    size_t lf = 0;
    for (size_t i = 0; i < text.size(); ++i)
        if (text[i] == '\n') {
            ++lf;
            EXPECT_EQ(text[i - 1], '\r');
        }
    EXPECT_EQ(lf, 10u);
}

TEST(HtmlPage, MovieNameIsPercentEncoded)
{
    // The name goes into attributes without quotes, where a blank or > would end the value.
    // Letters, digits and - _ . ~ stay as they are, and each other UTF-8 byte becomes % and two
    // hex digits: 발 is the bytes EB B0 9C and becomes %EB%B0%9C.
    const struct {
        const char* name;
        const char* url;
    } cases[] = {
        {"my show.swf", "my%20show.swf"},
        {"a<b>&c.swf", "a%3Cb%3E%26c.swf"},
        {"x\" onload=\"y'.swf", "x%22%20onload%3D%22y%27.swf"},
        {"발표.swf", "%EB%B0%9C%ED%91%9C.swf"},
        {"A-Z_a.z~0.swf", "A-Z_a.z~0.swf"},
        {"50%#?.swf", "50%25%23%3F.swf"},
    };
    for (const auto& c : cases) {
        const auto lines = crlfLines(pluginPage("/out/page.htm", c.name));
        ASSERT_EQ(lines.size(), 11u);
        EXPECT_EQ(lines[7], std::string("<PARAM NAME=movie VALUE=") + c.url +
                                "><PARAM NAME=quality VALUE=high><PARAM NAME=scale VALUE=noscale>"
                                "<EMBED src=" +
                                c.url + " quality=high WIDTH=640 HEIGHT=480")
            << c.name;
    }
}

TEST(HtmlPage, ReplacesAnOlderPageWhole)
{
    TempDir dir;
    const std::string page = dir.file("show.htm");
    // The old content is longer than the new page and uses a character the page does not contain,
    // so a page written over it without cutting off the rest would show.
    std::ofstream(page) << std::string(10000, '@');
    ASSERT_TRUE(publishPage(dir.file("show.swf")));
    const std::string text = readAll(page);
    EXPECT_TRUE(text.starts_with("<HTML><HEAD>\r\n"));
    EXPECT_TRUE(text.ends_with("</HTML>"));
    EXPECT_EQ(text.find('@'), std::string::npos);
    // Nothing but the page is left in the folder.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), fs::directory_iterator()), 1);
}

TEST(HtmlPage, ReportsAPageThatCannotBeWritten)
{
    // Three ways to fail: the folder does not exist, a plain file stands where the folder should
    // be, and a folder already has the page's name.
    TempDir dir;
    std::ofstream(dir.file("file")) << "x";
    fs::create_directory(dir.file("folder.htm"));
    EXPECT_FALSE(publishPage(dir.file("missing/show.swf")));
    EXPECT_FALSE(publishPage(dir.file("file/show.swf")));
    EXPECT_FALSE(publishPage(dir.file("folder.swf")));
    // The folder in the way must neither be removed nor replaced.
    EXPECT_TRUE(fs::is_directory(dir.file("folder.htm")));
    // No temporary file is left behind.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), fs::directory_iterator()), 2);
}

TEST(HtmlPage, NeverReplacesTheMovieItself)
{
    // A movie named "talk.htm" has the page path "talk.htm".
    TempDir dir;
    const std::string movie = dir.file("talk.htm");
    std::ofstream(movie) << "FWS";
    ASSERT_EQ(MakeHtmlPath(movie), movie);
    // Making the text already refuses when page and movie would be the same file, before anything
    // touches the disk.
    EXPECT_FALSE(htmlPageText(movie, "talk.htm", 640, 480));
    EXPECT_FALSE(publishPage(movie));
    // The refusal has to leave the movie's bytes unchanged, not merely report an error.
    EXPECT_EQ(readAll(movie), "FWS");
}

}  // namespace
