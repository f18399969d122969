// Reading the presentation's own show: the call sequence after the export,
// what it makes of the answers, and failures that still close and quit.
#include "convert/deck_show.h"
#include "convert/slide_export.h"
#include "platform/automation/powerpoint.h"
#include "tests/support/recording_server.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>

namespace {

using Log = std::vector<std::string>;

// Members are initialised in the order they stand, so dir comes first: both settings and deck take
// their paths from it.
struct Fixture {
    TempDir dir;
    AppSettings settings = makeDefaultSettings(dir.path().string());
    std::string deck = dir.file("deck.ppt");

    Fixture()
    {
        // The unnamed stream closes at the end of this statement, so the file is complete on disk
        // before an export starts.
        std::ofstream(deck) << "stands in for a presentation";
        settings.m_strPptPath = deck;
        // Timings alone are enough to make the export read the show. A test that wants no read has
        // to clear this flag first.
        settings.m_bUseTimings = 1;
        // The classic page: the slides' words are not read (deck_content_read_test.cpp).
        settings.m_pagePlayer = PagePlayer::plugin;
    }
};

// The script's slides: a push, a timed fade and a hidden slide with no transition.
RecordingScript threeSlideShow()
{
    RecordingScript script;
    script.slideCount = 3;
    // Each row holds the entry effect, the duration in seconds, the speed, the advance-on-time
    // flag, the advance time and the hidden flag. The flags are Office's own, where -1 is true.
    // The speeds 3 and 2 matter only when the application has no duration to give.
    script.show = {
        {PptEffect::PushLeft, 0.5f, 3, 0, 0.0f, 0},
        {PptEffect::FadeSmoothly, 1.0f, 2, -1, 2.0f, 0},
        {PptEffect::None, 0.0f, 2, 0, 0.0f, -1},
    };
    // True again as -1, which has to arrive in the result as a plain bool.
    script.loopUntilStopped = -1;
    return script;
}

// The calls of the read, after the export's last count.
Log showCalls()
{
    // Slide 2 has one call more than its neighbours, SlideShowTransition#2 2005: the advance time
    // is asked for only where the advance-on-time flag is set. Each transition and slide is
    // released before the next slide is fetched, so no more than one slide is held at a time. The
    // loop setting and the language follow once the slides are done.
    return {
        "Slides 0 method (1)",
        "Slide#1 2005 get ()",
        "SlideShowTransition#1 2006 get ()",
        "SlideShowTransition#1 2011 get ()",
        "SlideShowTransition#1 2004 get ()",
        "SlideShowTransition#1 2007 get ()",
        "release SlideShowTransition#1",
        "release Slide#1",
        "Slides 0 method (2)",
        "Slide#2 2005 get ()",
        "SlideShowTransition#2 2006 get ()",
        "SlideShowTransition#2 2011 get ()",
        "SlideShowTransition#2 2004 get ()",
        "SlideShowTransition#2 2005 get ()",
        "SlideShowTransition#2 2007 get ()",
        "release SlideShowTransition#2",
        "release Slide#2",
        "Slides 0 method (3)",
        "Slide#3 2005 get ()",
        "SlideShowTransition#3 2006 get ()",
        "SlideShowTransition#3 2011 get ()",
        "SlideShowTransition#3 2004 get ()",
        "SlideShowTransition#3 2007 get ()",
        "release SlideShowTransition#3",
        "release Slide#3",
        "Presentation 2015 get ()",
        "SlideShowSettings 2009 get ()",
        "release SlideShowSettings",
        "Presentation 29001 get ()",
    };
}

// The log from the export's last count on, up to the links and builds,
// which are read last (from the page setup on), or the closing calls.
Log afterLastCount(const Log& log)
{
    // The search runs backwards because the export asks for the count more than once. base() of
    // the reverse iterator points just past the match, so the slice starts with the call after the
    // count. Without a match it is the start of the log, and the comparison then fails on the
    // whole log.
    auto last = std::find(log.rbegin(), log.rend(), "Slides 11 get ()");
    auto close = std::find(last.base(), log.end(), "Presentation 2012 get ()");
    // A run that reads no links and builds has no page setup call, so the release of the slide
    // collection ends the slice instead.
    if (close == log.end())
        close = std::find(last.base(), log.end(), "release Slides");
    return Log(last.base(), close);
}

// Covers the full path: the calls in their order, then the values they turn into. Slide 1 keeps
// its half second but does not advance by itself, slide 2 advances after 2 seconds, and slide 3 is
// kept in the list and only marked hidden.
TEST(ReadDeckShow, ReadsEverySlideAfterTheExportThenTheLoopSetting)
{
    Fixture f;
    // ExportSlides is not handed the server, so the server has to exist before the call.
    RecordingServer server(threeSlideShow());
    const SlideExportResult result = ExportSlides(f.settings, {});
    ASSERT_TRUE(result.ok()) << result.problem;
    EXPECT_EQ(afterLastCount(server.log()), showCalls());
    // Zero live objects means that each object handed out was released, which the call order alone
    // does not prove.
    EXPECT_EQ(server.liveObjects(), 0);

    ASSERT_EQ(result.show.slides.size(), 3u);
    EXPECT_EQ(result.show.slides[0].entryEffect, PptEffect::PushLeft);
    EXPECT_FLOAT_EQ(result.show.slides[0].duration, 0.5f);
    EXPECT_FALSE(result.show.slides[0].advanceOnTime);
    EXPECT_TRUE(result.show.slides[1].advanceOnTime);
    EXPECT_FLOAT_EQ(result.show.slides[1].advanceTime, 2.0f);
    EXPECT_FALSE(result.show.slides[1].hidden);
    EXPECT_TRUE(result.show.slides[2].hidden);
    EXPECT_TRUE(result.show.loopUntilStopped);
}

TEST(ReadDeckShow, IsLeftOutWhenNoSettingNeedsIt)
{
    Fixture f;
    f.settings.m_bUseTimings = 0;
    f.settings.m_bLoop = 1;  // the loop of the command line needs nothing from the presentation
    RecordingServer server(threeSlideShow());
    const SlideExportResult result = ExportSlides(f.settings, {});
    ASSERT_TRUE(result.ok()) << result.problem;
    // The language only: every export reads it, for the page.
    EXPECT_EQ(afterLastCount(server.log()), Log{"Presentation 29001 get ()"});
    EXPECT_TRUE(result.show.slides.empty());
    // The whole log is searched, not only its tail, so a stray read of a transition or of the show
    // settings earlier in the export is caught too.
    for (const std::string& line : server.log())
        EXPECT_EQ(line.find("SlideShow"), std::string::npos) << line;
}

TEST(ReadDeckShow, EachOptionOfTheShowAsksForIt)
{
    // One option is on in each pass. The comparisons give 0 or 1, so passes 1 and 2 also clear the
    // timings flag that the fixture had set; otherwise that flag would cause the read by itself.
    for (int option = 0; option < 3; ++option) {
        Fixture f;
        f.settings.m_bUseTimings = option == 0;
        f.settings.m_bSkipHidden = option == 1;
        if (option == 2)
            f.settings.m_nEffect = effectDeck;
        RecordingServer server(threeSlideShow());
        const SlideExportResult result = ExportSlides(f.settings, {});
        ASSERT_TRUE(result.ok()) << result.problem;
        EXPECT_EQ(afterLastCount(server.log()), showCalls()) << option;
    }
}

// The deck's language as the application names it; none from one that
// does not know the member (PowerPoint) or gives no string.
TEST(ReadDeckShow, TheLanguageIsReadWithEveryExport)
{
    // An empty string and no answer at all both end as an empty language, and neither makes the
    // export fail.
    const struct {
        std::optional<std::string> answer;
        const char* language;
    } cases[] = {{"en-US", "en-US"}, {"", ""}, {std::nullopt, ""}};
    for (const auto& c : cases) {
        Fixture f;
        f.settings.m_bUseTimings = 0;
        RecordingScript script = threeSlideShow();
        script.languageTag = c.answer;
        RecordingServer server(script);
        const SlideExportResult result = ExportSlides(f.settings, {});
        ASSERT_TRUE(result.ok()) << result.problem;
        EXPECT_EQ(result.show.language, c.language);
        EXPECT_EQ(server.liveObjects(), 0);
    }
}

TEST(ReadDeckShow, AnApplicationWithoutDurationsGivesTheSpeed)
{
    Fixture f;
    RecordingScript script = threeSlideShow();
    script.noDuration = true;
    RecordingServer server(script);
    const SlideExportResult result = ExportSlides(f.settings, {});
    ASSERT_TRUE(result.ok()) << result.problem;
    const Log& log = server.log();
    const auto duration = std::find(log.begin(), log.end(), "SlideShowTransition#1 2011 get ()");
    ASSERT_NE(duration, log.end());
    // The speed is asked for right after the duration has failed, before any other member of the
    // transition.
    EXPECT_EQ(*(duration + 1), "SlideShowTransition#1 2010 get ()");
    ASSERT_EQ(result.show.slides.size(), 3u);
    // The script's speed 3 becomes 0.5 s and speed 2 becomes 0.75 s. Slide 2 is the telling one:
    // its scripted duration of 1.0 must not appear.
    EXPECT_FLOAT_EQ(result.show.slides[0].duration, 0.5f);   // fast
    EXPECT_FLOAT_EQ(result.show.slides[1].duration, 0.75f);  // medium
}

TEST(ReadDeckShow, AFailedReadEndsTheExportAndStillClosesAndQuits)
{
    // The calls fail at three depths: on the way to a slide's transition, at the last value of the
    // last slide, and after all slides have been read.
    for (const char* call : {"Slide#2 2005", "SlideShowTransition#3 2007", "SlideShowSettings 2009"}) {
        Fixture f;
        RecordingScript script = threeSlideShow();
        script.failCall = call;
        RecordingServer server(script);
        const SlideExportResult result = ExportSlides(f.settings, {});
        EXPECT_FALSE(result.ok()) << call;
        EXPECT_EQ(result.problem.kind, FaultKind::showUnreadable) << result.problem;
        EXPECT_EQ(result.problem.step, OfficeStep::readingShow) << result.problem;
        // Slides read before the failure are dropped, so a caller never sees half a show.
        EXPECT_TRUE(result.show.slides.empty());
        const Log& log = server.log();
        // Guards the index below, since size() - 2 would wrap round on a shorter log.
        ASSERT_GE(log.size(), 2u);
        EXPECT_EQ(log[log.size() - 2], "Application 2021 method ()") << call;
        EXPECT_EQ(server.liveObjects(), 0) << call;
    }
}

// The other export entry point has its own result type but must make the same calls and fill the
// same show.
TEST(ReadDeckShow, TheExportAtSlideSizeReadsItToo)
{
    Fixture f;
    RecordingServer server(threeSlideShow());
    const PresentationProbeResult result = exportSlidesAtSlideSize(f.settings, {});
    ASSERT_TRUE(result.ok()) << result.problem;
    EXPECT_EQ(afterLastCount(server.log()), showCalls());
    EXPECT_EQ(result.show.slides.size(), 3u);
}

}  // namespace
