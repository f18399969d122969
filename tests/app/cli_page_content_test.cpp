// The deck's own words on the page, from a deck LibreOffice reads and from
// the .pptx LibreOffice makes of it, in Chromium and Firefox as a first
// visit opens the page: the show's region is named by the current slide's
// text, N shows that slide's notes, the address follows the show and opens
// its slide, back goes to the slide seen before, the presenter window
// follows, and the page's outline holds the table and the alt text.
#include "tests/app/cli_run.h"
#include "tests/support/ruffle.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace fs = std::filesystem;

namespace {

const std::string kFlatDeck = std::string(SLIDORA_SOURCE_DIR) + "/tests/decks/content.fodp";
// Made by LibreOffice from the flat deck when the tests are built (tests/decks/make-decks.sh).
const std::string kPptxDeck = std::string(SLIDORA_DECK_DIR) + "/content.pptx";

const std::vector<std::string> kNotes1 = {"Greet the room first.", "Then open the example site."};
const std::vector<std::string> kNotes2 = {"Say that 3 < 5 & \"pears win\".",
                                          "<script>alert(1)</script> is only text."};

struct Visit {
    const char* browser;
    const char* deck;  // "fodp" or "pptx"
};

void PrintTo(const Visit& v, std::ostream* out)
{
    *out << v.browser << " " << v.deck;
}

std::string visitName(const testing::TestParamInfo<Visit>& info)
{
    return std::string(info.param.browser) + "_" + info.param.deck;
}

// The self-contained page of the deck: out()/talk.htm. Each "next" goes to
// the next slide: the bullet slide's clicks are the build steps' tests.
std::string convertDeck(const CliRun& cli, const std::string& deck)
{
    const ProcessResult r = cli.run({"convert", deck == "pptx" ? kPptxDeck : kFlatDeck, "-o",
                                     cli.out() + "/talk.swf", "--no-builds", "--quiet"});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    return cli.out() + "/talk.htm";
}

std::vector<std::string> untilSlide(int number)
{
    return {"--until-slide", std::to_string(number) + ",15000"};
}

std::vector<std::string> join(std::initializer_list<std::vector<std::string>> parts)
{
    std::vector<std::string> out;
    for (const auto& part : parts)
        out.insert(out.end(), part.begin(), part.end());
    return out;
}

void expectAllReached(const RuffleRun& run)
{
    for (const SlideWait& wait : run.slides)
        EXPECT_TRUE(wait.reached) << "slide " << wait.number << " (step " << wait.step << ") was not announced";
}

class PageContent : public testing::TestWithParam<Visit> {};

TEST_P(PageContent, NamesTheShowWithTheSlidesTextShowsItsNotesAndFollowsTheAddress)
{
    CliRun cli;
    const std::string page = convertDeck(cli, GetParam().deck);
    PageVisit visit{GetParam().browser, "", page, 1280, 720};
    const RuffleRun run = runPage(visit, join({untilSlide(1),
                                               {"--content", "--key", "n", "--content", "--key", "PageDown"},
                                               untilSlide(2),
                                               {"--content", "--back"},
                                               untilSlide(1),
                                               {"--content"}}));
    ASSERT_TRUE(run.ok) << run.log;
    expectAllReached(run);
    ASSERT_EQ(run.content.size(), 4u);

    const PageContentLook& first = run.content[0];
    EXPECT_EQ(first.announced, "1 / 5");
    EXPECT_EQ(first.address, "") << "a page opened without an address keeps it until the show moves";
    EXPECT_FALSE(first.notesShown);
    EXPECT_EQ(first.showRole, "main");
    EXPECT_EQ(first.showName, "content Links to the web Read more at example.org today. Open example.com")
        << "from " << first.showNameFrom;
    EXPECT_EQ(first.slideText, "Links to the web\nRead more at example.org today.\nOpen example.com");

    const PageContentLook& notes = run.content[1];
    EXPECT_TRUE(notes.notesShown);
    EXPECT_EQ(notes.notes, kNotes1);

    // The notes follow the show; the deck's markup-like text stays text.
    const PageContentLook& second = run.content[2];
    EXPECT_EQ(second.address, "#2");
    EXPECT_TRUE(second.notesShown);
    EXPECT_EQ(second.notes, kNotes2);
    EXPECT_EQ(second.showName, "content Fruit & counts Fruit, Count; Apples, 3; Pears, 5 Go to the picture");

    const PageContentLook& back = run.content[3];
    EXPECT_EQ(back.announced, "1 / 5");
    EXPECT_EQ(back.address, "#1");
    EXPECT_EQ(back.notes, kNotes1);
}

TEST_P(PageContent, AnAddressOpensItsSlideAndTheBrowsersHistoryGoesThroughTheSlidesSeen)
{
    CliRun cli;
    const std::string page = convertDeck(cli, GetParam().deck);
    PageVisit visit{GetParam().browser, "", page, 1280, 720};
    visit.hash = "#3";
    const RuffleRun run = runPage(visit, join({untilSlide(3),
                                               {"--content", "--key", "PageDown"},
                                               untilSlide(4),
                                               {"--key", "PageDown"},
                                               untilSlide(5),
                                               {"--content", "--back"},
                                               untilSlide(4),
                                               {"--back"},
                                               untilSlide(3),
                                               {"--content", "--forward"},
                                               untilSlide(4),
                                               {"--content"}}));
    ASSERT_TRUE(run.ok) << run.log;
    expectAllReached(run);
    ASSERT_EQ(run.content.size(), 4u);
    EXPECT_EQ(run.content[0].address, "#3");
    EXPECT_EQ(run.content[0].slideText, "A picture\nA red square standing for the company logo");
    EXPECT_EQ(run.content[1].address, "#5");
    EXPECT_EQ(run.content[2].address, "#3");
    EXPECT_EQ(run.content[2].announced, "3 / 5");
    EXPECT_EQ(run.content[3].address, "#4");
    EXPECT_EQ(run.content[3].announced, "4 / 5");
}

// Stage pixels that tell the slides apart (the viewport is 1280 x 720, the
// stage 960 x 720): the first slide's button, the picture's red square, the
// last slide blank where both were.
const std::string kFirstSlideButton = "480,425,A0C0F8,15000,40";
const std::string kLastSlideBlank = "480,425,FFFFFF,15000,10";
const std::string kPictureSquare = "480,255,C81E1E,15000,40";

// The presenter window follows the show whichever window pages it; keys
// pressed in the presenter window page the show, whose window has lost the
// keyboard focus to it, with the show's own keys.
TEST_P(PageContent, ThePresenterWindowFollowsTheShow)
{
    CliRun cli;
    const std::string page = convertDeck(cli, GetParam().deck);
    PageVisit visit{GetParam().browser, "", page, 1280, 720};
    const RuffleRun run = runPage(
        visit,
        join({untilSlide(1),
              {"--presenter", "5000", "--front", "--key", "PageDown"},
              untilSlide(2),
              {"--presenter", "15000", "--presenter-key", "ArrowRight,3000"},
              untilSlide(3),
              {"--until-stage", kPictureSquare, "--presenter", "15000", "--presenter-key", "End,3000"},
              untilSlide(5),
              {"--until-stage", kLastSlideBlank, "--presenter", "15000", "--presenter-key", "ArrowLeft,3000"},
              untilSlide(4),
              {"--presenter-key", "Home,3000"},
              untilSlide(1),
              {"--until-stage", kFirstSlideButton, "--presenter", "15000"}}));
    ASSERT_TRUE(run.ok) << run.log;
    expectAllReached(run);
    for (const RufflePixel& stage : run.pixels)
        EXPECT_TRUE(stage.reached) << "the show's picture at step " << stage.step << " stayed " << stage.rgb;
    EXPECT_EQ(run.pixels.size(), 3u);
    // The looks right after a press in the presenter window are not checked:
    // the show may still be on its way.
    ASSERT_EQ(run.presenter.size(), 9u);
    const PresenterLook& first = run.presenter[0];
    EXPECT_EQ(first.count, "1 / 5");
    EXPECT_EQ(first.notes, kNotes1);
    EXPECT_EQ(first.next, (std::vector<std::string>{"Fruit & counts", "Fruit, Count; Apples, 3; Pears, 5",
                                                    "Go to the picture"}));
    const PresenterLook& second = run.presenter[1];
    EXPECT_EQ(second.count, "2 / 5");
    EXPECT_EQ(second.notes, kNotes2);
    EXPECT_EQ(second.current.front(), "Fruit & counts");
    const PresenterLook& third = run.presenter[3];
    EXPECT_EQ(third.count, "3 / 5");
    EXPECT_EQ(third.current, (std::vector<std::string>{"A picture", "A red square standing for the company logo"}));
    const PresenterLook& last = run.presenter[5];
    EXPECT_EQ(last.count, "5 / 5");
    EXPECT_EQ(last.notes, std::vector<std::string>{"질문을 받습니다."});
    EXPECT_EQ(last.next, std::vector<std::string>{"마지막 슬라이드입니다."});
    EXPECT_FALSE(last.clock.empty());
    const PresenterLook& home = run.presenter[8];
    EXPECT_EQ(home.count, "1 / 5");
    EXPECT_EQ(home.notes, kNotes1);
}

// With build steps (the default) a press in the presenter window, or a
// click on its "다음" button, brings the next bullet as a press in the show's
// window does, and the presenter view names the slides by the show's
// numbers, the steps left out. A key after a click pages once.
TEST(PagePresenter, PagesThroughBuildStepsAndNamesTheSlidesAfterThem)
{
    CliRun cli;
    const ProcessResult r = cli.run({"convert", kFlatDeck, "-o", cli.out() + "/talk.swf", "--quiet"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    // The first bullet's dot on the bullet slide.
    const std::string bulletGone = "101,213,FFFFFF,15000,10", bulletShown = "101,213,000000,15000,60";
    for (const char* browser : {"chromium", "firefox"}) {
        SCOPED_TRACE(browser);
        PageVisit visit{browser, "", cli.out() + "/talk.htm", 1280, 720};
        const RuffleRun run = runPage(
            visit, join({untilSlide(1),
                         {"--presenter", "5000", "--presenter-key", "ArrowRight,3000"},
                         untilSlide(2),
                         {"--presenter-button", "다음,3000"},
                         untilSlide(3),
                         {"--presenter-key", "Space,3000"},
                         untilSlide(4),
                         {"--until-stage", bulletGone, "--presenter-button", "다음,3000", "--until-stage",
                          bulletShown, "--announced", "--presenter", "15000", "--presenter-key", "End,3000"},
                         untilSlide(5),
                         {"--presenter", "15000", "--presenter-button", "이전,3000"},
                         untilSlide(4)}));
        ASSERT_TRUE(run.ok) << run.log;
        expectAllReached(run);
        ASSERT_EQ(run.pixels.size(), 2u);
        EXPECT_TRUE(run.pixels[0].reached) << "the bullet slide showed its first bullet at once";
        EXPECT_TRUE(run.pixels[1].reached) << "a press did not bring the first bullet: " << run.pixels[1].rgb;
        ASSERT_EQ(run.announced.size(), 1u);
        EXPECT_EQ(run.announced[0].text, "4 / 5");
        ASSERT_EQ(run.presenter.size(), 9u);
        EXPECT_EQ(run.presenter[5].count, "4 / 5");
        EXPECT_EQ(run.presenter[5].current.front(), "Three steps");
        EXPECT_EQ(run.presenter[5].next, std::vector<std::string>{"Thank you"});
        EXPECT_EQ(run.presenter[7].count, "5 / 5");
        EXPECT_EQ(run.presenter[7].current, std::vector<std::string>{"Thank you"});
        EXPECT_EQ(run.presenter[7].notes, std::vector<std::string>{"질문을 받습니다."});
    }
}

INSTANTIATE_TEST_SUITE_P(Browsers, PageContent,
                         testing::Values(Visit{"chromium", "fodp"}, Visit{"firefox", "fodp"},
                                         Visit{"chromium", "pptx"}, Visit{"firefox", "pptx"}),
                         visitName);

// With transitions the page presses on through them, and in a loop the
// next slide after the last is the first.
TEST(PageAddress, OpensItsSlideThroughTransitionsAndInALoop)
{
    CliRun cli;
    const ProcessResult r = cli.run({"convert", kFlatDeck, "-o", cli.out() + "/talk.swf", "--effect", "overlap",
                                     "--frames", "10", "--loop", "--no-builds", "--quiet"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    for (const char* browser : {"chromium", "firefox"}) {
        SCOPED_TRACE(browser);
        PageVisit visit{browser, "", cli.out() + "/talk.htm", 1280, 720};
        visit.hash = "#5";
        const RuffleRun run = runPage(visit, join({untilSlide(5),
                                                   {"--content", "--key", "PageDown"},
                                                   untilSlide(1),
                                                   {"--content", "--back"},
                                                   untilSlide(5),
                                                   {"--content"}}));
        ASSERT_TRUE(run.ok) << run.log;
        expectAllReached(run);
        ASSERT_EQ(run.content.size(), 3u);
        EXPECT_EQ(run.content[0].address, "#5");
        EXPECT_EQ(run.content[1].address, "#1");
        EXPECT_EQ(run.content[2].address, "#5");
        EXPECT_EQ(run.content[2].slideText, "Thank you");
    }
}

std::string readText(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Without JavaScript, and for a search engine, the whole deck is the
// page's outline: the table's cells, the picture's alt text, the notes,
// the markup-like notes as text.
TEST(PageOutline, HoldsEverySlidesWordsAsText)
{
    for (const char* deck : {"fodp", "pptx"}) {
        SCOPED_TRACE(deck);
        CliRun cli;
        const std::string page = readText(convertDeck(cli, deck));
        const size_t outline = page.find("<section id=\"slidora-outline\"");
        ASSERT_NE(outline, std::string::npos);
        const std::string text = page.substr(outline, page.find("</section>", outline) - outline);
        for (const char* expected :
             {"<h3>Fruit &amp; counts</h3>", "<tr><td>Fruit</td><td>Count</td></tr>",
              "<tr><td>Pears</td><td>5</td></tr>", "A red square standing for the company logo",
              "<p>Greet the room first.</p>", "<p>&lt;script&gt;alert(1)&lt;/script&gt; is only text.</p>",
              "<p>질문을 받습니다.</p>", "<p>Third bullet</p>"})
            EXPECT_NE(text.find(expected), std::string::npos) << expected;
        EXPECT_EQ(text.find("<script"), std::string::npos);
        EXPECT_EQ(page.find("alert(1)</script>"), std::string::npos);
    }
}

// --no-notes: the slides' words stay on the page, the speaker notes do not,
// in the outline or in the script that fills the notes panel.
TEST(PageOutline, NoNotesLeavesTheSpeakerNotesOff)
{
    CliRun cli;
    const ProcessResult r =
        cli.run({"convert", kFlatDeck, "-o", cli.out() + "/talk.swf", "--no-notes", "--no-builds", "--quiet"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const std::string page = readText(cli.out() + "/talk.htm");
    EXPECT_NE(page.find("<h3>Fruit &amp; counts</h3>"), std::string::npos);
    EXPECT_NE(page.find("Third bullet"), std::string::npos);
    for (const char* note : {"Greet the room first.", "질문을 받습니다.", "is only text."})
        EXPECT_EQ(page.find(note), std::string::npos) << note;
}

// The notes panel takes its room beside the show on a wide screen and under
// it on a phone: the stage shrinks to what is left, nothing overlaps.
TEST(PageNotesPanel, SitsBesideTheShowOnAScreenAndUnderItOnAPhone)
{
    CliRun cli;
    const std::string page = convertDeck(cli, "fodp");
    const std::string shots = std::string(SLIDORA_BINARY_DIR) + "/tests/screenshots";
    fs::create_directories(shots);
    for (const bool phone : {false, true}) {
        SCOPED_TRACE(phone ? "phone" : "screen");
        PageVisit visit{"chromium", "", page, 1920, 1080};
        if (phone)
            visit.device = "phone";
        const std::string shot = shots + (phone ? "/notes-phone.png" : "/notes-1920x1080.png");
        const RuffleRun run =
            runPage(visit, join({untilSlide(1), {"--key", "n", "--wait", "500", "--content", "--shot", shot}}));
        ASSERT_TRUE(run.ok) << run.log;
        ASSERT_EQ(run.content.size(), 1u);
        const PageContentLook& look = run.content[0];
        ASSERT_TRUE(look.notesShown);
        ASSERT_EQ(look.playerBox.size(), 4u);
        ASSERT_EQ(look.notesBox.size(), 4u);
        EXPECT_EQ(look.notes, kNotes1);
        if (phone) {
            EXPECT_LE(look.playerBox[3], look.notesBox[1]) << "the show runs under the notes";
            EXPECT_GE(look.notesBox[3] - look.notesBox[1], 200) << "the notes have too little room";
        } else {
            EXPECT_LE(look.playerBox[2], look.notesBox[0]) << "the show runs under the notes";
            EXPECT_GE(look.playerBox[2] - look.playerBox[0], 1200) << "the show shrank more than the notes need";
        }
        EXPECT_TRUE(fs::exists(shot));
    }
}

}  // namespace
