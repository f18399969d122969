// The pages for today's browsers as text: what a browser needs before
// Ruffle runs, and what the self-contained page carries. That they play is
// for the browser tests (tests/app/cli_ruffle_test.cpp).
#include "convert/browser_page.h"
#include "words/page_words.h"
#include "convert/html_page.h"
#include "convert/settings.h"

#include <gtest/gtest.h>

namespace {

// A show with just the fields these tests need; a test sets its own title or language on the copy
// it gets.
BrowserPageShow smallShow()
{
    BrowserPageShow show;
    show.title = "show";
    show.width = 320;
    show.height = 240;
    show.words = pageWordsIn(Language::korean);
    return show;
}

// Counts the places where `what` begins. The search goes on one character after each find, so
// overlapping finds count too.
size_t count(const std::string& text, const std::string& what)
{
    size_t n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
        ++n;
    return n;
}

TEST(BrowserPage, RufflePageConfiguresThePlayerBeforeLoadingIt)
{
    // The movie's name holds quotes, a closing script tag and a slash, to try the escaping in the
    // address and in the title at once.
    const auto page = htmlPageText("/out/show.htm", "a \"b\"</script>.swf", 640, 480, PagePlayer::ruffle);
    ASSERT_TRUE(page);
    // rfind from position 0 can match only at the very start, so this says the page begins with
    // these lines.
    EXPECT_EQ(page->rfind("<!DOCTYPE html>\n<html lang=\"ko\"><head>\n<meta charset=\"utf-8\">\n", 0), 0u);
    const size_t config = page->find("window.RufflePlayer = {config: {autoplay: \"on\", unmuteOverlay: \"hidden\", "
                                     "splashScreen: false, preferredRenderer: \"canvas\"");
    ASSERT_NE(config, std::string::npos);
    EXPECT_LT(config, page->find("<script src=\"ruffle/ruffle.js\"></script>"));
    // The deck's name and the bar are on screen before the player's script comes.
    EXPECT_LT(page->find("<progress id=\"slidora-progress\""), page->find("ruffle/ruffle.js"));
    // The name cannot end the string or the element.
    EXPECT_NE(page->find("{url: \"a%20%22b%22%3C%2Fscript%3E.swf\"}"), std::string::npos);
    // The address keeps the whole name, its slash as %2F, but the title takes the slash for a
    // folder's end: what follows it is script>.swf, and without the ending that is script>.
    EXPECT_NE(page->find("<title>script&gt;</title>"), std::string::npos);
    EXPECT_NE(page->find("calc(100vh * 640 / 480)"), std::string::npos);
    EXPECT_NE(page->find("player.focus()"), std::string::npos);
    EXPECT_NE(page->find("requestFullscreen"), std::string::npos);
    // A movie with the page's own name is refused, as the two would be one file.
    EXPECT_FALSE(htmlPageText("/out/show.htm", "show.htm", 640, 480, PagePlayer::ruffle));
}

// Both pages: titled with the deck's name, in the deck's language, the
// product's Korean words marked as such where the page speaks another, the
// words for a browser without JavaScript, the announced slide number and the
// place for the slides' text.
TEST(BrowserPage, SpeaksTheDecksLanguageAndNamesTheDeck)
{
    // An empty language counts as Korean. koreanMarked is true where the page's language is
    // another one, and the Korean words then need their own lang attribute.
    const struct {
        const char* language;
        const char* html;
        bool koreanMarked;
    } cases[] = {
        {"", "<html lang=\"ko\">", false},
        {"en-US", "<html lang=\"en-US\">", true},
        {"ko-KR", "<html lang=\"ko-KR\">", false},
        {"de", "<html lang=\"de\">", true},
    };
    InlinePlayer player;
    player.ok = true;
    for (const auto& c : cases) {
        BrowserPageShow show = smallShow();
        show.title = "Q3 <results> & plans";
        show.language = c.language;
        // Both kinds of page are made from the same show and must pass the same checks.
        for (const std::string& page : {rufflePageText("show.swf", 1000, show), inlinePageText(player, {}, show)}) {
            EXPECT_NE(page.find(c.html), std::string::npos) << c.language;
            EXPECT_NE(page.find("<title>Q3 &lt;results&gt; &amp; plans</title>"), std::string::npos);
            EXPECT_NE(page.find("<h1 id=\"slidora-title\">Q3 &lt;results&gt; &amp; plans</h1>"), std::string::npos);
            EXPECT_NE(
                page.find("<main id=\"slidora-show\" class=\"slidora-loading\" aria-labelledby=\"slidora-title\">"),
                std::string::npos);
            const std::string noscript = c.koreanMarked ? "<noscript><p lang=\"ko\">이 슬라이드 쇼는 JavaScript로"
                                                        : "<noscript><p>이 슬라이드 쇼는 JavaScript로";
            EXPECT_NE(page.find(noscript), std::string::npos) << c.language;
            // Compared with the flag rather than just looked for, so the mark must be there on a
            // foreign page and must be absent on a Korean one.
            EXPECT_EQ(page.find("lang=\"ko\" aria-label=\"불러오기\"") != std::string::npos, c.koreanMarked);
            EXPECT_NE(page.find("id=\"slidora-slide-number\" class=\"slidora-unseen\" aria-live=\"polite\""),
                      std::string::npos);
            EXPECT_NE(page.find("<div id=\"slidora-slide-text\""), std::string::npos);
            EXPECT_NE(page.find("window.slidoraSlideText"), std::string::npos);
            // The page must not keep the reader from zooming.
            EXPECT_EQ(page.find("user-scalable"), std::string::npos);
        }
    }
}

TEST(BrowserPage, InlinePageCarriesEverythingAsScriptData)
{
    InlinePlayer player;
    player.ok = true;
    player.scripts = {"var a = \"</script><!--\"; // </SCRIPT>", "chunk();"};
    player.licences = {"MIT licence </script> text"};
    // Three bytes make exactly four base64 characters, H4sI, while the movie's four bytes make
    // eight with two signs of padding, RldTBA==.
    player.wasmGzip = {0x1f, 0x8b, 0x08};
    const std::vector<uint8_t> movie = {'F', 'W', 'S', 4};
    const std::string page = inlinePageText(player, movie, smallShow());
    // Only the page's own elements close: the carried texts' are escaped.
    EXPECT_EQ(count(page, "</script>"), count(page, "<script")) << page;
    // A backslash after the < keeps the HTML parser from seeing a tag or a comment, and inside a
    // JavaScript string it changes nothing. The letters keep their case, as </SCRIPT> would end
    // the element just as well.
    EXPECT_NE(page.find("var a = \"<\\/script><\\!--\"; // <\\/SCRIPT>"), std::string::npos);
    EXPECT_NE(page.find("MIT licence <\\/script> text"), std::string::npos);
    EXPECT_NE(page.find("class=\"ruffle-wasm\">H4sI</script>"), std::string::npos);
    EXPECT_NE(page.find("class=\"slidora-movie\">RldTBA==</script>"), std::string::npos);
    // The code that unpacks the gzip data comes before the player's scripts, and those keep the
    // order they were given in.
    EXPECT_LT(page.find("DecompressionStream(\"gzip\")"), page.find("var a ="));
    EXPECT_LT(page.find("var a ="), page.find("chunk();"));
    EXPECT_EQ(page.find("<script src="), std::string::npos);
}

// The big data comes in parts after the cover, each followed by the bar's
// value, which only grows; every part is whole base64 (no padding inside).
TEST(BrowserPage, InlinePageShowsHowFarItHasCome)
{
    InlinePlayer player;
    player.ok = true;
    // A part holds 3 * 65536 bytes. One byte more makes two parts here, and two full parts with
    // two bytes over make three of the movie below.
    player.wasmGzip.assign(3 * 65536 + 1, 0x1f);
    player.scripts = {"ruffle();"};
    const std::vector<uint8_t> movie(2 * 3 * 65536 + 2, 'M');
    const std::string page = inlinePageText(player, movie, smallShow());
    EXPECT_EQ(count(page, "class=\"ruffle-wasm\">"), 2u);
    EXPECT_EQ(count(page, "class=\"slidora-movie\">"), 3u);
    EXPECT_LT(page.find("<progress id=\"slidora-progress\""), page.find("class=\"ruffle-wasm\""));
    std::vector<int> values;
    for (size_t at = page.find("slidoraLoading.progress("); at != std::string::npos;
         at = page.find("slidoraLoading.progress(", at + 1))
        values.push_back(std::stoi(page.substr(at + 24)));
    // One call for each of the five data parts, and one more.
    ASSERT_EQ(values.size(), 6u);
    for (size_t i = 1; i < values.size(); ++i)
        EXPECT_GE(values[i], values[i - 1]);
    EXPECT_EQ(values.back(), 900);  // the rest is the player's start
    std::vector<std::string> parts;
    for (size_t at = page.find("class=\"slidora-movie\">"); at != std::string::npos;
         at = page.find("class=\"slidora-movie\">", at + 1))
        parts.push_back(page.substr(at + 22, page.find("</script>", at) - at - 22));
    ASSERT_EQ(parts.size(), 3u);
    // 196608 bytes at four characters for every three give 262144, and as 196608 divides by three
    // there is no padding.
    EXPECT_EQ(parts[0].size(), 4u * 65536);
    EXPECT_EQ(parts[0].find('='), std::string::npos);
    EXPECT_EQ(parts[1].find('='), std::string::npos);
    // The last part is the two bytes left over, MM, which need one sign of padding.
    EXPECT_EQ(parts[2], "TU0=");
}

TEST(BrowserPageShow, TitleAndArrows)
{
    // The title is the deck's file name without its folder and its last ending only, so a.b.odp
    // gives a.b. Without a deck path the movie's name is used in the same way.
    EXPECT_EQ(deckTitle("/home/u/Talks/My deck.pptx", "show.swf"), "My deck");
    EXPECT_EQ(deckTitle("/home/u/a.b.odp", "show.swf"), "a.b");
    EXPECT_EQ(deckTitle("", "Summer trip.swf"), "Summer trip");

    AppSettings s = makeDefaultSettings("/work");
    s.m_nNavCorner = navBottomRight;
    s.m_bKeyNavigation = 1;
    const BrowserPageShow right = browserPageShowOf(s, "deck", "en");
    EXPECT_TRUE(right.keyPaging);
    EXPECT_TRUE(right.arrows);
    EXPECT_EQ(right.language, "en");
    // 640 x 480: the next arrow from (600, 440), the previous arrow's tip at (580, 455).
    EXPECT_EQ((std::vector<int>{right.nextX, right.nextY, right.previousX, right.previousY}),
              (std::vector<int>{600, 440, 580, 455}));
    EXPECT_TRUE(right.counterAdvances.empty());

    // The same settings go on with the other corner. The previous arrow's tip again lies 20 to the
    // left of the next arrow's point and 15 below it: 60 - 20 = 40 and 10 + 15 = 25.
    s.m_nNavCorner = navTopLeft;
    const BrowserPageShow left = browserPageShowOf(s, "deck", "");
    EXPECT_EQ((std::vector<int>{left.nextX, left.nextY, left.previousX, left.previousY}),
              (std::vector<int>{60, 10, 40, 25}));
    // The advances are filled in for this corner, while bottom right had none with the same
    // counter setting; turning the counter off empties them here too.
    ASSERT_EQ(left.counterAdvances.size(), 11u);
    EXPECT_GT(left.counterAdvances.at('0'), 0);
    s.m_bShowPageCount = 0;
    EXPECT_TRUE(browserPageShowOf(s, "deck", "").counterAdvances.empty());
}

// The escape at a text's very end and next to itself.
TEST(BrowserPage, ScriptDataEscapesAtTheEdges)
{
    // Only a complete </script or <!-- is changed. A beginning cut off by the end of the text
    // stays as it is, and in <</Script> only the second < opens a match. An empty text still gets
    // its script element.
    const struct {
        const char* text;
        const char* carried;
    } cases[] = {
        {"a<", "a<"},   {"</scrip", "</scrip"},       {"</script", "<\\/script"},
        {"<!-", "<!-"}, {"<!--<!--", "<\\!--<\\!--"}, {"<</Script>", "<<\\/Script>"},
        {"", ""},
    };
    for (const auto& c : cases) {
        InlinePlayer player;
        player.ok = true;
        player.scripts = {c.text};
        const std::string page = inlinePageText(player, {}, smallShow());
        EXPECT_NE(page.find(std::string("<script>\n") + c.carried + "\n</script>\n"), std::string::npos) << c.text;
    }
}

TEST(BrowserPage, Base64OfEveryTailLength)
{
    const uint8_t bytes[] = {'M', 'a', 'n', 0xFF, 0xFE};
    // Lengths that leave one, two or no bytes over after whole groups of three. In the five-byte
    // case 0xFF 0xFE becomes //4=, which also reaches the last character of the alphabet.
    const struct {
        size_t size;
        const char* text;
    } cases[] = {{0, ""}, {1, "TQ=="}, {2, "TWE="}, {3, "TWFu"}, {5, "TWFu//4="}};
    for (const auto& c : cases) {
        std::string page = "<";  // appended after what is there
        appendBase64(page, bytes, c.size);
        EXPECT_EQ(page, std::string("<") + c.text) << c.size;
    }
}

}  // namespace
