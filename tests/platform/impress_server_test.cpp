// The Impress server against a real LibreOffice. Each test starts as few
// offices as it can: a start costs about a second.
#include "platform/automation/powerpoint.h"
#include "platform/office/impress_server.h"
#include "platform/office/impress_session.h"
#include "platform/office/office_process.h"
#include "tests/support/decks.h"
#include "tests/support/jpeg_file.h"
#include "tests/support/office_check.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

#include <signal.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

namespace {

namespace fs = std::filesystem;

// Drives a real office through the PptApplication wrappers and checks what comes back: slide
// counts, page sizes, pixels of exported JPEGs, and the fault that each failure carries. Objects
// are fetched in a chain, from application to presentations, presentation, slides and slide, and
// each link comes back as an outcome that holds either a value or an error. A test notes
// officesStarted() before it starts anything and hands that number to expectNoOfficeLeft at its
// end. The last test goes below the wrappers, to ImpressSession and the process group, because it
// has to freeze the office.
void writeFile(const std::string& path, const std::string& bytes)
{
    // The stream is a temporary, closed at the end of the statement, so the file is complete
    // before anything opens it.
    std::ofstream(path, std::ios::binary) << bytes;
}

// A failed start is recorded with ADD_FAILURE, since the ASSERT macros cannot be used in a
// function that returns a value. The caller gets an empty application and stops at its own check
// of attached() or of the first outcome it fetches.
PptApplication startApplication()
{
    AutoObjectOutcome created = createImpressApplication();
    if (!created) {
        ADD_FAILURE() << "the office did not start: " << created.error().detail;
        return PptApplication();
    }
    return PptApplication(created.value());
}

// JPEG is lossy, so a pure colour does not come back exact. With the tolerance of 12 a wanted 255
// passes from 243 up, and a wanted 0 passes up to 12.
void expectColour(const JpegFile& image, int x, int y, std::array<int, 3> want, const std::string& what)
{
    const std::array<int, 3> got = image.pixel(x, y);
    for (int c = 0; c < 3; ++c)
        EXPECT_NEAR(got[c], want[c], 12) << what << " at " << x << "," << y << " channel " << c;
}

TEST(ImpressServer, ExportsEveryFormatAsBaselineColourJpegsOfTheAskedSize)
{
    const size_t before = officesStarted();
    TempDir out;
    {
        PptApplication application = startApplication();
        ASSERT_TRUE(application.attached());
        AutoOutcome<PptPresentations> presentations = application.Presentations();
        ASSERT_TRUE(presentations);

        // Slide i of each deck is expected to be filled with backgrounds[i - 1]; the three formats
        // share this one table.
        const std::array<int, 3> backgrounds[] = {{255, 0, 0}, {0, 255, 0}, {0, 0, 255}};
        for (const char* format : {"ppt", "pptx", "odp"}) {
            const std::string deck = testDeck(std::string("three_slides.") + format);
            AutoOutcome<PptPresentation> presentation = presentations.value().Open(deck, 0, 0, 0);
            ASSERT_TRUE(presentation) << deck << ": " << presentation.error().detail;
            AutoOutcome<PptPageSetup> pageSetup = presentation.value().PageSetup();
            AutoOutcome<PptSlides> slides = presentation.value().Slides();
            ASSERT_TRUE(pageSetup && slides);
            EXPECT_EQ(slides.value().Count().value(), 3) << format;
            // 720 by 540 is 4:3, like the 640 by 480 asked for below, so these exports need no
            // stretching.
            EXPECT_NEAR(pageSetup.value().SlideWidth().value(), 720.0f, 0.1f) << format;
            EXPECT_NEAR(pageSetup.value().SlideHeight().value(), 540.0f, 0.1f) << format;

            // Slides are numbered from 1, the colour table from 0.
            for (int i = 1; i <= 3; ++i) {
                // The format is part of the name because the exports of all three decks land in
                // the same directory.
                const std::string file = out.file(std::string(format) + "-Slide" + std::to_string(i) + ".jpg");
                AutoOutcome<PptSlide> slide = slides.value().Item(AutoValue::int32(i));
                ASSERT_TRUE(slide);
                AutoOutcome<AutoDone> exported = slide.value().Export(file, "JPG", 640, 480);
                ASSERT_TRUE(exported) << file << ": " << exported.error().detail;
                const JpegFile image = readJpegFile(file);
                ASSERT_TRUE(image.decoded) << file;
                // 0xC0 is the SOF0 marker of a baseline JPEG; a progressive one has 0xC2. The
                // three components checked next mean colour, as a greyscale JPEG has one.
                EXPECT_EQ(image.startOfFrame, 0xC0) << file << " is not baseline";
                EXPECT_EQ(image.components, 3) << file;
                EXPECT_EQ(image.width, 640) << file;
                EXPECT_EQ(image.height, 480) << file;
                // Two opposite corners and the centre. The last pixel is 639, 479, so 634, 474
                // lies 5 pixels in from its corner, just as 5, 5 does from the other. A slide
                // drawn too small or shifted would show a different colour at a corner.
                for (auto [x, y] : {std::pair{5, 5}, {634, 474}, {320, 240}})
                    expectColour(image, x, y, backgrounds[i - 1], file);
            }
            // One past the last slide has to fail with an index fault, not give an empty slide.
            const AutoOutcome<PptSlide> past = slides.value().Item(AutoValue::int32(4));
            ASSERT_FALSE(past);
            EXPECT_EQ(past.error().fault, AutoFault::indexOutOfRange);
            // The wrapper outlives the Close, which lets the next line ask a closed presentation
            // for its slides.
            EXPECT_TRUE(presentation.value().Close()) << format;
            EXPECT_FALSE(presentation.value().Slides()) << "a closed presentation still answers";
        }

        // Any size comes out exact, also against the slide's proportions.
        AutoOutcome<PptPresentation> wide = presentations.value().Open(testDeck("wide.pptx"), 0, 0, 0);
        ASSERT_TRUE(wide) << wide.error().detail;
        EXPECT_NEAR(wide.value().PageSetup().value().SlideWidth().value(), 960.0f, 0.2f);
        AutoOutcome<PptSlides> slides = wide.value().Slides();
        AutoOutcome<PptSlide> slide = slides.value().Item(AutoValue::int32(1));
        ASSERT_TRUE(slide.value().Export(out.file("thumb.jpg"), "JPG", 162, 112));
        const JpegFile thumb = readJpegFile(out.file("thumb.jpg"));
        EXPECT_EQ(thumb.width, 162);
        EXPECT_EQ(thumb.height, 112);
        EXPECT_EQ(thumb.startOfFrame, 0xC0);
        // 80, 56 is about the middle of the 162 by 112 picture.
        expectColour(thumb, 80, 56, {255, 255, 0}, "thumbnail");
        // Path and size are usable here, so the refusal is about the format.
        const AutoOutcome<AutoDone> png = slide.value().Export(out.file("x.png"), "PNG", 10, 10);
        ASSERT_FALSE(png);
        EXPECT_EQ(png.error().fault, AutoFault::badArguments);

        ASSERT_TRUE(application.Quit());
        // What is left of the application answers, but only that it has quit.
        const AutoOutcome<int32_t> afterQuit = slides.value().Count();
        ASSERT_FALSE(afterQuit);
        EXPECT_EQ(afterQuit.error().fault, AutoFault::disconnected);
        // The wrappers are still alive at this point: Quit by itself has to end the office,
        // without waiting for the last object to be released.
        expectNoOfficeLeft(before);
    }
    // Checked again once the block has released the wrappers, as letting go of them after Quit
    // must not leave an office behind either.
    expectNoOfficeLeft(before);
}

TEST(ImpressServer, RefusesFilesThatAreNoPresentationWithTheirCause)
{
    const size_t before = officesStarted();
    TempDir dir;
    // A file of zero bytes has a fault of its own, apart from files whose content is unusable.
    writeFile(dir.file("empty.ppt"), "");
    // D0 CF 11 E0 begins the signature of a compound file, the container of binary .ppt decks. A
    // look at these four bytes alone would take the file for one.
    writeFile(dir.file("garbage.ppt"), std::string("\xD0\xCF\x11\xE0 not really a compound file"));
    writeFile(dir.file("notes.txt"), "Plain text opens in the word processor, not as a presentation.\n");
    {
        std::ifstream in(testDeck("three_slides.pptx"), std::ios::binary);
        std::string bytes((std::istreambuf_iterator<char>(in)), {});
        // A ZIP package keeps its central directory at the end, so the first half still begins
        // like a real deck but has lost its list of entries.
        writeFile(dir.file("truncated.pptx"), bytes.substr(0, bytes.size() / 2));
    }
    // The path exists and has a presentation's extension, so the expected fault is
    // notAPresentation rather than fileNotFound.
    fs::create_directory(dir.file("folder.ppt"));

    PptApplication application = startApplication();
    ASSERT_TRUE(application.attached());
    AutoOutcome<PptPresentations> presentations = application.Presentations();
    ASSERT_TRUE(presentations);
    // The cases run one after the other on the same office, so a bad file that upset it would show
    // in the cases after it.
    struct Case {
        std::string path;
        AutoFault fault;
    };
    // Nothing above creates missing.ppt.
    const Case cases[] = {
        {dir.file("missing.ppt"), AutoFault::fileNotFound},
        {dir.file("empty.ppt"), AutoFault::fileEmpty},
        {dir.file("garbage.ppt"), AutoFault::notAPresentation},
        {dir.file("notes.txt"), AutoFault::notAPresentation},
        {dir.file("truncated.pptx"), AutoFault::notAPresentation},
        {dir.file("folder.ppt"), AutoFault::notAPresentation},
        {testDeckSource("protected.odp"), AutoFault::passwordProtected},
    };
    for (const auto& c : cases) {
        const AutoOutcome<PptPresentation> opened = presentations.value().Open(c.path, 0, 0, 0);
        ASSERT_FALSE(opened) << c.path << " opened";
        EXPECT_EQ(opened.error().fault, c.fault)
            << c.path << ": fault " << int(opened.error().fault) << ", " << opened.error().detail;
    }
    // None of them upset the office.
    AutoOutcome<PptPresentation> good = presentations.value().Open(testDeck("three_slides.odp"), 0, 0, 0);
    ASSERT_TRUE(good) << good.error().detail;
    EXPECT_EQ(good.value().Slides().value().Count().value(), 3);
    // Opened read-only: no lock file beside the document.
    EXPECT_FALSE(fs::exists(testDeck(".~lock.three_slides.odp#")));
    EXPECT_TRUE(application.Quit());
    expectNoOfficeLeft(before);
}

// Quit is not called here. The end of the inner block destroys the presentation, the presentations
// and the application, in reverse order of declaration, and this release has to end the office.
TEST(ImpressServer, AnApplicationThatIsNeverAskedToQuitEndsItsOfficeWhenReleased)
{
    const size_t before = officesStarted();
    {
        PptApplication application = startApplication();
        AutoOutcome<PptPresentations> presentations = application.Presentations();
        ASSERT_TRUE(presentations);
        AutoOutcome<PptPresentation> presentation = presentations.value().Open(testDeck("wide.odp"), 0, 0, 0);
        ASSERT_TRUE(presentation) << presentation.error().detail;
        const std::vector<OfficeInstanceRecord> started = officeInstancesStarted();
        // Guards back() below: the list is longer than the count taken at the start, so it cannot
        // be empty.
        ASSERT_GT(started.size(), before);
        // Shows that the office still runs before the release, so its end afterwards can be put
        // down to the release.
        EXPECT_FALSE(processGone(started.back().pid));
    }
    expectNoOfficeLeft(before);
}

// Two failed starts that must stay distinct: a program that does not exist gives
// serverUnavailable, one that runs but never answers gives timedOut.
TEST(ImpressServer, AnOfficeThatCannotStartOrNeverAnswersIsReportedAndEnded)
{
    TempDir dir;
    const size_t before = officesStarted();
    ImpressServerOptions missing;
    missing.program = dir.file("no-such-office");
    const AutoObjectOutcome notStarted = createImpressApplication(missing);
    ASSERT_FALSE(notStarted);
    EXPECT_EQ(notStarted.error().fault, AutoFault::serverUnavailable);

    // An office that starts but never listens, with a child of its own.
    const std::string silent = dir.file("silent-office");
    // One sleep runs in the background and one in the foreground, so ending the shell alone would
    // leave processes behind for up to 60 seconds.
    writeFile(silent, "#!/bin/sh\nsleep 60 &\nsleep 60\n");
    // A newly written file is not executable. Without this the start itself would fail and the
    // time limit would not be reached.
    fs::permissions(silent, fs::perms::owner_all);
    ImpressServerOptions mute;
    mute.program = silent;
    // Nothing will ever answer, so a short limit only shortens the test.
    mute.connectTimeoutMs = 300;
    const AutoObjectOutcome unanswered = createImpressApplication(mute);
    ASSERT_FALSE(unanswered);
    EXPECT_EQ(unanswered.error().fault, AutoFault::timedOut);
    EXPECT_NE(unanswered.error().detail.find("did not answer"), std::string::npos) << unanswered.error().detail;
    expectNoOfficeLeft(before);
}

// Every thread of the process has come to a stop: a stop signal takes
// effect in each thread on its own, and one busy or in the kernel still
// answers for a moment.
bool allThreadsStopped(pid_t pid)
{
    // With the error code the constructor does not throw for a process that has already gone; the
    // walk is then empty and the result is false.
    std::error_code ec;
    int threads = 0;
    for (const auto& task : fs::directory_iterator("/proc/" + std::to_string(pid) + "/task", ec)) {
        std::ifstream in(task.path() / "stat");
        std::string line;
        std::getline(in, line);
        // The line looks like "1234 (name) T 1 ...". The name may itself contain blanks or
        // brackets, so the last closing bracket is the one to find, and the state letter stands
        // two characters after it. A thread that ended before its file was read gives an empty
        // line, which counts as not stopped.
        const size_t end = line.rfind(')');
        if (end == std::string::npos || end + 2 >= line.size() || line[end + 2] != 'T')
            return false;
        ++threads;
    }
    // Having seen no thread is no proof of a stop, so at least one is required.
    return !ec && threads > 0;
}

TEST(ImpressServer, AFrozenOfficeIsEndedWhileItIsToldToLoadNoLinks)
{
    const size_t before = officesStarted();
    ImpressServerOptions options;
    // Leaves the blocking of links out of the start, so that the test can ask for it once the
    // office is frozen.
    options.blockLinks = false;
    // The limit under test; it turns up again in the message checked below.
    options.callTimeoutMs = 2000;
    AutoOutcome<std::shared_ptr<ImpressSession>> started = ImpressSession::start(options);
    ASSERT_TRUE(started) << started.error().detail;
    const std::shared_ptr<ImpressSession> session = started.value();
    ASSERT_GT(officesStarted(), before);
    const pid_t office = officeInstancesStarted().back().pid;
    // The pid serves as the process group id, which needs the office to lead its own group.
    // Processes that share the group stop with it, and SIGSTOP cannot be caught or ignored.
    ASSERT_EQ(killpg(office, SIGSTOP), 0);
    // A thread that still ran could answer the call, which would then succeed instead of timing
    // out.
    ASSERT_TRUE(waitUntil([&] { return allThreadsStopped(office); }, 10000));

    // Without a limit the call would wait for ever: this guard ends the
    // office after a while, which fails the test instead of hanging it.
    std::atomic<bool> answered{false};
    std::thread guard([&] {
        // 600 rounds of 50 ms make 30 seconds, far above the limit of 2000 ms. SIGKILL also ends a
        // stopped process.
        for (int i = 0; i < 600 && !answered; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        if (!answered)
            killpg(office, SIGKILL);
    });
    const std::optional<AutoError> refused = session->blockLinkedContent();
    // Set before the join, so that the guard leaves its loop after at most one more sleep instead
    // of waiting out its 30 seconds.
    answered = true;
    guard.join();
    ASSERT_TRUE(refused);
    EXPECT_EQ(refused->fault, AutoFault::timedOut) << refused->detail;
    EXPECT_NE(refused->detail.find("call (2000 ms)"), std::string::npos) << refused->detail;
    // A call that timed out must not leave the session claiming that links are blocked.
    EXPECT_FALSE(session->blocksLinks());
    session->quit();
    // Helper processes in the group could outlive the office itself, so both have to be gone. A
    // killed process takes a moment to disappear, hence the wait.
    EXPECT_TRUE(waitUntil([&] { return processGone(office) && groupGone(office); }, 5000));
    expectNoOfficeLeft(before);
}

}  // namespace
