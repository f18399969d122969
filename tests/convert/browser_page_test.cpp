// The pages for today's browsers as text: what a browser needs before
// Ruffle runs, and what the self-contained page carries. That they play is
// for the browser tests (tests/app/cli_ruffle_test.cpp).
#include "convert/browser_page.h"
#include "convert/html_page.h"

#include <gtest/gtest.h>

namespace {

size_t count(const std::string& text, const std::string& what)
{
    size_t n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
        ++n;
    return n;
}

TEST(BrowserPage, RufflePageConfiguresThePlayerBeforeLoadingIt)
{
    const auto page = HtmlPageText("/out/show.htm", "a \"b\"</script>.swf", 640, 480, PagePlayer::ruffle);
    ASSERT_TRUE(page);
    EXPECT_EQ(page->rfind("<!DOCTYPE html>\n<html lang=\"ko\"><head>\n<meta charset=\"utf-8\">\n", 0), 0u);
    const size_t config = page->find("window.RufflePlayer = {config: {autoplay: \"on\", unmuteOverlay: \"hidden\", "
                                     "splashScreen: false, preferredRenderer: \"canvas\"");
    ASSERT_NE(config, std::string::npos);
    EXPECT_LT(config, page->find("<script src=\"ruffle/ruffle.js\"></script>"));
    // The name cannot end the string or the element.
    EXPECT_NE(page->find("{url: \"a%20%22b%22%3C%2Fscript%3E.swf\"}"), std::string::npos);
    EXPECT_NE(page->find("calc(100vh * 640 / 480)"), std::string::npos);
    EXPECT_NE(page->find("player.focus()"), std::string::npos);
    EXPECT_NE(page->find("requestFullscreen"), std::string::npos);
    EXPECT_FALSE(HtmlPageText("/out/show.htm", "show.htm", 640, 480, PagePlayer::ruffle));
}

TEST(BrowserPage, InlinePageCarriesEverythingAsScriptData)
{
    InlinePlayer player;
    player.ok = true;
    player.scripts = {"var a = \"</script><!--\"; // </SCRIPT>", "chunk();"};
    player.licences = {"MIT licence </script> text"};
    player.wasmGzip = {0x1f, 0x8b, 0x08};
    const std::vector<uint8_t> movie = {'F', 'W', 'S', 4};
    const std::string page = InlinePageText(player, movie, 320, 240);
    // Only the page's own elements close: the carried texts' are escaped.
    EXPECT_EQ(count(page, "</script>"), 8u) << page;
    EXPECT_NE(page.find("var a = \"<\\/script><\\!--\"; // <\\/SCRIPT>"), std::string::npos);
    EXPECT_NE(page.find("MIT licence <\\/script> text"), std::string::npos);
    EXPECT_NE(page.find(">H4sI</script>"), std::string::npos);
    EXPECT_NE(page.find(">RldTBA==</script>"), std::string::npos);
    EXPECT_LT(page.find("DecompressionStream(\"gzip\")"), page.find("var a ="));
    EXPECT_LT(page.find("var a ="), page.find("chunk();"));
    EXPECT_EQ(page.find("<script src="), std::string::npos);
}

// The escape at a text's very end and next to itself.
TEST(BrowserPage, ScriptDataEscapesAtTheEdges)
{
    const struct {
        const char* text;
        const char* carried;
    } cases[] = {
        {"a<", "a<"},
        {"</scrip", "</scrip"},
        {"</script", "<\\/script"},
        {"<!-", "<!-"},
        {"<!--<!--", "<\\!--<\\!--"},
        {"<</Script>", "<<\\/Script>"},
        {"", ""},
    };
    for (const auto& c : cases) {
        InlinePlayer player;
        player.ok = true;
        player.scripts = {c.text};
        const std::string page = InlinePageText(player, {}, 320, 240);
        EXPECT_NE(page.find(std::string("<script>\n") + c.carried + "\n</script>\n"), std::string::npos)
            << c.text;
    }
}

TEST(BrowserPage, Base64OfEveryTailLength)
{
    const uint8_t bytes[] = {'M', 'a', 'n', 0xFF, 0xFE};
    EXPECT_EQ(Base64(bytes, 0), "");
    EXPECT_EQ(Base64(bytes, 1), "TQ==");
    EXPECT_EQ(Base64(bytes, 2), "TWE=");
    EXPECT_EQ(Base64(bytes, 3), "TWFu");
    EXPECT_EQ(Base64(bytes, 5), "TWFu//4=");
}

}  // namespace
