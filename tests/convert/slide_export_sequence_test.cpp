// The call sequences of the slide export and the probe, against a recording
// automation server registered under the presentation ProgID.
#include "convert/slide_export.h"
#include "tests/support/affinity.h"
#include "tests/support/recording_server.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <fstream>

namespace {

using Log = std::vector<std::string>;

struct Fixture {
    TempDir dir;
    AppSettings settings = MakeDefaultSettings(dir.path().string());
    std::string deck = dir.file("deck.ppt");
    std::string work = dir.path().string();

    Fixture()
    {
        std::ofstream(deck) << "stands in for a presentation";
        settings.m_strPptPath = deck;
        // The classic page: slides at the movie size.
        settings.m_pagePlayer = PagePlayer::plugin;
    }
    std::string open() const { return "Presentations 2004 method (\"" + deck + "\", 0, 0, 0)"; }
    std::string exportCall(int slide) const
    {
        return "Slide#" + std::to_string(slide) + " 2025 method (\"" + work + "/ImageTemp/Slide" +
               std::to_string(slide) + ".jpg\", \"JPG\", 640, 480)";
    }
};

RecordingScript failing(const std::string& call, AutoFault fault = AutoFault::CallFailed, int occurrence = 1)
{
    RecordingScript script;
    script.failCall = call;
    script.failFault = fault;
    script.failOccurrence = occurrence;
    return script;
}

RecordingScript withSlides(int32_t count)
{
    RecordingScript script;
    script.slideCount = count;
    return script;
}

RecordingScript withSystemError(RecordingScript script, int systemError)
{
    script.failSystemError = systemError;
    return script;
}

RecordingScript unstartable(AutoFault fault = AutoFault::ServerUnavailable)
{
    RecordingScript script;
    script.createFault = fault;
    return script;
}

// The tail every sequence ends with once the slides were obtained.
Log closing()
{
    return {"release Slides", "Presentation 2039 method ()", "release Presentation", "release Presentations",
            "Application 2021 method ()", "release Application"};
}

// Last before them, the links and builds: the slide size, then the first
// slide's links, which a server without them does not know; nothing more is asked.
Log interactionOfAServerWithout()
{
    return {"Presentation 2012 get ()", "PageSetup 2005 get ()", "PageSetup 2004 get ()", "release PageSetup",
            "Slides 0 method (1)", "Slide#1 29010 get ()", "release Slide#1"};
}

Log concat(Log a, const Log& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

TEST(ExportSlides, AsksTheCountBeforeEveryPassAndOnceMoreAtTheEnd)
{
    Fixture f;
    RecordingServer server;
    const SlideExportResult result = ExportSlides(f.settings);
    ASSERT_TRUE(result.ok()) << result.message;
    EXPECT_EQ(result.slideCount, 3);
    EXPECT_TRUE(std::filesystem::is_directory(f.work + "/ImageTemp"));
    const Log expected = concat(
        {
            "create Application",
            "Application 2001 get ()",
            f.open(),
            "Presentation 2011 get ()",
            "Slides 11 get ()",
            "Slides 0 method (1)",
            f.exportCall(1),
            "Slide#1 29011 get ()",  // the slide\'s build steps, unknown here
            "release Slide#1",
            "Slides 11 get ()",
            "Slides 0 method (2)",
            f.exportCall(2),
            "release Slide#2",
            "Slides 11 get ()",
            "Slides 0 method (3)",
            f.exportCall(3),
            "release Slide#3",
            "Slides 11 get ()",
            "Slides 11 get ()",
            "Presentation 29001 get ()",  // the deck's language, for the page
        },
        concat(interactionOfAServerWithout(), closing()));
    EXPECT_EQ(server.log(), expected);
    EXPECT_EQ(server.liveObjects(), 0);
}

TEST(ExportSlides, ExportsAtTheMovieSize)
{
    Fixture f;
    f.settings.m_nMovieWidth = 800;
    f.settings.m_nMovieHeight = 450;
    RecordingScript script;
    script.slideCount = 1;
    RecordingServer server(script);
    ASSERT_TRUE(ExportSlides(f.settings).ok());
    const std::string call = "Slide#1 2025 method (\"" + f.work + "/ImageTemp/Slide1.jpg\", \"JPG\", 800, 450)";
    EXPECT_NE(std::find(server.log().begin(), server.log().end(), call), server.log().end());
}

// The pages for today's browsers get slides rendered denser than the stage,
// less dense for a long deck (slide_density.h), from the first count.
TEST(ExportSlides, RendersDenserSlidesForThePagesOfTodaysBrowsers)
{
    struct Case {
        PagePlayer player;
        int32_t slides;
        const char* size;
    };
    for (const Case& c : {Case{PagePlayer::inlined, 3, "2160, 1620"}, Case{PagePlayer::ruffle, 3, "2160, 1620"},
                          Case{PagePlayer::inlined, 400, "816, 612"}, Case{PagePlayer::plugin, 3, "640, 480"}}) {
        SCOPED_TRACE(std::to_string(int(c.player)) + ", " + std::to_string(c.slides) + " slides");
        Fixture f;
        f.settings.m_pagePlayer = c.player;
        RecordingServer server(withSlides(c.slides));
        ASSERT_TRUE(ExportSlides(f.settings).ok());
        const std::string call = "Slide#1 2025 method (\"" + f.work + "/ImageTemp/Slide1.jpg\", \"JPG\", " + c.size + ")";
        EXPECT_NE(std::find(server.log().begin(), server.log().end(), call), server.log().end());
    }
}

// Every failure ends the sequence at once, and still closes what was opened
// and quits the application; each has its own cause and message.
TEST(ExportSlides, AFailingCallStillClosesAndQuits)
{
    Fixture f;
    const Log quitOnly = {"release Presentations", "Application 2021 method ()", "release Application"};
    struct Case {
        const char* name;
        RecordingScript script;
        SlideExportFault fault;
        std::string message;
        Log log;
    };
    const Case cases[] = {
        {"the application cannot start",
         unstartable(),
         SlideExportFault::ApplicationUnavailable,
         "프레젠테이션 프로그램(LibreOffice Impress)을 시작할 수 없습니다. 설치되어 있는지 확인하세요.",
         {"create Application"}},
        {"Presentations fails",
         failing("Application 2001", AutoFault::CallFailed),
         SlideExportFault::AutomationFailed,
         "프레젠테이션 프로그램과 통신하는 중에 오류가 났습니다.",
         {"create Application", "Application 2001 get ()", "Application 2021 method ()", "release Application"}},
        {"the file is not a presentation",
         failing("Presentations 2004", AutoFault::NotAPresentation),
         SlideExportFault::NotAPresentation,
         "프레젠테이션 파일이 아니거나 파일이 손상되었습니다: " + f.deck,
         concat({"create Application", "Application 2001 get ()", f.open()}, quitOnly)},
        {"the file asks for a password",
         failing("Presentations 2004", AutoFault::PasswordProtected),
         SlideExportFault::PasswordProtected,
         "암호로 보호된 프레젠테이션은 열 수 없습니다: " + f.deck,
         concat({"create Application", "Application 2001 get ()", f.open()}, quitOnly)},
        {"the file went missing",
         failing("Presentations 2004", AutoFault::FileNotFound),
         SlideExportFault::FileMissing,
         "프레젠테이션 파일이 없습니다: " + f.deck,
         concat({"create Application", "Application 2001 get ()", f.open()}, quitOnly)},
        {"Open fails otherwise",
         failing("Presentations 2004", AutoFault::CallFailed),
         SlideExportFault::CannotOpen,
         "프레젠테이션 파일을 열 수 없습니다: " + f.deck,
         concat({"create Application", "Application 2001 get ()", f.open()}, quitOnly)},
        {"Slides fails",
         failing("Presentation 2011"),
         SlideExportFault::AutomationFailed,
         "프레젠테이션 프로그램과 통신하는 중에 오류가 났습니다.",
         {"create Application", "Application 2001 get ()", f.open(), "Presentation 2011 get ()",
          "Presentation 2039 method ()", "release Presentation", "release Presentations",
          "Application 2021 method ()", "release Application"}},
        {"the second export fails",
         failing("Slide#2 2025", AutoFault::ExportFailed),
         SlideExportFault::ExportFailed,
         "2번 슬라이드를 그림으로 내보내지 못했습니다.",
         concat({"create Application", "Application 2001 get ()", f.open(), "Presentation 2011 get ()",
                 "Slides 11 get ()", "Slides 0 method (1)", f.exportCall(1), "Slide#1 29011 get ()", "release Slide#1", "Slides 11 get ()",
                 "Slides 0 method (2)", f.exportCall(2), "release Slide#2"},
                closing())},
        {"the second slide's image finds the disk full",
         withSystemError(failing("Slide#2 2025", AutoFault::ExportFailed), ENOSPC),
         SlideExportFault::DiskFull,
         "디스크에 남은 공간이 없어 2번 슬라이드 그림을 쓰지 못했습니다: " + f.work + "/ImageTemp",
         concat({"create Application", "Application 2001 get ()", f.open(), "Presentation 2011 get ()",
                 "Slides 11 get ()", "Slides 0 method (1)", f.exportCall(1), "Slide#1 29011 get ()", "release Slide#1", "Slides 11 get ()",
                 "Slides 0 method (2)", f.exportCall(2), "release Slide#2"},
                closing())},
        {"the second slide's image finds its folder gone",
         withSystemError(failing("Slide#2 2025", AutoFault::ExportFailed), ENOENT),
         SlideExportFault::WorkFolder,
         "폴더가 없습니다: " + f.work + "/ImageTemp",
         concat({"create Application", "Application 2001 get ()", f.open(), "Presentation 2011 get ()",
                 "Slides 11 get ()", "Slides 0 method (1)", f.exportCall(1), "Slide#1 29011 get ()", "release Slide#1", "Slides 11 get ()",
                 "Slides 0 method (2)", f.exportCall(2), "release Slide#2"},
                closing())},
        // An application that hangs or ends is named, with the step it was at.
        {"the application hangs on the second export",
         failing("Slide#2 2025", AutoFault::TimedOut),
         SlideExportFault::TimedOut,
         "프레젠테이션 프로그램(LibreOffice Impress)이 2번 슬라이드를 내보내는 중 응답이 없어 중단했습니다.",
         concat({"create Application", "Application 2001 get ()", f.open(), "Presentation 2011 get ()",
                 "Slides 11 get ()", "Slides 0 method (1)", f.exportCall(1), "Slide#1 29011 get ()", "release Slide#1", "Slides 11 get ()",
                 "Slides 0 method (2)", f.exportCall(2), "release Slide#2"},
                closing())},
        {"the application ends while it opens the file",
         failing("Presentations 2004", AutoFault::Disconnected),
         SlideExportFault::ApplicationEnded,
         "프레젠테이션 프로그램(LibreOffice Impress)이 프레젠테이션 파일을 여는 중 멈추고 종료되었습니다. 다시 "
         "시도해 보세요.",
         concat({"create Application", "Application 2001 get ()", f.open()}, quitOnly)},
        {"the application hangs as it starts",
         unstartable(AutoFault::TimedOut),
         SlideExportFault::TimedOut,
         "프레젠테이션 프로그램(LibreOffice Impress)이 시작하는 중 응답이 없어 중단했습니다.",
         {"create Application"}},
        {"the third slide cannot be had",
         failing("Slides 0 method (3)"),
         SlideExportFault::ExportFailed,
         "3번 슬라이드를 그림으로 내보내지 못했습니다.",
         concat({"create Application", "Application 2001 get ()", f.open(), "Presentation 2011 get ()",
                 "Slides 11 get ()", "Slides 0 method (1)", f.exportCall(1), "Slide#1 29011 get ()", "release Slide#1", "Slides 11 get ()",
                 "Slides 0 method (2)", f.exportCall(2), "release Slide#2", "Slides 11 get ()",
                 "Slides 0 method (3)"},
                closing())},
        {"the last count fails",
         failing("Slides 11", AutoFault::CallFailed, 4),
         SlideExportFault::AutomationFailed,
         "프레젠테이션 프로그램과 통신하는 중에 오류가 났습니다.",
         concat({"create Application", "Application 2001 get ()", f.open(), "Presentation 2011 get ()",
                 "Slides 11 get ()", "Slides 0 method (1)", f.exportCall(1), "Slide#1 29011 get ()", "release Slide#1", "Slides 11 get ()",
                 "Slides 0 method (2)", f.exportCall(2), "release Slide#2", "Slides 11 get ()",
                 "Slides 0 method (3)", f.exportCall(3), "release Slide#3", "Slides 11 get ()"},
                closing())},
        {"the presentation has no slides",
         withSlides(0),
         SlideExportFault::NoSlides,
         "프레젠테이션에 슬라이드가 없습니다: " + f.deck,
         concat({"create Application", "Application 2001 get ()", f.open(), "Presentation 2011 get ()",
                 "Slides 11 get ()", "Slides 11 get ()"},
                closing())},
    };
    for (const auto& c : cases) {
        RecordingServer server(c.script);
        const SlideExportResult result = ExportSlides(f.settings);
        EXPECT_EQ(result.fault, c.fault) << c.name;
        EXPECT_EQ(result.message, c.message) << c.name;
        EXPECT_EQ(result.slideCount, 0) << c.name;
        EXPECT_EQ(server.log(), c.log) << c.name;
        EXPECT_EQ(server.liveObjects(), 0) << c.name;
    }
}

TEST(ExportSlides, MissingAndEmptyFilesAreRefusedBeforeTheApplicationStarts)
{
    Fixture f;
    std::ofstream(f.dir.file("empty.pptx")).close();
    std::filesystem::create_directory(f.dir.file("folder.ppt"));
    struct Case {
        std::string path;
        SlideExportFault fault;
        std::string message;
    };
    const Case cases[] = {
        {f.dir.file("gone.ppt"), SlideExportFault::FileMissing, "프레젠테이션 파일이 없습니다: " + f.dir.file("gone.ppt")},
        {"", SlideExportFault::FileMissing, "프레젠테이션 파일이 없습니다: "},
        {f.dir.file("empty.pptx"), SlideExportFault::FileEmpty,
         "프레젠테이션 파일이 비어 있습니다: " + f.dir.file("empty.pptx")},
        {f.dir.file("folder.ppt"), SlideExportFault::NotAPresentation,
         "프레젠테이션 파일이 아닙니다: " + f.dir.file("folder.ppt")},
    };
    for (const auto& c : cases) {
        RecordingServer server;
        f.settings.m_strPptPath = c.path;
        const SlideExportResult exported = ExportSlides(f.settings);
        EXPECT_EQ(exported.fault, c.fault) << c.path;
        EXPECT_EQ(exported.message, c.message) << c.path;
        const PresentationProbeResult probed = ProbePresentation(c.path, f.settings);
        EXPECT_EQ(probed.fault, c.fault) << c.path;
        EXPECT_EQ(probed.message, c.message) << c.path;
        const PresentationProbeResult sized = ExportSlidesAtSlideSize(f.settings);
        EXPECT_EQ(sized.fault, c.fault) << c.path;
        EXPECT_EQ(sized.message, c.message) << c.path;
        EXPECT_TRUE(server.log().empty()) << c.path;
    }
}

TEST(ProbePresentation, ReadsSizeAndCountAndRendersTwoThumbnails)
{
    Fixture f;
    RecordingScript script;
    script.slideCount = 7;
    script.slideWidth = 960.09f;
    script.slideHeight = 539.99f;
    RecordingServer server(script);
    const PresentationProbeResult result = ProbePresentation(f.deck, f.settings);
    ASSERT_TRUE(result.ok()) << result.message;
    EXPECT_EQ(result.slideCount, 7);
    EXPECT_EQ(result.slideWidth, 960);   // truncated, not rounded
    EXPECT_EQ(result.slideHeight, 539);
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
    const Log tail = {"release Slides", "release PageSetup", "Presentation 2039 method ()", "release Presentation",
                      "release Presentations", "Application 2021 method ()", "release Application"};
    const Log opened = {"create Application", "Application 2001 get ()", f.open(), "Presentation 2012 get ()",
                        "Presentation 2011 get ()", "Slides 11 get ()", "PageSetup 2005 get ()",
                        "PageSetup 2004 get ()"};
    struct Case {
        const char* name;
        RecordingScript script;
        SlideExportFault fault;
        Log log;
    };
    const Case cases[] = {
        {"the second thumbnail fails",
         failing("Slide#1 2025", AutoFault::ExportFailed, 2),
         SlideExportFault::ExportFailed,
         concat(concat(opened, {"Slides 0 method (1)",
                                "Slide#1 2025 method (\"" + f.work + "/ImageTemp/MainSlide.jpg\", \"JPG\", 392, 253)",
                                "Slide#1 2025 method (\"" + f.work +
                                    "/ImageTemp/ScreenSlide.jpg\", \"JPG\", 162, 112)",
                                "release Slide#1"}),
                tail)},
        // No first slide to render: nothing is asked of it.
        {"no slides", withSlides(0), SlideExportFault::NoSlides, concat(opened, tail)},
        {"the width cannot be read",
         failing("PageSetup 2005"),
         SlideExportFault::AutomationFailed,
         concat({"create Application", "Application 2001 get ()", f.open(), "Presentation 2012 get ()",
                 "Presentation 2011 get ()", "Slides 11 get ()", "PageSetup 2005 get ()"},
                tail)},
        {"Open fails",
         failing("Presentations 2004", AutoFault::NotAPresentation),
         SlideExportFault::NotAPresentation,
         {"create Application", "Application 2001 get ()", f.open(), "release Presentations",
          "Application 2021 method ()", "release Application"}},
    };
    for (const auto& c : cases) {
        RecordingServer server(c.script);
        const PresentationProbeResult result = ProbePresentation(f.deck, f.settings);
        EXPECT_EQ(result.fault, c.fault) << c.name;
        EXPECT_FALSE(result.message.empty()) << c.name;
        EXPECT_EQ(result.slideCount, 0) << c.name;
        EXPECT_EQ(server.log(), c.log) << c.name;
        EXPECT_EQ(server.liveObjects(), 0) << c.name;
    }
}

// The command line's sequence without a movie size: the probe's opening and
// measuring, then the export's passes at the slide size, in one application.
struct SizedFixture : Fixture {
    Log measured() const
    {
        return {"create Application", "Application 2001 get ()", open(), "Presentation 2012 get ()",
                "Presentation 2011 get ()", "Slides 11 get ()", "PageSetup 2005 get ()", "PageSetup 2004 get ()"};
    }
    Log pass(int slide) const
    {
        Log log = {"Slides 11 get ()", "Slides 0 method (" + std::to_string(slide) + ")",
                "Slide#" + std::to_string(slide) + " 2025 method (\"" + work + "/ImageTemp/Slide" +
                    std::to_string(slide) + ".jpg\", \"JPG\", 960, 539)"};
        // The first slide's build steps, which this server does not know: asked once.
        if (slide == 1)
            log.push_back("Slide#1 29011 get ()");
        log.push_back("release Slide#" + std::to_string(slide));
        return log;
    }
    static Log closingAll()
    {
        return {"release Slides", "release PageSetup", "Presentation 2039 method ()", "release Presentation",
                "release Presentations", "Application 2021 method ()", "release Application"};
    }
};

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
    const PresentationProbeResult result = ExportSlidesAtSlideSize(f.settings);
    ASSERT_TRUE(result.ok()) << result.message;
    EXPECT_EQ(result.slideCount, 2);
    EXPECT_EQ(result.slideWidth, 960);  // truncated, not rounded
    EXPECT_EQ(result.slideHeight, 539);
    const Log expected = concat(
        concat(concat(concat(f.measured(), f.pass(1)), f.pass(2)), concat({"Slides 11 get ()", "Slides 11 get ()", "Presentation 29001 get ()"}, interactionOfAServerWithout())),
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
        SlideExportFault fault;
        Log log;
    };
    const Case cases[] = {
        {"the application cannot start", unstartable(), SlideExportFault::ApplicationUnavailable,
         {"create Application"}},
        {"the file is not a presentation",
         wideSlides(failing("Presentations 2004", AutoFault::NotAPresentation)),
         SlideExportFault::NotAPresentation,
         {"create Application", "Application 2001 get ()", f.open(), "release Presentations",
          "Application 2021 method ()", "release Application"}},
        {"the height cannot be read",
         wideSlides(failing("PageSetup 2004")),
         SlideExportFault::AutomationFailed,
         concat(f.measured(), SizedFixture::closingAll())},
        {"no slides", withSlides(0), SlideExportFault::NoSlides, concat(f.measured(), SizedFixture::closingAll())},
        {"the second export fails",
         wideSlides(failing("Slide#2 2025", AutoFault::ExportFailed)),
         SlideExportFault::ExportFailed,
         concat(concat(concat(f.measured(), f.pass(1)), f.pass(2)), SizedFixture::closingAll())},
        {"the count after the last pass fails",
         wideSlides(failing("Slides 11", AutoFault::CallFailed, 4)),
         SlideExportFault::AutomationFailed,
         concat(concat(concat(concat(f.measured(), f.pass(1)), f.pass(2)), {"Slides 11 get ()"}),
                SizedFixture::closingAll())},
    };
    for (const auto& c : cases) {
        RecordingServer server(c.script);
        const PresentationProbeResult result = ExportSlidesAtSlideSize(f.settings);
        EXPECT_EQ(result.fault, c.fault) << c.name;
        EXPECT_FALSE(result.message.empty()) << c.name;
        EXPECT_EQ(result.slideCount, 0) << c.name;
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
        const OneProcessorAffinity one;
        ASSERT_TRUE(one.pinned());
        EXPECT_EQ(DefaultExportOffices(), 1);
    }
    EXPECT_GE(DefaultExportOffices(), 1);
    EXPECT_LE(DefaultExportOffices(), 8);
}

}  // namespace
