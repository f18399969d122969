// The call sequences of the slide export and the probe, against a recording
// automation server registered under the presentation ProgID.
#include "convert/conversion_job.h"
#include "convert/slide_export.h"
#include "tests/convert/expected_fault.h"
#include "tests/support/affinity.h"
#include "tests/support/recording_server.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <filesystem>
#include <fstream>

namespace {

using Log = std::vector<std::string>;

// Members are initialised in the order they are declared, and the later ones ask `dir` for their
// paths, so `dir` must stay first. It is also destroyed last, which keeps the folder there as long
// as the paths into it are used.
struct Fixture {
    TempDir dir;
    AppSettings settings = makeDefaultSettings(dir.path().string());
    std::string deck = dir.file("deck.ppt");
    std::string work = dir.path().string();

    Fixture()
    {
        // The content is never read as a presentation, since the recording server answers in the
        // office's place, but the file must exist and hold something: missing and empty files are
        // refused before any application starts, and the log would then be empty.
        std::ofstream(deck) << "stands in for a presentation";
        settings.m_strPptPath = deck;
        // The classic page: slides at the movie size.
        settings.m_pagePlayer = PagePlayer::plugin;
    }
    std::string open() const { return "Presentations 2004 method (\"" + deck + "\", 0, 0, 0)"; }
    // The log line of one slide's export. The size is written out as 640 x 480, what the default
    // settings give with the classic page, so it fits only tests that leave the movie size and the
    // page alone; others spell out their own line.
    std::string exportCall(int slide) const
    {
        return "Slide#" + std::to_string(slide) + " 2025 method (\"" + work + "/ImageTemp/Slide" +
               std::to_string(slide) + ".jpg\", \"JPG\", 640, 480)";
    }
};

// Makes one call of the sequence fail. The call is named by the beginning of its log line, such as
// "Slide#2 2025", and `occurrence` picks which of several like calls fails: "Slides 11" with 4
// lets three counts succeed and fails the fourth.
RecordingScript failing(const std::string& call, AutoFault fault = AutoFault::callFailed, int occurrence = 1)
{
    RecordingScript script;
    script.failCall = call;
    script.failFault = fault;
    script.failOccurrence = occurrence;
    return script;
}

// Sets the number of slides the server reports; 0 gives a presentation that opens but has nothing
// to render.
RecordingScript withSlides(int32_t count)
{
    RecordingScript script;
    script.slideCount = count;
    return script;
}

// Gives each of three slides one build step. Without this the server does not know the build steps
// and the export stops asking after slide 1, so a failure set on "Slide#2 29011" would never be
// reached. The script comes in by value, which lets this wrap failing().
RecordingScript withBuildSteps(RecordingScript script)
{
    script.buildSteps = {1, 1, 1};
    return script;
}

// Adds the errno value that goes with the failing call. The export uses it to find a closer cause:
// the same failed picture is reported as a full disk with ENOSPC and as a missing folder with
// ENOENT.
RecordingScript withSystemError(RecordingScript script, int systemError)
{
    script.failSystemError = systemError;
    return script;
}

// The failure comes while the application is being created, so no object exists yet: the expected
// log is "create Application" alone, with nothing to release and nothing to quit.
RecordingScript unstartable(AutoFault fault = AutoFault::serverUnavailable)
{
    RecordingScript script;
    script.createFault = fault;
    return script;
}

// The tail every sequence ends with once the slides were obtained.
Log closing()
{
    // The order is part of the check: the slides are let go before their presentation is closed,
    // and the application is told to quit before its last reference is released. A call after the
    // release would have no object to go to.
    return {"release Slides",        "Presentation 2039 method ()", "release Presentation",
            "release Presentations", "Application 2021 method ()",  "release Application"};
}

// Last before them, the links and builds: the slide size, then the first
// slide's links, which a server without them does not know; nothing more is asked.
Log interactionOfAServerWithout()
{
    // The first slide is fetched once more, and its unanswered links call ends the questions:
    // slides 2 and 3 do not appear. The page setup is fetched and released within this stretch, so
    // a sequence that already holds one from measuring still releases that one later.
    return {"Presentation 2012 get ()", "PageSetup 2005 get ()", "PageSetup 2004 get ()", "release PageSetup",
            "Slides 0 method (1)",      "Slide#1 29010 get ()",  "release Slide#1"};
}

// The first log is taken by value and extended, so the shared pieces such as quitOnly stay
// unchanged and nested calls read in the order of the sequence.
Log concat(Log a, const Log& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// The program's office options reach the server every sequence starts.
TEST(ExportSlides, EverySequenceStartsItsOfficeWithTheProgramsOptions)
{
    // Each of the three entry points must hand the options on unchanged, so one server collects
    // what it was created with across all three calls.
    Fixture f;
    RecordingServer server;
    OfficeOptions office;
    // The general limit has to be set before the export limit: it covers all four, and the other
    // way round 9000 would be overwritten with 4000. Using two different values shows that the
    // export limit is passed on by itself.
    office.timeLimits.setAllTimeouts(4000);
    office.timeLimits.exportTimeoutMs = 9000;
    office.blockLinks = true;
    ASSERT_TRUE(ExportSlides(f.settings, office).ok());
    ASSERT_TRUE(ProbePresentation(f.deck, f.settings, office).ok());
    ASSERT_TRUE(exportSlidesAtSlideSize(f.settings, office).ok());
    // One application for each sequence. With fewer entries the loop below would check less and
    // still pass.
    ASSERT_EQ(server.createdWith().size(), 3u);
    for (const OfficeOptions& made : server.createdWith()) {
        EXPECT_EQ(made.timeLimits.connectTimeoutMs, 4000);
        EXPECT_EQ(made.timeLimits.openTimeoutMs, 4000);
        EXPECT_EQ(made.timeLimits.exportTimeoutMs, 9000);
        EXPECT_EQ(made.timeLimits.callTimeoutMs, 4000);
        EXPECT_TRUE(made.blockLinks);
    }
}

// With three slides the count is asked five times: before each of the passes 1 to 3, before a
// fourth pass that does not take place, and once more at the end. The test fixes the whole log, so
// an added, dropped or moved call fails it.
TEST(ExportSlides, AsksTheCountBeforeEveryPassAndOnceMoreAtTheEnd)
{
    Fixture f;
    RecordingServer server;
    const SlideExportResult result = ExportSlides(f.settings, {});
    ASSERT_TRUE(result.ok()) << result.problem;
    EXPECT_EQ(result.slideCount, 3);
    EXPECT_TRUE(std::filesystem::is_directory(f.work + "/ImageTemp"));
    // Slide 1 is fetched twice, first for its build steps and then for its picture, and is
    // released in between. Each slide is released before the next count, so no more than one slide
    // object is held at a time.
    const Log expected = concat(
        {
            "create Application", "Application 2001 get ()", f.open(), "Presentation 2011 get ()",
            "Slides 11 get ()",
            // The slides' build steps before any picture: unknown here, asked once.
            "Slides 0 method (1)", "Slide#1 29011 get ()", "release Slide#1", "Slides 0 method (1)",
            f.exportCall(1), "release Slide#1", "Slides 11 get ()", "Slides 0 method (2)", f.exportCall(2),
            "release Slide#2", "Slides 11 get ()", "Slides 0 method (3)", f.exportCall(3), "release Slide#3",
            "Slides 11 get ()", "Slides 11 get ()",
            "Presentation 29001 get ()",  // the deck's language, for the page
        },
        concat(interactionOfAServerWithout(), closing()));
    EXPECT_EQ(server.log(), expected);
    // Every object handed out was given back; an object still held could keep a real application
    // from ending.
    EXPECT_EQ(server.liveObjects(), 0);
}

// The size differs from the default 640 x 480 in both numbers and in shape, so a default left in
// place or a swapped width and height would not match. One slide is enough, as only its export
// line is looked for.
TEST(ExportSlides, ExportsAtTheMovieSize)
{
    Fixture f;
    f.settings.m_nMovieWidth = 800;
    f.settings.m_nMovieHeight = 450;
    RecordingScript script;
    script.slideCount = 1;
    RecordingServer server(script);
    ASSERT_TRUE(ExportSlides(f.settings, {}).ok());
    const std::string call = "Slide#1 2025 method (\"" + f.work + "/ImageTemp/Slide1.jpg\", \"JPG\", 800, 450)";
    EXPECT_NE(std::find(server.log().begin(), server.log().end(), call), server.log().end());
}

// The pages for today's browsers get slides rendered denser than the stage,
// less dense for a long deck (slide_density.h), from the first count.
TEST(ExportSlides, RendersDenserSlidesForThePagesOfTodaysBrowsers)
{
    // The size is kept as the text that stands in the log line, so it can be put into the expected
    // call without conversion.
    struct Case {
        PagePlayer player;
        int32_t slides;
        const char* size;
    };
    // On the 640 x 480 stage three slides reach the full 2160 x 1620. With 400 slides each gets
    // 816 x 612, or 499,392 pixels, which makes about 200 million for the deck. The classic page
    // stays at the stage's own size.
    for (const Case& c : {Case{PagePlayer::inlined, 3, "2160, 1620"}, Case{PagePlayer::ruffle, 3, "2160, 1620"},
                          Case{PagePlayer::inlined, 400, "816, 612"}, Case{PagePlayer::plugin, 3, "640, 480"}}) {
        SCOPED_TRACE(std::to_string(int(c.player)) + ", " + std::to_string(c.slides) + " slides");
        Fixture f;
        f.settings.m_pagePlayer = c.player;
        RecordingServer server(withSlides(c.slides));
        ASSERT_TRUE(ExportSlides(f.settings, {}).ok());
        const std::string call =
            "Slide#1 2025 method (\"" + f.work + "/ImageTemp/Slide1.jpg\", \"JPG\", " + c.size + ")";
        EXPECT_NE(std::find(server.log().begin(), server.log().end(), call), server.log().end());
    }
}

// The size the first slide was rendered at, and whether every build step's
// picture was rendered at that size too.
struct RenderedSize {
    // Stays empty when no export of slide 1 was logged, which then matches none of the expected
    // sizes.
    std::string slide;
    // Starts as true and is only ever cleared by a picture of another size, so it also stays true
    // for a log without any step pictures.
    bool stepsAlike = true;
};

// Reads the sizes back from the recorded calls. The slide's size is found in a first pass, because
// the second compares the steps of every slide with it and must not depend on where they stand in
// the log.
RenderedSize renderedSize(const Log& log)
{
    RenderedSize size;
    // Cuts "2160, 1620" out of a call. The marker is 7 characters long, so the width starts at `at
    // + 7`. The search for the end starts at `at + 14`, past the comma between the two numbers,
    // which holds for widths of up to six digits. It stops at a bracket or at a comma, in case
    // another argument follows. A call without the marker gives an empty text.
    auto sizeOf = [](const std::string& call, size_t from) {
        const size_t at = call.find("\"JPG\", ", from);
        return at == std::string::npos ? std::string()
                                       : call.substr(at + 7, call.find_first_of(",)", at + 14) - at - 7);
    };
    // The space after "Slide#1" matters: without it slides 10 to 19 would match too, and the last
    // of them would decide the size.
    for (const std::string& call : log)
        if (call.rfind("Slide#1 2025 method", 0) == 0)
            size.slide = sizeOf(call, 0);
    for (const std::string& call : log)
        if (call.find(" 29012 method") != std::string::npos && sizeOf(call, 0) != size.slide)
            size.stepsAlike = false;
    return size;
}

// The pixel budget is shared by every picture the page shows: a few slides
// with many build steps are as dense as a deck of that many slides, and the
// steps' pictures as dense as their slides.
TEST(ExportSlides, BuildStepsShareThePixelBudgetAsSlidesDo)
{
    // Every run gets its own folder and its own server, so one log holds one export. The result of
    // the export is checked with EXPECT, because ASSERT cannot be used in a function that returns
    // a value.
    auto renderedFor = [](int32_t slides, std::vector<int32_t> steps) {
        Fixture f;
        f.settings.m_pagePlayer = PagePlayer::inlined;
        RecordingScript script = withSlides(slides);
        script.buildSteps = std::move(steps);
        RecordingServer server(script);
        EXPECT_TRUE(ExportSlides(f.settings, {}).ok());
        return renderedSize(server.log());
    };
    // At 2160 x 1620, 63 pictures would take about 220 million pixels; at 2057 x 1543 they take
    // about 200 million. Three pictures need only about 10 million and keep the full size.
    const RenderedSize plain3 = renderedFor(3, {}), plain63 = renderedFor(63, {});
    EXPECT_EQ(plain3.slide, "2160, 1620");
    EXPECT_EQ(plain63.slide, "2057, 1543");
    // 3 slides and 3 times 20 steps make 63 pictures, so the size has to equal that of the plain
    // deck of 63 slides and not that of the deck of three.
    const RenderedSize stepped = renderedFor(3, {20, 20, 20});  // 63 pictures
    EXPECT_EQ(stepped.slide, plain63.slide);
    EXPECT_TRUE(stepped.stepsAlike);
    // Steps of no slide, or no builds at all, change nothing.
    EXPECT_EQ(renderedFor(3, {0, 0, 0}).slide, plain3.slide);
    // The same 60 steps with build steps turned off in the settings: the size must be that of
    // three plain slides, and the server must not even be asked about the steps.
    Fixture f;
    f.settings.m_pagePlayer = PagePlayer::inlined;
    f.settings.m_bBuildSteps = 0;
    RecordingScript script = withSlides(3);
    script.buildSteps = {20, 20, 20};
    RecordingServer server(script);
    ASSERT_TRUE(ExportSlides(f.settings, {}).ok());
    EXPECT_EQ(renderedSize(server.log()).slide, plain3.slide);
    for (const std::string& call : server.log()) {
        EXPECT_EQ(call.find(" 29011 "), std::string::npos) << call;  // BuildSteps
        EXPECT_EQ(call.find(" 29012 "), std::string::npos) << call;  // ExportBuildStep
    }
}

// The progress counts pictures, a slide's and each of its steps', once they
// are all counted, and the slides whose pictures are all done.
TEST(ExportSlides, TheProgressCountsEveryPictureAndTheSlidesDone)
{
    // Slides with no step, three steps and one step make 1 + 4 + 2 = 7 pictures. The uneven
    // numbers keep the count of slides and the count of pictures from moving together.
    Fixture f;
    RecordingScript script = withSlides(3);
    script.buildSteps = {0, 3, 1};
    RecordingServer server(script);
    std::vector<std::array<int32_t, 4>> seen;
    // Each report is copied as it arrives, in the order slides done, slides, pictures done,
    // pictures, so the test sees every call and not just the last state.
    const SlideExportResult result = ExportSlides(f.settings, {}, [&](const ExportCount& c) {
        seen.push_back({c.slidesDone, c.slides, c.picturesDone, c.pictures});
    });
    ASSERT_TRUE(result.ok()) << result.problem;
    // Eight reports for seven pictures: one before the first picture and one after each. Slide 2
    // counts as done only at picture 5, when its own picture and its three steps are finished;
    // until then the number of slides stays at 1.
    const std::vector<std::array<int32_t, 4>> expected = {
        {0, 3, 0, 7}, {1, 3, 1, 7},                              // slide 1
        {1, 3, 2, 7}, {1, 3, 3, 7}, {1, 3, 4, 7}, {2, 3, 5, 7},  // slide 2 and its three steps
        {2, 3, 6, 7}, {3, 3, 7, 7},                              // slide 3 and its step
    };
    EXPECT_EQ(seen, expected);
    // Every step is counted before the first picture.
    const Log& log = server.log();
    // Only the log before the first export is searched. Had slide 3 been asked about its steps
    // later, the total of 7 could not have been known in the first report.
    const auto firstPicture = std::find(log.begin(), log.end(), f.exportCall(1));
    EXPECT_EQ(std::count(log.begin(), firstPicture, "Slide#3 29011 get ()"), 1);
}

// Build steps that take the movie past its frame limit refuse the deck once
// they are counted, before any picture is rendered, with the fault the
// build would give; the slides alone pass the check made before.
TEST(ConversionJob, StepsPastTheFrameLimitAreRefusedBeforeAnyPicture)
{
    // This goes through the whole conversion job, because the refusal lies between counting the
    // steps and rendering, and both the pictures and the movie must be absent afterwards.
    Fixture f;
    RecordingScript script = withSlides(2);
    // All the steps are on slide 1 and none on slide 2, yet slide 2 must still be asked: the limit
    // is judged on the steps of the whole deck, not as soon as one slide passes it.
    script.buildSteps = {40000, 0};
    RecordingServer server(script);
    const ConversionOutcome job = runConversionJob(f.settings, {}, f.dir.file("show.swf"));
    ASSERT_FALSE(job.ok);
    EXPECT_EQ(job.fault.kind, FaultKind::tooManyFrames) << job.fault;
    // The expected fault is worked out from the same settings and steps, so the test does not
    // repeat the frame arithmetic. The ASSERT after it proves that these numbers really exceed the
    // limit before the value is read.
    const std::optional<Fault> expected = slideShowLimitProblem(f.settings, 2, script.buildSteps);
    ASSERT_TRUE(expected);
    EXPECT_EQ(job.fault.count, expected->count);
    EXPECT_EQ(job.fault.slides, 0);  // not the slides' fault
    const Log& log = server.log();
    EXPECT_EQ(std::count(log.begin(), log.end(), "Slide#2 29011 get ()"), 1);  // every step was counted
    for (const std::string& call : log) {
        EXPECT_EQ(call.find(" 2025 "), std::string::npos) << call;   // Export
        EXPECT_EQ(call.find(" 29012 "), std::string::npos) << call;  // ExportBuildStep
    }
    EXPECT_FALSE(std::filesystem::exists(f.dir.file("ImageTemp/Slide1.jpg")));
    EXPECT_FALSE(std::filesystem::exists(f.dir.file("show.swf")));
    // Guards the call to back(), which must not be made on an empty log. The refusal comes with
    // the presentation open, so the sequence still has to run to its end and release everything.
    ASSERT_FALSE(log.empty());
    EXPECT_EQ(log.back(), "release Application");
    EXPECT_EQ(server.liveObjects(), 0);
}

// Every failure ends the sequence at once, and still closes what was opened
// and quits the application; each has its own cause and message.
TEST(ExportSlides, AFailingCallStillClosesAndQuits)
{
    Fixture f;
    // The ending when the file could not be opened: there is no presentation to close and there
    // are no slides to release, but the application is already running and has to be told to quit.
    const Log quitOnly = {"release Presentations", "Application 2021 method ()", "release Application"};
    struct Case {
        const char* name;
        // What the server does wrong in this case; everything else in the sequence succeeds.
        RecordingScript script;
        ExpectedFault expected;
        // The complete log, the failed call included, since a call is recorded even when it fails.
        Log log;
    };
    // The cases follow the sequence from start to end. A failed "Slides 11" with occurrence 4 is
    // the count after slide 3, so all three pictures exist and the export still fails. Unreadable
    // build steps stop at slide 2 with no picture rendered. A presentation without slides is
    // counted twice, before the first pass and at the end, and is then refused with the deck's
    // path.
    const Case cases[] = {
        {"the application cannot start",
         unstartable(),
         ExpectedFault{FaultKind::officeUnavailable},
         {"create Application"}},
        {"Presentations fails",
         failing("Application 2001", AutoFault::callFailed),
         ExpectedFault{FaultKind::officeFailed, "", 0, OfficeStep::opening},
         {"create Application", "Application 2001 get ()", "Application 2021 method ()", "release Application"}},
        {"the file is not a presentation", failing("Presentations 2004", AutoFault::notAPresentation),
         ExpectedFault{FaultKind::damaged, f.deck},
         concat({"create Application", "Application 2001 get ()", f.open()}, quitOnly)},
        {"the file asks for a password", failing("Presentations 2004", AutoFault::passwordProtected),
         ExpectedFault{FaultKind::password, f.deck},
         concat({"create Application", "Application 2001 get ()", f.open()}, quitOnly)},
        {"the file went missing", failing("Presentations 2004", AutoFault::fileNotFound),
         ExpectedFault{FaultKind::fileMissing, f.deck},
         concat({"create Application", "Application 2001 get ()", f.open()}, quitOnly)},
        {"Open fails otherwise", failing("Presentations 2004", AutoFault::callFailed),
         ExpectedFault{FaultKind::cannotOpen, f.deck},
         concat({"create Application", "Application 2001 get ()", f.open()}, quitOnly)},
        {"Slides fails",
         failing("Presentation 2011"),
         ExpectedFault{FaultKind::officeFailed, "", 0, OfficeStep::opening},
         {"create Application", "Application 2001 get ()", f.open(), "Presentation 2011 get ()",
          "Presentation 2039 method ()", "release Presentation", "release Presentations",
          "Application 2021 method ()", "release Application"}},
        {"the second export fails", failing("Slide#2 2025", AutoFault::exportFailed),
         ExpectedFault{FaultKind::exportFailed, "", 2},
         concat({"create Application", "Application 2001 get ()", f.open(), "Presentation 2011 get ()",
                 "Slides 11 get ()", "Slides 0 method (1)", "Slide#1 29011 get ()", "release Slide#1",
                 "Slides 0 method (1)", f.exportCall(1), "release Slide#1", "Slides 11 get ()",
                 "Slides 0 method (2)", f.exportCall(2), "release Slide#2"},
                closing())},
        {"the second slide's image finds the disk full",
         withSystemError(failing("Slide#2 2025", AutoFault::exportFailed), ENOSPC),
         ExpectedFault{FaultKind::diskFull, f.work + "/ImageTemp", 2},
         concat({"create Application", "Application 2001 get ()", f.open(), "Presentation 2011 get ()",
                 "Slides 11 get ()", "Slides 0 method (1)", "Slide#1 29011 get ()", "release Slide#1",
                 "Slides 0 method (1)", f.exportCall(1), "release Slide#1", "Slides 11 get ()",
                 "Slides 0 method (2)", f.exportCall(2), "release Slide#2"},
                closing())},
        {"the second slide's image finds its folder gone",
         withSystemError(failing("Slide#2 2025", AutoFault::exportFailed), ENOENT),
         ExpectedFault{FaultKind::folderMissing, f.work + "/ImageTemp"},
         concat({"create Application", "Application 2001 get ()", f.open(), "Presentation 2011 get ()",
                 "Slides 11 get ()", "Slides 0 method (1)", "Slide#1 29011 get ()", "release Slide#1",
                 "Slides 0 method (1)", f.exportCall(1), "release Slide#1", "Slides 11 get ()",
                 "Slides 0 method (2)", f.exportCall(2), "release Slide#2"},
                closing())},
        // An application that hangs or ends is named, with the step it was at.
        {"the application hangs on the second export", failing("Slide#2 2025", AutoFault::timedOut),
         ExpectedFault{FaultKind::timeout, "", 2, OfficeStep::exporting},
         concat({"create Application", "Application 2001 get ()", f.open(), "Presentation 2011 get ()",
                 "Slides 11 get ()", "Slides 0 method (1)", "Slide#1 29011 get ()", "release Slide#1",
                 "Slides 0 method (1)", f.exportCall(1), "release Slide#1", "Slides 11 get ()",
                 "Slides 0 method (2)", f.exportCall(2), "release Slide#2"},
                closing())},
        {"the application ends while it opens the file", failing("Presentations 2004", AutoFault::disconnected),
         ExpectedFault{FaultKind::officeEnded, "", 0, OfficeStep::opening},
         concat({"create Application", "Application 2001 get ()", f.open()}, quitOnly)},
        {"the application hangs as it starts",
         unstartable(AutoFault::timedOut),
         ExpectedFault{FaultKind::timeout, "", 0, OfficeStep::starting},
         {"create Application"}},
        {"the third slide cannot be had", failing("Slides 0 method (3)"),
         ExpectedFault{FaultKind::exportFailed, "", 3},
         concat({"create Application", "Application 2001 get ()", f.open(), "Presentation 2011 get ()",
                 "Slides 11 get ()", "Slides 0 method (1)", "Slide#1 29011 get ()", "release Slide#1",
                 "Slides 0 method (1)", f.exportCall(1), "release Slide#1", "Slides 11 get ()",
                 "Slides 0 method (2)", f.exportCall(2), "release Slide#2", "Slides 11 get ()",
                 "Slides 0 method (3)"},
                closing())},
        {"the last count fails", failing("Slides 11", AutoFault::callFailed, 4),
         ExpectedFault{FaultKind::officeFailed, "", 0, OfficeStep::exporting},
         concat({"create Application",
                 "Application 2001 get ()",
                 f.open(),
                 "Presentation 2011 get ()",
                 "Slides 11 get ()",
                 "Slides 0 method (1)",
                 "Slide#1 29011 get ()",
                 "release Slide#1",
                 "Slides 0 method (1)",
                 f.exportCall(1),
                 "release Slide#1",
                 "Slides 11 get ()",
                 "Slides 0 method (2)",
                 f.exportCall(2),
                 "release Slide#2",
                 "Slides 11 get ()",
                 "Slides 0 method (3)",
                 f.exportCall(3),
                 "release Slide#3",
                 "Slides 11 get ()"},
                closing())},
        {"the second slide's build steps cannot be read", withBuildSteps(failing("Slide#2 29011")),
         ExpectedFault{FaultKind::interactionUnreadable, "", 0, OfficeStep::readingInteraction},
         concat({"create Application", "Application 2001 get ()", f.open(), "Presentation 2011 get ()",
                 "Slides 11 get ()", "Slides 0 method (1)", "Slide#1 29011 get ()", "release Slide#1",
                 "Slides 0 method (2)", "Slide#2 29011 get ()", "release Slide#2"},
                closing())},
        {"the presentation has no slides", withSlides(0), ExpectedFault{FaultKind::noSlides, f.deck},
         concat({"create Application", "Application 2001 get ()", f.open(), "Presentation 2011 get ()",
                 "Slides 11 get ()", "Slides 11 get ()"},
                closing())},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh server for each case starts with an empty log and no objects, so nothing carries
        // over from the case before.
        RecordingServer server(c.script);
        const SlideExportResult result = ExportSlides(f.settings, {});
        EXPECT_FALSE(result.ok());
        c.expected.check(result.problem);
        // A failed export reports no slides, even in the cases where some or all of the pictures
        // were already written.
        EXPECT_EQ(result.slideCount, 0) << c.name;
        EXPECT_EQ(server.log(), c.log) << c.name;
        EXPECT_EQ(server.liveObjects(), 0) << c.name;
    }
}

// The path is checked by each of the three entry points before anything is started, so a wrong
// path costs no application start and gives the same fault from all of them.
TEST(ExportSlides, MissingAndEmptyFilesAreRefusedBeforeTheApplicationStarts)
{
    Fixture f;
    std::ofstream(f.dir.file("empty.pptx")).close();
    // A folder with a presentation's ending exists and can be found, so a check for existence
    // alone would let it through; it has a fault of its own.
    std::filesystem::create_directory(f.dir.file("folder.ppt"));
    struct Case {
        std::string path;
        ExpectedFault expected;
    };
    const Case cases[] = {
        {f.dir.file("gone.ppt"), ExpectedFault{FaultKind::fileMissing, f.dir.file("gone.ppt")}},
        {"", ExpectedFault{FaultKind::fileMissing, ""}},
        {f.dir.file("empty.pptx"), ExpectedFault{FaultKind::fileEmpty, f.dir.file("empty.pptx")}},
        {f.dir.file("folder.ppt"), ExpectedFault{FaultKind::notAFile, f.dir.file("folder.ppt")}},
    };
    for (const auto& c : cases) {
        RecordingServer server;
        // Two of the entry points take the path from the settings, while the probe gets it as an
        // argument, so it is given in both places.
        f.settings.m_strPptPath = c.path;
        SCOPED_TRACE(c.path);
        const SlideExportResult exported = ExportSlides(f.settings, {});
        EXPECT_FALSE(exported.ok());
        c.expected.check(exported.problem);
        const PresentationProbeResult probed = ProbePresentation(c.path, f.settings, {});
        EXPECT_FALSE(probed.ok());
        c.expected.check(probed.problem);
        const PresentationProbeResult sized = exportSlidesAtSlideSize(f.settings, {});
        EXPECT_FALSE(sized.ok());
        c.expected.check(sized.problem);
        // Not even "create Application" may be logged, after all three calls.
        EXPECT_TRUE(server.log().empty()) << c.path;
    }
}

// Both thumbnails come from a single fetch of slide 1 and are rendered at fixed sizes that do not
// follow the slide's 16:9 shape. Seven slides are reported but only the first is touched.
TEST(ProbePresentation, ReadsSizeAndCountAndRendersTwoThumbnails)
{
    Fixture f;
    RecordingScript script;
    script.slideCount = 7;
    script.slideWidth = 960.09f;
    // Rounding would give 540 here, so this height is what tells the two ways of conversion apart;
    // the width of 960.09 gives 960 either way.
    script.slideHeight = 539.99f;
    RecordingServer server(script);
    const PresentationProbeResult result = ProbePresentation(f.deck, f.settings, {});
    ASSERT_TRUE(result.ok()) << result.problem;
    EXPECT_EQ(result.slideCount, 7);
    EXPECT_EQ(result.slideWidth, 960);  // truncated, not rounded
    EXPECT_EQ(result.slideHeight, 539);
    // The page setup is fetched before the slides and kept until the end, so its release comes
    // after that of the slides. The slides are counted once before measuring and once more after
    // the thumbnails.
    const Log expected = {
        "create Application",
        "Application 2001 get ()",
        f.open(),
        "Presentation 2012 get ()",
        "Presentation 2011 get ()",
        "Slides 11 get ()",
        "PageSetup 2005 get ()",
        "PageSetup 2004 get ()",
        "Slides 0 method (1)",
        "Slide#1 2025 method (\"" + f.work + "/ImageTemp/MainSlide.jpg\", \"JPG\", 392, 253)",
        "Slide#1 2025 method (\"" + f.work + "/ImageTemp/ScreenSlide.jpg\", \"JPG\", 162, 112)",
        "release Slide#1",
        "Slides 11 get ()",
        "release Slides",
        "release PageSetup",
        "Presentation 2039 method ()",
        "release Presentation",
        "release Presentations",
        "Application 2021 method ()",
        "release Application",
    };
    EXPECT_EQ(server.log(), expected);
    EXPECT_TRUE(std::filesystem::is_directory(f.work + "/ImageTemp"));
}

TEST(ProbePresentation, AFailureStillClosesAndQuits)
{
    Fixture f;
    // Unlike the export's ending this one also releases the page setup, which the probe holds from
    // opening on.
    const Log tail = {"release Slides",       "release PageSetup",     "Presentation 2039 method ()",
                      "release Presentation", "release Presentations", "Application 2021 method ()",
                      "release Application"};
    // What runs before the first slide is fetched. The case of the unreadable width cannot use it,
    // because that sequence breaks off one call earlier, before the height is asked.
    const Log opened = {"create Application",       "Application 2001 get ()",  f.open(),
                        "Presentation 2012 get ()", "Presentation 2011 get ()", "Slides 11 get ()",
                        "PageSetup 2005 get ()",    "PageSetup 2004 get ()"};
    struct Case {
        const char* name;
        RecordingScript script;
        ExpectedFault expected;
        Log log;
    };
    // In the first case the failure is set on the second "Slide#1 2025", so the large thumbnail
    // succeeds and the small one fails, and the slide is still released. Without slides the
    // sequence goes straight from measuring to the ending, as there is no slide 1 to fetch.
    const Case cases[] = {
        {"the second thumbnail fails", failing("Slide#1 2025", AutoFault::exportFailed, 2),
         ExpectedFault{FaultKind::exportFailed, "", 1, OfficeStep::exporting},
         concat(concat(opened,
                       {"Slides 0 method (1)",
                        "Slide#1 2025 method (\"" + f.work + "/ImageTemp/MainSlide.jpg\", \"JPG\", 392, 253)",
                        "Slide#1 2025 method (\"" + f.work + "/ImageTemp/ScreenSlide.jpg\", \"JPG\", 162, 112)",
                        "release Slide#1"}),
                tail)},
        // No first slide to render: nothing is asked of it.
        {"no slides", withSlides(0), ExpectedFault{FaultKind::noSlides, f.deck}, concat(opened, tail)},
        {"the width cannot be read", failing("PageSetup 2005"),
         ExpectedFault{FaultKind::officeFailed, "", 0, OfficeStep::measuring},
         concat({"create Application", "Application 2001 get ()", f.open(), "Presentation 2012 get ()",
                 "Presentation 2011 get ()", "Slides 11 get ()", "PageSetup 2005 get ()"},
                tail)},
        {"Open fails",
         failing("Presentations 2004", AutoFault::notAPresentation),
         ExpectedFault{FaultKind::damaged, f.deck},
         {"create Application", "Application 2001 get ()", f.open(), "release Presentations",
          "Application 2021 method ()", "release Application"}},
    };
    for (const auto& c : cases) {
        RecordingServer server(c.script);
        const PresentationProbeResult result = ProbePresentation(f.deck, f.settings, {});
        EXPECT_FALSE(result.ok()) << c.name;
        c.expected.check(result.problem);
        // The count had been read before some of these failures, but a failed probe gives back
        // none of it.
        EXPECT_EQ(result.slideCount, 0) << c.name;
        EXPECT_EQ(server.log(), c.log) << c.name;
        EXPECT_EQ(server.liveObjects(), 0) << c.name;
    }
}

// The command line's sequence without a movie size: the probe's opening and
// measuring, then the export's passes at the slide size, in one application.
struct SizedFixture : Fixture {
    // The same eight calls as the probe's opening, up to the height. It also serves for the case
    // where the height cannot be read, since the failing call is the last one logged.
    Log measured() const
    {
        return {"create Application",       "Application 2001 get ()",  open(),
                "Presentation 2012 get ()", "Presentation 2011 get ()", "Slides 11 get ()",
                "PageSetup 2005 get ()",    "PageSetup 2004 get ()"};
    }
    // One round of the export: count, fetch, render, release. The size is 960 x 539, the measured
    // slide size, although the settings still hold a movie size of their own. It also fits a pass
    // whose export fails, because the slide is released in the same way.
    Log pass(int slide) const
    {
        Log log = {"Slides 11 get ()"};
        // The slides' build steps before any picture, which this server does not know: asked once.
        if (slide == 1)
            log.insert(log.end(), {"Slides 0 method (1)", "Slide#1 29011 get ()", "release Slide#1"});
        log.insert(log.end(), {"Slides 0 method (" + std::to_string(slide) + ")",
                               "Slide#" + std::to_string(slide) + " 2025 method (\"" + work + "/ImageTemp/Slide" +
                                   std::to_string(slide) + ".jpg\", \"JPG\", 960, 539)",
                               "release Slide#" + std::to_string(slide)});
        return log;
    }
    // The page setup taken for measuring is held through all passes and released only here,
    // between the slides and the closing of the presentation.
    static Log closingAll()
    {
        return {"release Slides",       "release PageSetup",     "Presentation 2039 method ()",
                "release Presentation", "release Presentations", "Application 2021 method ()",
                "release Application"};
    }
};

// Changes only the number and the size of the slides, so a failure already set in the script is
// kept and can be combined with the wide slides. With two slides the sequence has two passes.
RecordingScript wideSlides(RecordingScript script = {})
{
    script.slideCount = 2;
    script.slideWidth = 960.09f;
    script.slideHeight = 539.99f;
    return script;
}

TEST(ExportSlidesAtSlideSize, MeasuresThenExportsEverySlideAtTheSlideSizeInOneApplication)
{
    SizedFixture f;
    RecordingServer server(wideSlides());
    const PresentationProbeResult result = exportSlidesAtSlideSize(f.settings, {});
    ASSERT_TRUE(result.ok()) << result.problem;
    EXPECT_EQ(result.slideCount, 2);
    EXPECT_EQ(result.slideWidth, 960);  // truncated, not rounded
    EXPECT_EQ(result.slideHeight, 539);
    // The slides are counted five times here: once while measuring, once in each pass, then the
    // count that ends the passes and the final one. The page setup is read a second time for the
    // links, so the log holds two releases of it.
    const Log expected = concat(concat(concat(concat(f.measured(), f.pass(1)), f.pass(2)),
                                       concat({"Slides 11 get ()", "Slides 11 get ()", "Presentation 29001 get ()"},
                                              interactionOfAServerWithout())),
                                SizedFixture::closingAll());
    EXPECT_EQ(server.log(), expected);
    EXPECT_EQ(server.liveObjects(), 0);
    EXPECT_TRUE(std::filesystem::is_directory(f.work + "/ImageTemp"));
}

TEST(ExportSlidesAtSlideSize, AFailingCallStillClosesAndQuits)
{
    SizedFixture f;
    struct Case {
        const char* name;
        RecordingScript script;
        ExpectedFault expected;
        Log log;
    };
    // The failing count is again the fourth, but this sequence has already counted once while
    // measuring: 1 there, 2 and 3 in the two passes, 4 after the last pass. Changing the number of
    // slides in wideSlides() would move it.
    const Case cases[] = {
        {"the application cannot start",
         unstartable(),
         ExpectedFault{FaultKind::officeUnavailable},
         {"create Application"}},
        {"the file is not a presentation",
         wideSlides(failing("Presentations 2004", AutoFault::notAPresentation)),
         ExpectedFault{FaultKind::damaged, f.deck},
         {"create Application", "Application 2001 get ()", f.open(), "release Presentations",
          "Application 2021 method ()", "release Application"}},
        {"the height cannot be read", wideSlides(failing("PageSetup 2004")),
         ExpectedFault{FaultKind::officeFailed, "", 0, OfficeStep::measuring},
         concat(f.measured(), SizedFixture::closingAll())},
        {"no slides", withSlides(0), ExpectedFault{FaultKind::noSlides, f.deck},
         concat(f.measured(), SizedFixture::closingAll())},
        {"the second export fails", wideSlides(failing("Slide#2 2025", AutoFault::exportFailed)),
         ExpectedFault{FaultKind::exportFailed, "", 2, OfficeStep::exporting},
         concat(concat(concat(f.measured(), f.pass(1)), f.pass(2)), SizedFixture::closingAll())},
        {"the count after the last pass fails", wideSlides(failing("Slides 11", AutoFault::callFailed, 4)),
         ExpectedFault{FaultKind::officeFailed, "", 0, OfficeStep::exporting},
         concat(concat(concat(concat(f.measured(), f.pass(1)), f.pass(2)), {"Slides 11 get ()"}),
                SizedFixture::closingAll())},
    };
    for (const auto& c : cases) {
        RecordingServer server(c.script);
        const PresentationProbeResult result = exportSlidesAtSlideSize(f.settings, {});
        EXPECT_FALSE(result.ok()) << c.name;
        c.expected.check(result.problem);
        EXPECT_EQ(result.slideCount, 0) << c.name;
        // The slide size is cleared as well, even where measuring had succeeded and only a later
        // export or count failed.
        EXPECT_EQ(result.slideWidth, 0) << c.name;
        EXPECT_EQ(server.log(), c.log) << c.name;
        EXPECT_EQ(server.liveObjects(), 0) << c.name;
    }
}

// One office per processor this process may run on: under `taskset -c 0`,
// one, however many the machine has.
TEST(ExportSlides, DefaultOfficesFollowTheAffinityMask)
{
    {
        // The block keeps the pinning to this one check. The test stops if the process could not
        // be pinned, because the number of offices would then depend on the machine.
        const OneProcessorAffinity one;
        ASSERT_TRUE(one.pinned());
        EXPECT_EQ(defaultExportOffices(), 1);
    }
    // These bounds hold on any machine: at least one office, so that there is always one to
    // render, and never more than eight, however many processors there are.
    EXPECT_GE(defaultExportOffices(), 1);
    EXPECT_LE(defaultExportOffices(), 8);
}

}  // namespace
