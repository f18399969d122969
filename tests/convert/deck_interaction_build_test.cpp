// Links and build steps in the slide show: the frame plan of the steps, and
// the buttons over the links' boxes, judged on the checked movie.
#include "convert/show_plan.h"
#include "convert/slide_links.h"
#include "convert/slide_show.h"
#include "convert/work_files.h"

#include "tests/convert/show_fixture.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

namespace {

DeckShow deckWithSteps(int slides, int slideWithSteps, int steps)
{
    DeckShow deck;
    deck.interaction.slides.resize(size_t(slides));
    deck.interaction.slides[size_t(slideWithSteps) - 1].buildSteps = steps;
    return deck;
}

struct Entry {
    int number, step;
    int64_t start;
    bool jumps;
};

std::vector<Entry> entriesOf(const ShowPlan& plan)
{
    std::vector<Entry> entries;
    for (const PlannedSlide& s : plan.slides)
        entries.push_back({s.number, s.step, s.start, s.jumps});
    return entries;
}

void expectEntries(const ShowPlan& plan, const std::vector<Entry>& expected)
{
    const std::vector<Entry> got = entriesOf(plan);
    ASSERT_EQ(got.size(), expected.size());
    for (size_t i = 0; i < got.size(); ++i) {
        EXPECT_EQ(got[i].number, expected[i].number) << i;
        EXPECT_EQ(got[i].step, expected[i].step) << i;
        EXPECT_EQ(got[i].start, expected[i].start) << i;
        EXPECT_EQ(got[i].jumps, expected[i].jumps) << i;
    }
}

TEST(BuildStepPlan, EachStepRestsAndGoesOnAtOnceThenTheSlideLeadsOn)
{
    AppSettings s = makeDefaultSettings("/nowhere");
    s.m_bKeyNavigation = 0;
    const DeckShow deck = deckWithSteps(3, 2, 2);
    const ShowPlan plan = makeShowPlan(s, 3, &deck);
    // Slide 1 rests at 0 with its 10 transition frames; slide 2's two steps
    // rest one frame each and jump; its whole state then has its transition.
    expectEntries(plan,
                  {{1, 0, 0, false}, {2, 0, 11, true}, {2, 1, 13, true}, {2, 2, 15, false}, {3, 0, 26, false}});
    EXPECT_EQ(plan.shownSlides, 3);
    for (const PlannedSlide& entry : plan.slides)
        EXPECT_EQ(entry.ordinal, entry.number);

    // Off, the slide is whole at once.
    s.m_bBuildSteps = 0;
    expectEntries(makeShowPlan(s, 3, &deck), {{1, 0, 0, false}, {2, 0, 11, false}, {3, 0, 22, false}});
}

TEST(BuildStepPlan, TheOptionsOfTheShowKeepToSlides)
{
    AppSettings s = makeDefaultSettings("/nowhere");
    DeckShow deck = deckWithSteps(3, 2, 1);
    deck.slides.resize(3);

    // A hidden slide left out takes its steps along; the counter counts the slides shown.
    s.m_bSkipHidden = 1;
    deck.slides[0].hidden = true;
    ShowPlan plan = makeShowPlan(s, 3, &deck);
    ASSERT_EQ(plan.slides.size(), 3u);
    EXPECT_EQ(plan.shownSlides, 2);
    EXPECT_EQ(plan.slides[0].ordinal, 1);
    EXPECT_EQ(plan.slides[1].ordinal, 1);
    EXPECT_EQ(plan.slides[2].ordinal, 2);
    deck.slides[0].hidden = false;
    s.m_bSkipHidden = 0;

    // With the deck's transitions, the one into slide 3 follows the whole
    // slide 2; its step goes on without one.
    s.m_nEffect = effectDeck;
    deck.slides[2].entryEffect = 3849;  // fade smoothly
    deck.slides[2].duration = 1.0f;
    plan = makeShowPlan(s, 3, &deck);
    ASSERT_EQ(plan.slides.size(), 4u);
    EXPECT_EQ(plan.slides[1].effect, effectNone);
    EXPECT_TRUE(plan.slides[1].jumps);
    EXPECT_EQ(plan.slides[2].effect, effectOverlap);
    EXPECT_EQ(plan.slides[2].frames, 12);
    s.m_nEffect = effectNone;

    // A slide on a timer goes through its steps by itself, each for its time.
    s.m_bUseTimings = 1;
    deck.slides[1].advanceOnTime = true;
    deck.slides[1].advanceTime = 2.0f;
    plan = makeShowPlan(s, 3, &deck);
    ASSERT_EQ(plan.slides.size(), 4u);
    for (size_t i : {1u, 2u}) {
        EXPECT_FALSE(plan.slides[i].stops) << i;
        EXPECT_EQ(plan.slides[i].rest, 24) << i;
    }
    s.m_bUseTimings = 0;

    // In a loop the last slide's steps lead on to the first slide.
    s.m_bLoop = 1;
    deck = deckWithSteps(2, 2, 1);
    plan = makeShowPlan(s, 2, &deck);
    ASSERT_EQ(plan.slides.size(), 3u);
    EXPECT_EQ(plan.slides.back().step, 1);
    EXPECT_TRUE(plan.loops);
}

TEST(SlideLinks, OnlyWebAddressesAndMailOpen)
{
    const struct {
        const char* address;
        bool opens;
    } cases[] = {
        {"https://example.com/", true},
        {"HTTP://example.com/a?b=c#d", true},
        {"mailto:a@example.com", true},
        {"javascript:alert(1)", false},
        {"file:///etc/passwd", false},
        {"ftp://example.com/", false},
        {"https://", false},
        {"mailto:", false},
        {"https://exa mple.com/", false},
        {"https://a\nb", false},
        {"", false},
        {"//example.com/", false},
        {" https://example.com/", false},
        {"FSCommand:slide", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(isOpenableAddress(c.address), c.opens) << c.address;
}

TEST(SlideLinks, TargetsAreTheRestingFramesOfSlidesShown)
{
    AppSettings s = makeDefaultSettings("/nowhere");
    s.m_bKeyNavigation = 0;
    s.m_bSkipHidden = 1;
    DeckShow deck = deckWithSteps(4, 2, 1);
    deck.slides.resize(4);
    deck.slides[2].hidden = true;
    const ShowPlan plan = makeShowPlan(s, 4, &deck);  // entries: 1, 2/0, 2/1, 4
    ASSERT_EQ(plan.slides.size(), 4u);
    auto frameOf = [&](size_t k, SlideLinkKind kind, int slide = 0) {
        SlideLink link;
        link.kind = kind;
        link.slide = slide;
        return slideLinkFrame(plan, k, link);
    };
    EXPECT_EQ(frameOf(0, SlideLinkKind::slide, 2), plan.slides[1].start);  // its first step
    EXPECT_EQ(frameOf(0, SlideLinkKind::slide, 3), std::nullopt);          // hidden
    EXPECT_EQ(frameOf(0, SlideLinkKind::slide, 9), std::nullopt);
    EXPECT_EQ(frameOf(1, SlideLinkKind::nextSlide), plan.slides[3].start);  // past its own steps
    EXPECT_EQ(frameOf(2, SlideLinkKind::previousSlide), 0);
    EXPECT_EQ(frameOf(0, SlideLinkKind::previousSlide), std::nullopt);
    EXPECT_EQ(frameOf(3, SlideLinkKind::nextSlide), std::nullopt);
    EXPECT_EQ(frameOf(3, SlideLinkKind::firstSlide), 0);
    EXPECT_EQ(frameOf(0, SlideLinkKind::lastSlide), plan.slides[3].start);
}

SlideLink link(SlideLinkKind kind, SlideLinkBox box, std::string address = {}, int slide = 0)
{
    SlideLink l;
    l.kind = kind;
    l.box = box;
    l.address = std::move(address);
    l.slide = slide;
    return l;
}

// The depth each character is placed at in `frame`.
std::map<int, int> depthsIn(const nlohmann::json& movie, int frame)
{
    std::map<int, int> depths;
    for (const auto& place : tagsIn(movie, frame, "PlaceObject2"))
        if (place.contains("characterId"))
            depths[int(place.at("characterId"))] = int(place.at("depth"));
    return depths;
}

struct LinkButton {
    nlohmann::json bounds;
    nlohmann::json actions;
    int depth;
};

// The buttons of `frame` whose first action is no paging of the arrows.
std::vector<LinkButton> linkButtons(const nlohmann::json& movie, int frame, const std::set<int>& pagingTargets)
{
    std::vector<LinkButton> found;
    const std::map<int, int> depths = depthsIn(movie, frame);
    for (const auto& button : tagsIn(movie, frame, "DefineButton2")) {
        const auto& actions = button.at("condActions")[0].at("actions");
        if (actions[0].at("action") == "GotoFrame" && pagingTargets.count(int(actions[0].at("frame"))))
            continue;
        const auto shape = definitionOf(movie, int(button.at("records")[3].at("characterId")));
        found.push_back({shape.at("bounds"), actions, depths.at(int(button.at("id")))});
    }
    return found;
}

class LinkMovieTest : public ::testing::Test {
protected:
    LinkMovieTest()
    {
        deck.interaction.slides.resize(3);
        deck.interaction.slides[0].links = {
            link(SlideLinkKind::address, {0.1, 0.1, 0.25, 0.25}, "https://example.com/a"),
            link(SlideLinkKind::slide, {0.5, 0.5, 0.25, 0.5}, {}, 3),
            // Refused by the reader already; the movie refuses it again.
            link(SlideLinkKind::address, {0, 0, 1, 1}, "javascript:alert(1)"),
        };
    }
    nlohmann::json build()
    {
        const BuildOutcome built = BuildSlideShow({.settings = folder.settings, .slideCount = 3, .deck = deck});
        EXPECT_TRUE(built.ok) << built.fault;
        return checkedMovie(folder.preview());
    }

    ShowFolder folder{3};
    DeckShow deck;
};

TEST_F(LinkMovieTest, ButtonsOverTheBoxesOpenANewWindowOrGoToTheSlide)
{
    const nlohmann::json movie = build();
    // 640 x 480: slide 3 rests at frame 22.
    const std::vector<LinkButton> buttons = linkButtons(movie, 0, {1});
    ASSERT_EQ(buttons.size(), 2u);
    EXPECT_EQ(buttons[0].bounds, (nlohmann::json{{"xMin", 1280}, {"xMax", 4480}, {"yMin", 960}, {"yMax", 3360}}));
    EXPECT_EQ(buttons[0].actions,
              nlohmann::json::parse(
                  R"([{"action":"GetUrl","code":131,"url":"https://example.com/a","target":"_blank"}])"));
    EXPECT_EQ(buttons[1].bounds, (nlohmann::json{{"xMin", 6400}, {"xMax", 9600}, {"yMin", 4800}, {"yMax", 9600}}));
    ASSERT_EQ(buttons[1].actions.size(), 2u);
    EXPECT_EQ(buttons[1].actions[0].at("frame"), 22);
    EXPECT_EQ(buttons[1].actions[1].at("action"), "Play");
    // Slide 2 has none.
    EXPECT_TRUE(linkButtons(movie, 11, {0, 12}).empty());
}

TEST_F(LinkMovieTest, ArrowsLieAboveTheLinksAndTheLinksAboveTheStageHalves)
{
    // Arrows: the slide, then the links, then the next arrow.
    {
        const nlohmann::json movie = build();
        const std::vector<LinkButton> links = linkButtons(movie, 0, {1});
        const auto arrows = tagsIn(movie, 0, "DefineButton2");
        const std::map<int, int> depths = depthsIn(movie, 0);
        const int arrowDepth = depths.at(int(arrows.back().at("id")));
        for (const LinkButton& b : links) {
            EXPECT_LT(b.depth, arrowDepth);
            EXPECT_GT(b.depth, depths.begin()->second);  // the slide, placed first
        }
    }
    // Halves: a click on a link must not page.
    folder.settings.m_bShowNavButtons = 0;
    const nlohmann::json movie = build();
    const std::map<int, int> depths = depthsIn(movie, 0);
    int halvesTop = -1;
    for (const auto& shape : tagsIn(movie, 0, "DefineShape3"))
        if (shape.at("bounds").at("xMax") == 12800 && shape.at("bounds").at("yMax") == 9600 &&
            shape.at("bounds").at("xMin") != -6400)
            for (const auto& button : tagsIn(movie, 0, "DefineButton2"))
                if (button.at("records")[0].at("characterId") == shape.at("id"))
                    halvesTop = std::max(halvesTop, depths.at(int(button.at("id"))));
    ASSERT_GE(halvesTop, 0);
    const std::vector<LinkButton> links = linkButtons(movie, 0, {1});
    ASSERT_EQ(links.size(), 2u);
    for (const LinkButton& b : links)
        EXPECT_GT(b.depth, halvesTop);
}

TEST_F(LinkMovieTest, WithoutLinksOrBuildsTheMovieIsTheSameBytes)
{
    DeckShow empty;
    empty.interaction.slides.resize(3);
    ASSERT_TRUE(BuildSlideShow({.settings = folder.settings, .slideCount = 3}).ok);
    std::ifstream before(folder.preview(), std::ios::binary);
    const std::vector<char> plain{std::istreambuf_iterator<char>(before), {}};
    ASSERT_TRUE(BuildSlideShow({.settings = folder.settings, .slideCount = 3, .deck = empty}).ok);
    std::ifstream after(folder.preview(), std::ios::binary);
    const std::vector<char> withDeck{std::istreambuf_iterator<char>(after), {}};
    EXPECT_EQ(plain, withDeck);
}

TEST(BuildStepMovie, EveryStepRestsWithItsPictureAndPagingGoesAStepAtATime)
{
    ShowFolder folder(3);
    folder.settings.m_bKeyNavigation = 1;
    // Slide 2 after 0 and 1 clicks, before its whole picture.
    ShowFolder::writeFile(slideStepImagePath(folder.settings.m_strWorkDir, 2, 0),
                          makeSolidJpeg(640, 480, 255, 0, 0));
    ShowFolder::writeFile(slideStepImagePath(folder.settings.m_strWorkDir, 2, 1),
                          makeSolidJpeg(640, 480, 255, 255, 255));
    const DeckShow deck = deckWithSteps(3, 2, 2);
    const BuildOutcome built = BuildSlideShow({.settings = folder.settings, .slideCount = 3, .deck = deck});
    ASSERT_TRUE(built.ok) << built.fault;
    const nlohmann::json movie = checkedMovie(folder.preview());

    // Rests (with key paging each is followed by a one-frame jump): slide 1,
    // slide 2's two steps, slide 2 whole, slide 3.
    EXPECT_EQ(framesWithAStop(movie), (std::vector<int>{0, 2, 4, 6, 8}));
    EXPECT_EQ(tagsNamed(movie, "DefineBitsJPEG2").size(), 5u);
    // The page is told of slides, not steps.
    std::vector<std::string> told;
    for (const auto& tag : tagsNamed(movie, "DoAction"))
        for (const auto& action : tag.at("actions"))
            if (action.at("action") == "GetUrl")
                told.push_back(action.at("target"));
    EXPECT_EQ(told, (std::vector<std::string>{"1/3", "2/3", "2/3", "2/3", "3/3"}));
    // A step's next arrow goes on to the next step through its jump, its previous arrow back a step.
    auto targets = [&](int frame) {
        std::vector<int> t;
        for (const auto& button : tagsIn(movie, frame, "DefineButton2"))
            t.push_back(button.at("condActions")[0].at("actions")[0].at("frame"));
        return t;
    };
    EXPECT_EQ(targets(4), (std::vector<int>{5, 2}));
    EXPECT_EQ(targets(2), (std::vector<int>{3, 0}));
    // No sound between steps: a jump frame goes straight on.
    for (int jump : {3, 5}) {
        const auto actions = tagsIn(movie, jump, "DoAction");
        ASSERT_FALSE(actions.empty()) << jump;
        EXPECT_EQ(actions[0].at("actions")[0].at("frame"), jump + 1);
    }
}

}  // namespace

namespace {

// What the movie holds is known as soon as the steps are counted: the
// frames, characters and placements of a deck with steps (before the
// deck's links are read) are those the build makes, and a deck whose steps
// take it past the frame limit is refused as the build refuses it.
TEST(BuildStepMovie, TheStepsCountedBeforehandAreWhatTheBuildMakes)
{
    const std::vector<int32_t> steps = {1, 0, 2};
    struct Case {
        const char* what;
        void (*set)(AppSettings&);
    };
    const Case cases[] = {
        {"classic", [](AppSettings&) {}},
        {"key paging", [](AppSettings& s) { s.m_bKeyNavigation = 1; }},
        {"loop, cross-fade, no counter",
         [](AppSettings& s) {
             s.m_bLoop = 1;
             s.m_nEffect = effectOverlap;
             s.m_bShowPageCount = 0;
         }},
        {"arrows off, no sound",
         [](AppSettings& s) {
             s.m_bShowNavButtons = 0;
             s.m_nEffectSound = effectSoundNone;
         }},
    };
    for (const Case& c : cases) {
        ShowFolder folder(3, 64, 48);
        c.set(folder.settings);
        DeckShow deck;
        deck.interaction.slides.resize(steps.size());
        for (size_t i = 0; i < steps.size(); ++i) {
            deck.interaction.slides[i].buildSteps = steps[i];
            for (int32_t step = 0; step < steps[i]; ++step)
                ShowFolder::writeFile(slideStepImagePath(folder.settings.m_strWorkDir, int(i) + 1, step),
                                      makeSolidJpeg(64, 48, 0, 0, uint8_t(80 * step)));
        }
        const MovieNeeds needs = slideShowNeeds(folder.settings, 3, steps);
        const BuildOutcome built = BuildSlideShow({.settings = folder.settings, .slideCount = 3, .deck = deck});
        ASSERT_TRUE(built.ok) << c.what << ": " << built.fault;
        const nlohmann::json movie = checkedMovie(folder.preview());
        int64_t characters = 0;
        for (const char* kind : {"DefineShape3", "DefineBitsJPEG2", "DefineButton2", "DefineSound"})
            characters += int64_t(tagsNamed(movie, kind).size());
        EXPECT_EQ(needs.frames, movie.at("header").at("frameCount")) << c.what;
        EXPECT_EQ(needs.characters, characters) << c.what;
        EXPECT_EQ(needs.placements, int64_t(tagsNamed(movie, "PlaceObject2").size())) << c.what;
        // Without builds the steps are not shown, and not counted.
        folder.settings.m_bBuildSteps = 0;
        EXPECT_EQ(slideShowNeeds(folder.settings, 3, steps).frames, slideShowNeeds(folder.settings, 3).frames)
            << c.what;
    }

    // Two slides, one of them with 40000 steps of two frames each: refused
    // with the build's own fault (the slides alone would fit).
    ShowFolder folder(2, 64, 48);
    const std::vector<int32_t> many = {40000, 0};
    EXPECT_FALSE(slideShowLimitProblem(folder.settings, 2));
    const Fault early = slideShowLimitProblem(folder.settings, 2, many).value_or(Fault());
    DeckShow deck;
    deck.interaction.slides.resize(2);
    deck.interaction.slides[0].buildSteps = many[0];
    const BuildOutcome built = BuildSlideShow({.settings = folder.settings, .slideCount = 2, .deck = deck});
    ASSERT_FALSE(built.ok);
    EXPECT_EQ(early.kind, FaultKind::tooManyFrames) << early;
    EXPECT_EQ(early.kind, built.fault.kind) << built.fault;
    EXPECT_EQ(early.count, built.fault.count);
    EXPECT_EQ(early.slides, built.fault.slides);
    EXPECT_EQ(early.limit, built.fault.limit);
    folder.settings.m_bBuildSteps = 0;
    EXPECT_FALSE(slideShowLimitProblem(folder.settings, 2, many));
}

TEST(BuildStepMovie, ALinkOnAShapeStillToComeActsFromItsStepOn)
{
    ShowFolder folder(2);
    ShowFolder::writeFile(slideStepImagePath(folder.settings.m_strWorkDir, 2, 0),
                          makeSolidJpeg(640, 480, 255, 0, 0));
    DeckShow deck = deckWithSteps(2, 2, 1);
    deck.interaction.slides[1].links = {link(SlideLinkKind::address, {0.1, 0.1, 0.2, 0.2}, "https://example.com/")};
    deck.interaction.slides[1].links[0].fromStep = 1;
    const BuildOutcome built = BuildSlideShow({.settings = folder.settings, .slideCount = 2, .deck = deck});
    ASSERT_TRUE(built.ok) << built.fault;
    const nlohmann::json movie = checkedMovie(folder.preview());
    // Slide 2 rests at 11 (its step 0, a jump) and 13 (whole).
    auto opens = [&](int frame) {
        int count = 0;
        for (const auto& button : tagsIn(movie, frame, "DefineButton2"))
            count += button.at("condActions")[0].at("actions")[0].at("action") == "GetUrl";
        return count;
    };
    EXPECT_EQ(framesWithAStop(movie), (std::vector<int>{0, 11, 13}));
    EXPECT_EQ(opens(11), 0);
    EXPECT_EQ(opens(13), 1);
}

}  // namespace
