// Reading the slides' words with the export, for the pages for today's
// browsers: one Content call per slide after the language, none for the
// classic page; an application that cannot tell gives none and the page
// plays without them; a failed read fails the export and still quits.
#include "convert/slide_export.h"
#include "tests/support/recording_server.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>

namespace {

using Log = std::vector<std::string>;

struct Fixture {
    TempDir dir;
    AppSettings settings = makeDefaultSettings(dir.path().string());
    std::string deck = dir.file("deck.ppt");

    Fixture()
    {
        std::ofstream(deck) << "stands in for a presentation";
        settings.m_strPptPath = deck;
    }
};

// The log after the language, up to the read of the links and build steps
// (which asks for the page setup first) or the closing calls.
Log afterLanguage(const Log& log)
{
    auto language = std::find(log.begin(), log.end(), "Presentation 29001 get ()");
    auto close = std::find(language, log.end(), "Presentation 2012 get ()");
    if (close == log.end())
        close = std::find(language, log.end(), "release Slides");
    return language == log.end() ? Log() : Log(language + 1, close);
}

TEST(ReadDeckContent, AsksTheFirstSlideAndStopsWhereTheApplicationCannotTell)
{
    const struct {
        PagePlayer player;
        Log calls;
    } cases[] = {
        {PagePlayer::inlined, {"Slides 0 method (1)", "Slide#1 29002 get ()", "release Slide#1"}},
        {PagePlayer::ruffle, {"Slides 0 method (1)", "Slide#1 29002 get ()", "release Slide#1"}},
        {PagePlayer::plugin, {}},
    };
    for (const auto& c : cases) {
        Fixture f;
        f.settings.m_pagePlayer = c.player;
        RecordingServer server;
        const SlideExportResult result = ExportSlides(f.settings, {});
        ASSERT_TRUE(result.ok()) << result.problem;
        EXPECT_EQ(afterLanguage(server.log()), c.calls) << int(c.player);
        EXPECT_TRUE(result.show.content.empty());
        EXPECT_EQ(server.liveObjects(), 0);
    }
}

TEST(ReadDeckContent, AFailedReadEndsTheExportAndStillClosesAndQuits)
{
    const struct {
        AutoFault fault;
        FaultKind kind;
    } cases[] = {
        {AutoFault::timedOut, FaultKind::timeout},
        {AutoFault::callFailed, FaultKind::officeFailed},
    };
    for (const auto& c : cases) {
        Fixture f;
        RecordingScript script;
        script.failCall = "Slide#1 29002";
        script.failFault = c.fault;
        RecordingServer server(script);
        const SlideExportResult result = ExportSlides(f.settings, {});
        EXPECT_FALSE(result.ok());
        EXPECT_EQ(result.problem.kind, c.kind) << result.problem;
        EXPECT_EQ(result.problem.step, OfficeStep::readingContent) << result.problem;
        const Log& log = server.log();
        ASSERT_GE(log.size(), 2u);
        EXPECT_EQ(log[log.size() - 2], "Application 2021 method ()");
        EXPECT_EQ(server.liveObjects(), 0);
    }
}

}  // namespace
