// The main window with a recording presentation server, a recording desktop
// and recording message boxes: what each command shows, builds, writes,
// opens and deletes.
#include "platform/data_dir.h"
#include "words/page_words.h"
#include "ui/about_dlg.h"
#include "ui/convert_dlg.h"
#include "ui/desktop.h"
#include "ui/dialog_builder.h"
#include "ui/image_button.h"
#include "ui/main_dlg.h"
#include "ui/preview_dlg.h"
#include "ui/resources.h"

#include "modal_watch.h"
#include "recording_desktop.h"
#include "recording_message_boxes.h"
#include "convert/browser_page.h"
#include "convert/browser_page_show.h"
#include "convert/html_page.h"
#include "tests/convert/show_fixture.h"
#include "tests/support/peers.h"
#include "tests/support/process.h"
#include "tests/support/recording_server.h"
#include "tests/support/temp_dir.h"
#include "tests/support/ruffle.h"
#include "tests/support/tmpfs.h"
#include "work_folder.h"

#include <QFile>
#include <QAbstractButton>
#include <QContextMenuEvent>
#include <QLabel>
#include <QMenu>
#include <QTest>
#include <QWebEngineView>
#include <QWindow>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <memory>
#include <optional>
#include <thread>

namespace fs = std::filesystem;

namespace {

// Compared as a whole text, so a change to the program's wording has to be made here too.
const std::string kNoPresentation = "열려있는 파워포인트 문서가 없습니다.";

// Reads raw bytes, so movies compare exactly. A file that cannot be opened gives an empty string,
// not a test failure.
std::string ReadAll(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// Each channel may differ by up to 24, which leaves room for JPEG encoding and scaling. Against
// teal (0, 128, 128), (10, 110, 150) passes with differences of 10, 18 and 22, while (0, 128, 153)
// fails with 25.
bool Near(QRgb a, QRgb b)
{
    return std::abs(qRed(a) - qRed(b)) <= 24 && std::abs(qGreen(a) - qGreen(b)) <= 24 &&
           std::abs(qBlue(a) - qBlue(b)) <= 24;
}

// A test calls Serve, then Open or a command on Main(), and reads the result from the recorders:
// the server's log, the paths and requests of the desktop, the texts of the message boxes and the
// dialogs shown. The window works on the fixture's own settings object, so tests read what a
// command stored there and change a setting by assigning to it.
class MainWindowTest : public testing::Test {
protected:
    // A presentation of `slides` slides whose exported images are all teal.
    void Serve(int slides, float width = 720.0f, float height = 540.0f, RecordingScript script = {})
    {
        server.reset();
        // The caller's script keeps its faults, such as createFault or failCall; count, size and
        // colour are overwritten here whatever it held.
        script.slideCount = slides;
        script.slideWidth = width;
        script.slideHeight = height;
        // One known colour lets the tests look for it later, as teal in the window's grab and as
        // 008080 in the page played by the browser.
        script.exportColour = [](int32_t) { return std::array<uint8_t, 3>{0, 128, 128}; };
        server.emplace(std::move(script));
    }

    // The window is made at the first call, not with the fixture, because its construction already
    // writes and removes files in ImageTemp. A test can therefore change the settings or put files
    // there first.
    CMainDlg& Main()
    {
        if (!main)
            main = std::make_unique<CMainDlg>(settings);
        return *main;
    }

    // The answer must be set before the command runs, as the recording desktop replies to the file
    // dialog from it. A test that expects a presentation to open calls Serve first.
    void Open(const std::string& name)
    {
        desktop.openAnswer = QString::fromStdString(work.presentation(name));
        Main().OnOpenPresentation();
    }

    // Opening a presentation adds one application and each build adds another, so open plus one
    // build gives 2 and a copied movie leaves the count alone. Serve starts a new log, and with it
    // a count from zero. A server must exist, since the optional is dereferenced unchecked.
    int ApplicationsCreated() const
    {
        return int(std::count(server->log().begin(), server->log().end(), "create Application"));
    }

    // The id must belong to a label, because the cast result is used without a check. 1041 shows
    // the presentation's name, 1022 its slide count and 1042 its size.
    QString Text(int id) { return qobject_cast<QLabel*>(GetDlgItem(Main(), id))->text(); }
    // Gives null when the control is not a button. Among the ids, 1000 opens a presentation, 1005
    // shows the help and 1047 leaves the program.
    QAbstractButton* Button(int id) { return qobject_cast<QAbstractButton*>(GetDlgItem(Main(), id)); }

    TestWorkFolder work;
    // Initialised from the folder above, so the declaration order of these two matters.
    AppSettings settings = work.settings();
    RecordingDesktop desktop;
    RecordingMessageBoxes boxes;
    ModalWatch modals;
    std::optional<RecordingServer> server;
    // Declared last and so destroyed first: the window's destructor still finds the settings, the
    // work folder and the recorders alive when it deletes its working files.
    std::unique_ptr<CMainDlg> main;
};

TEST_F(MainWindowTest, StartsWithTheStillPictureAndTheBanner)
{
    // Construction alone has to do all that is checked below; the window is not shown.
    Main();
    EXPECT_TRUE(boxes.texts.empty());
    const SwfCheck still = checkSwf(work.file("/ImageTemp/DefaultEffect.swf"));
    EXPECT_TRUE(still.valid) << still.message;
    EXPECT_EQ(Main().GetFlash().GetMovie(), QString::fromStdString(work.file("/Effect Sound/banner.swf")));
    // The control with this id is the player's own view, not a frame around it. The cast gives
    // both sides of the comparison the same pointer type.
    EXPECT_EQ(GetDlgItem(Main(), 1051), static_cast<QWidget*>(Main().GetFlash().GetView()));
    EXPECT_EQ(Main().windowTitle(), "Slidora lite");
    EXPECT_EQ(Main().GetSlideCount(), 0);
    EXPECT_FALSE(Main().GetMainImage());
    EXPECT_FALSE(Main().GetScreenImage());
    for (int id : {1041, 1022, 1042})
        EXPECT_EQ(Text(id), "") << id;
}

TEST(MainWindow, MissingSamplePictureIsToldOnceAndTheWindowStillStarts)
{
    // False leaves the sample pictures out. The fixture cannot be used here, because its folder
    // has them.
    TestWorkFolder work(false);
    AppSettings settings = work.settings();
    RecordingMessageBoxes boxes;
    CMainDlg main(settings);
    ASSERT_EQ(boxes.texts.size(), 1u);
    EXPECT_NE(boxes.texts[0].find("/ImageTemp/a.jpg"), std::string::npos) << boxes.texts[0];
    // The still movie is made from the sample picture, so without the picture it is not written,
    // while the banner is still loaded.
    EXPECT_FALSE(work.exists("/ImageTemp/DefaultEffect.swf"));
    EXPECT_EQ(main.GetFlash().GetMovie(), QString::fromStdString(work.file("/Effect Sound/banner.swf")));
}

TEST_F(MainWindowTest, EveryButtonHasItsImagesAndTheFlatLook)
{
    // Each row holds a control id, its normal bitmap and its hot bitmap. The order of the numbers
    // is no guide: 1000 has 135 and 136, but 1003 has 141 as the normal picture and 140 as the hot
    // one.
    const int images[][3] = {{1000, 135, 136}, {1001, 147, 148}, {1002, 137, 138},
                             {1003, 141, 140}, {1005, 143, 144}, {1047, 146, 145}};
    for (const auto& b : images) {
        // A plain push button would make this cast null, so the control's class is checked along
        // with its pictures.
        auto* button = qobject_cast<ImageButton*>(Button(b[0]));
        ASSERT_TRUE(button) << b[0];
        // Compared as QImage, because QPixmap has no equality of its own.
        EXPECT_EQ(button->Image().toImage(), QPixmap(ResourcePath("bitmaps", b[1])).toImage()) << b[0];
        EXPECT_EQ(button->HotImage().toImage(), QPixmap(ResourcePath("bitmaps", b[2])).toImage()) << b[0];
        EXPECT_EQ(button->Image().size(), QSize(63, 21));
    }
}

TEST_F(MainWindowTest, PreviewAndConvertWithoutAPresentationRefuse)
{
    // Real clicks on a shown window test the wiring of the buttons as well as the commands. No
    // server is set up, since both commands must refuse before they need one.
    Main().show();
    QTest::mouseClick(Button(1002), Qt::LeftButton);
    QTest::mouseClick(Button(1003), Qt::LeftButton);
    EXPECT_EQ(boxes.texts, std::vector<std::string>({kNoPresentation, kNoPresentation}));
    EXPECT_TRUE(desktop.requests.empty()) << "convert asked for a file";
    EXPECT_TRUE(modals.shown.isEmpty());
}

TEST_F(MainWindowTest, OpeningShowsNameCountSizeAndTheFirstSlide)
{
    // Fractional sizes show that the program cuts off and does not round: 719.5 x 539.75 has to
    // become 719 x 539, where rounding would give 720 x 540.
    Serve(12, 719.5f, 539.75f);
    Main().show();
    desktop.openAnswer = QString::fromStdString(work.presentation("q3.review.ppt"));
    QTest::mouseClick(Button(1000), Qt::LeftButton);

    ASSERT_TRUE(boxes.texts.empty()) << boxes.texts[0];
    // The name ends at the first dot, so q3.review.ppt shows as q3 and not as q3.review.
    EXPECT_EQ(Text(1041), "q3");
    EXPECT_EQ(Text(1022), QString::fromUtf8("총 12 장"));
    EXPECT_EQ(Text(1042), "719 X 539");
    EXPECT_EQ(settings.m_strPptPath, desktop.openAnswer->toStdString());
    EXPECT_EQ(settings.m_nMovieWidth, 719);
    EXPECT_EQ(settings.m_nMovieHeight, 539);
    // The ratios come from the whole numbers, not from the slide's own size: 719 / 539 is about
    // 1.33395, while 719.5 / 539.75 would be about 1.33302.
    EXPECT_DOUBLE_EQ(settings.m_dAspectWH, 719.0 / 539.0);
    EXPECT_DOUBLE_EQ(settings.m_dAspectHW, 539.0 / 719.0);
    EXPECT_EQ(Main().GetSlideCount(), 12);
    EXPECT_EQ(settings.m_nMaxSlideCount, 12);
    ASSERT_TRUE(Main().GetMainImage() && Main().GetScreenImage());
    // Both pictures have fixed sizes that do not follow the deck's 4:3 shape. 392 x 253 is exactly
    // the area checked in the grab below, as 409 - 17 = 392 and 325 - 72 = 253.
    EXPECT_EQ(Main().GetMainImage()->GetWidth(), 392);
    EXPECT_EQ(Main().GetMainImage()->GetHeight(), 253);
    EXPECT_EQ(Main().GetScreenImage()->GetWidth(), 162);
    EXPECT_EQ(Main().GetScreenImage()->GetHeight(), 112);

    // The dialog offers every presentation kind, all of them first.
    ASSERT_EQ(desktop.requests.size(), 1u);
    const FileDialogRequest& request = desktop.requests[0];
    EXPECT_TRUE(request.filter.startsWith(QString::fromUtf8("모든 프레젠테이션 파일(")));
    const QString filters = NameFiltersOf(request.filter).join(' ');
    for (const char* pattern : {"*.ppt", "*.pptx", "*.odp", "*.fodp"})
        EXPECT_TRUE(filters.contains(pattern)) << pattern;
    // The help page names every kind the dialog opens.
    QFile help(QString::fromStdString(dataDirectory()) + "/help/index.html");
    ASSERT_TRUE(help.open(QIODevice::ReadOnly));
    const QString page = QString::fromUtf8(help.readAll());
    // The filter alternates descriptions and patterns between '|' signs, so section 1, counted
    // from 0, holds the patterns of the first entry. They are split at ';' and lose their star, so
    // "*.ppt" is looked up in the help page as ".ppt".
    const QString firstEntry = request.filter.section('|', 1, 1);
    for (const QString& pattern : firstEntry.split(';'))
        EXPECT_TRUE(page.contains(QString(pattern).remove('*'))) << pattern.toStdString();
    EXPECT_EQ(request.defaultExtension, "ppt");
    EXPECT_TRUE(request.fileMustExist);

    // The slide sits at (17, 72)-(409, 325), just inside the frame's line.
    const QImage shot = Main().grab().toImage();
    const QRgb teal = qRgb(0, 128, 128);
    // The right and bottom edges are exclusive: 17 + 392 - 1 = 408 and 72 + 253 - 1 = 324 are the
    // last pixels of the slide.
    for (const QPoint p : {QPoint(17, 72), QPoint(408, 324), QPoint(213, 198)})
        EXPECT_TRUE(Near(shot.pixel(p), teal)) << p.x() << "," << p.y();
    // One pixel further out on each side lies the frame's line. It is drawn by the window and not
    // taken from a slide picture, so its black is compared exactly.
    for (const QPoint p : {QPoint(16, 198), QPoint(409, 198), QPoint(213, 71), QPoint(213, 325)})
        EXPECT_EQ(shot.pixel(p), qRgb(0, 0, 0)) << p.x() << "," << p.y();
}

TEST_F(MainWindowTest, CancelledOpenChangesNothing)
{
    // A working server is there, so the empty log below proves that a cancelled dialog never
    // reached it.
    Serve(3);
    // An answer without a value is how the recording desktop plays a cancelled dialog.
    desktop.openAnswer.reset();
    Main().OnOpenPresentation();
    EXPECT_TRUE(server->log().empty());
    EXPECT_EQ(settings.m_strPptPath, "");
    EXPECT_EQ(Text(1041), "");
    EXPECT_TRUE(boxes.texts.empty());
}

// A presentation that fails part-way leaves everything as the last good one
// left it, and the probe's message says why.
TEST_F(MainWindowTest, FailedOpenKeepsThePreviousPresentation)
{
    struct Case {
        const char* what;
        RecordingScript script;
        std::string message;
    };
    RecordingScript noApplication;
    noApplication.createFault = AutoFault::serverUnavailable;
    RecordingScript secondThumbnailFails;
    // Opening exports slide 1 twice, once for each thumbnail. Failing the second time leaves the
    // first new thumbnail already made, which is the state in which a half-finished opening could
    // show.
    secondThumbnailFails.failCall = "Slide#1 2025";
    secondThumbnailFails.failOccurrence = 2;
    const Case cases[] = {
        {"no application", noApplication,
         "프레젠테이션 프로그램(LibreOffice Impress)을 시작할 수 없습니다. 설치되어 있는지 확인하세요."},
        {"second thumbnail", secondThumbnailFails, "1번 슬라이드를 그림으로 내보내지 못했습니다."},
    };
    Serve(12, 719.5f, 539.75f);
    Open("q3.review.ppt");
    ASSERT_TRUE(boxes.texts.empty());
    // A copy, so that it keeps the old values while the window goes on working with the fixture's
    // settings.
    const AppSettings before = settings;
    // These pointers are only compared, never followed: the window must still hold the same image
    // objects, not new ones that look alike.
    const CImage* mainImage = Main().GetMainImage();
    const CImage* screenImage = Main().GetScreenImage();

    for (const Case& c : cases) {
        boxes.texts.clear();
        // Count, width and height all differ from the first deck's, 5 against 12 and 960 x 540
        // against 719 x 539, so any value taken over from the failed opening shows up below.
        Serve(5, 960.0f, 540.0f, c.script);
        Open("broken.pptx");
        EXPECT_EQ(boxes.texts, std::vector<std::string>({c.message})) << c.what;
        EXPECT_EQ(Text(1041), "q3") << c.what;
        EXPECT_EQ(Text(1022), QString::fromUtf8("총 12 장")) << c.what;
        EXPECT_EQ(Text(1042), "719 X 539") << c.what;
        EXPECT_EQ(settings.m_strPptPath, before.m_strPptPath) << c.what;
        EXPECT_EQ(settings.m_nMovieWidth, 719) << c.what;
        EXPECT_EQ(settings.m_nMovieHeight, 539) << c.what;
        EXPECT_EQ(settings.m_dAspectWH, before.m_dAspectWH) << c.what;
        EXPECT_EQ(settings.m_nMaxSlideCount, 12) << c.what;
        EXPECT_EQ(Main().GetSlideCount(), 12) << c.what;
        EXPECT_EQ(Main().GetMainImage(), mainImage) << c.what;
        EXPECT_EQ(Main().GetScreenImage(), screenImage) << c.what;
    }
}

TEST_F(MainWindowTest, PreviewTwiceBuildsOnce)
{
    Serve(3, 320, 240);
    Open("talk.odp");
    QStringList movies;
    // The conversion dialog gets false, so that it is left alone while its build runs; for the
    // preview, true lets the watch end it.
    modals.onShown = [&](QDialog& dialog) {
        if (auto* preview = qobject_cast<CPreviewDlg*>(&dialog))
            movies << preview->GetFlash().GetMovie();
        return !qobject_cast<CConvertDlg*>(&dialog);
    };
    Main().OnPreview();
    Main().OnPreview();
    EXPECT_TRUE(boxes.texts.empty()) << boxes.texts[0];
    EXPECT_EQ(ApplicationsCreated(), 2) << "the probe and one build";
    // A conversion dialog appears before the first preview only; the second goes straight to the
    // movie in the working folder.
    EXPECT_EQ(modals.shown, QStringList({"CConvertDlg", "CPreviewDlg", "CPreviewDlg"}));
    const QString working = QString::fromStdString(work.file("/ImageTemp/PreviewTemp.swf"));
    EXPECT_EQ(movies, QStringList({working, working}));
    const SwfCheck movie = checkSwf(working.toStdString());
    EXPECT_TRUE(movie.valid) << movie.message;
    EXPECT_FALSE(settings.IsRebuildNeeded());
}

TEST_F(MainWindowTest, ConvertReusesAnUnchangedPreviewAndBuildsAfterAChange)
{
    Serve(3, 320, 240);
    Open("talk.odp");
    Main().OnPreview();
    // The base for the counts below: one application for the opening and one for the preview's
    // build.
    ASSERT_EQ(ApplicationsCreated(), 2);
    const std::string working = work.file("/ImageTemp/PreviewTemp.swf");
    const std::string previewed = ReadAll(working);

    // Converting does not create the folder it writes to; the next test relies on that with its
    // /gone path.
    fs::create_directories(work.file("/out"));
    desktop.saveAnswer = QString::fromStdString(work.file("/out/show.swf"));
    modals.shown.clear();
    Main().OnConvert();
    EXPECT_EQ(ApplicationsCreated(), 2) << "an unchanged build is copied";
    EXPECT_TRUE(modals.shown.isEmpty());
    EXPECT_EQ(ReadAll(work.file("/out/show.swf")), previewed);
    // The page opened is the self-contained page, and it plays from the file.
    ASSERT_EQ(desktop.opened, QStringList({QString::fromStdString(work.file("/out/show.htm"))}));
    EXPECT_NE(ReadAll(work.file("/out/show.htm")).find("class=\"slidora-movie\""), std::string::npos);
    // Playing the page in a browser goes further than finding the movie's markup: pixel (10, 10)
    // has to turn into 008080, the teal that Serve gives the exported slides.
    const RuffleRun played =
        runFilePage("chromium", desktop.opened[0].toStdString(), 320, 240, {"--until-pixel", "10,10,008080,10000"});
    ASSERT_TRUE(played.ok) << played.log;
    ASSERT_EQ(played.pixels.size(), 1u);
    EXPECT_TRUE(played.pixels[0].reached) << played.pixels[0].rgb;
    const FileDialogRequest& request = desktop.requests.back();
    EXPECT_EQ(request.title, QString::fromUtf8("변환하기"));
    EXPECT_EQ(request.defaultExtension, "swf");
    EXPECT_EQ(request.filter, "SWF Files(*.swf)|*.swf|All Files(*.*)|*.*||");
    // The program asks itself, about the page and the player folder too.
    EXPECT_FALSE(request.promptOverwrite);

    // Changing a setting that shapes the movie is enough to make the earlier build stale; nothing
    // has to be told about it.
    settings.m_nEffect = effectOverlap;
    desktop.saveAnswer = QString::fromStdString(work.file("/out/fade.swf"));
    std::string outputPath;
    // The path is read while the dialog is up, as the dialog belongs to the command and is out of
    // reach once OnConvert returns.
    modals.onShown = [&](QDialog& dialog) {
        if (auto* convert = qobject_cast<CConvertDlg*>(&dialog))
            outputPath = convert->GetOutputPath();
        return !qobject_cast<CConvertDlg*>(&dialog);
    };
    Main().OnConvert();
    // The opening, the preview's build and now a second build.
    EXPECT_EQ(ApplicationsCreated(), 3);
    EXPECT_EQ(modals.shown, QStringList({"CConvertDlg"}));
    EXPECT_EQ(outputPath, work.file("/out/fade.swf"));
    const std::string faded = ReadAll(work.file("/out/fade.swf"));
    // A conversion that builds also leaves its movie as the working copy, which is why the rebuild
    // flag is clear at the end and a later preview can reuse it.
    EXPECT_EQ(ReadAll(working), faded);
    EXPECT_NE(faded, previewed);
    EXPECT_EQ(desktop.opened.size(), 2);
    EXPECT_EQ(desktop.opened.back(), QString::fromStdString(work.file("/out/fade.htm")));
    EXPECT_TRUE(boxes.texts.empty()) << boxes.texts[0];
    EXPECT_FALSE(settings.IsRebuildNeeded());
}

TEST_F(MainWindowTest, FailedBuildCopyOrPageIsToldAndOpensNothing)
{
    // Opening exports slide 1 only, so a fault on slide 2 lets Open succeed and strikes in the
    // build.
    RecordingScript secondSlideFails;
    secondSlideFails.failCall = "Slide#2 2025";
    Serve(3, 320, 240, secondSlideFails);
    Open("talk.odp");
    fs::create_directories(work.file("/out"));

    // The build fails: its message, no movie, no page, no snapshot.
    desktop.saveAnswer = QString::fromStdString(work.file("/out/show.swf"));
    Main().OnConvert();
    EXPECT_EQ(boxes.texts, std::vector<std::string>({"2번 슬라이드를 그림으로 내보내지 못했습니다."}));
    EXPECT_FALSE(work.exists("/out/show.swf"));
    EXPECT_FALSE(work.exists("/out/show.htm"));
    EXPECT_TRUE(desktop.opened.isEmpty());
    // A failed build must not count as done, or the next command would copy a movie that was never
    // finished.
    EXPECT_TRUE(settings.IsRebuildNeeded());

    // A good build, then a copy into a folder that does not exist.
    Serve(3, 320, 240);
    // The presentation is not opened again: its path is still in the settings, and the preview
    // builds from it with the new server.
    Main().OnPreview();
    ASSERT_FALSE(settings.IsRebuildNeeded());
    boxes.texts.clear();
    desktop.saveAnswer = QString::fromStdString(work.file("/gone/show.swf"));
    Main().OnConvert();
    ASSERT_EQ(boxes.texts.size(), 1u);
    // The movie was already built, so the one message is about the copy and names the target that
    // could not be written.
    EXPECT_NE(boxes.texts[0].find(work.file("/gone/show.swf")), std::string::npos) << boxes.texts[0];
    EXPECT_FALSE(work.exists("/gone/show.htm"));
    EXPECT_TRUE(desktop.opened.isEmpty());

    // The page cannot be written: the movie is not put in place either.
    fs::create_directories(work.file("/out/show.htm"));
    boxes.texts.clear();
    desktop.saveAnswer = QString::fromStdString(work.file("/out/show.swf"));
    Main().OnConvert();
    // A folder standing at the page's path makes the page impossible to write, even for root. The
    // movie was ready to be copied, so its absence shows that movie and page are put in place
    // together or not at all.
    EXPECT_FALSE(work.exists("/out/show.swf"));
    ASSERT_EQ(boxes.texts.size(), 1u);
    EXPECT_NE(boxes.texts[0].find(work.file("/out/show.htm")), std::string::npos) << boxes.texts[0];
    EXPECT_TRUE(desktop.opened.isEmpty());
}

// Converting over the presentation or onto a FIFO is refused before any
// build or copy, with the reason; both stay as they were.
TEST_F(MainWindowTest, ConvertRefusesThePresentationAndAFifo)
{
    Serve(2, 320, 240);
    Open("talk.odp");
    const std::string deck = work.file("/decks/talk.odp");
    const std::string deckBytes = ReadAll(deck);
    fs::create_directories(work.file("/out"));
    // Opening a FIFO for writing waits for a reader, and there is none, so a program that tried to
    // write here would hang instead of failing.
    ASSERT_EQ(mkfifo(work.file("/out/pipe.swf").c_str(), 0600), 0);
    // The pass without a build has to come first, because the preview in the second pass leaves a
    // working copy behind.
    for (const bool built : {false, true}) {
        if (built) {
            Main().OnPreview();
            ASSERT_FALSE(settings.IsRebuildNeeded());
        }
        SCOPED_TRACE(built ? "the working copy" : "a build");
        const int applications = ApplicationsCreated();
        for (const std::string& target : {deck, work.file("/out/pipe.swf")}) {
            boxes.texts.clear();
            modals.shown.clear();
            desktop.saveAnswer = QString::fromStdString(target);
            Main().OnConvert();
            ASSERT_EQ(boxes.texts.size(), 1u) << target;
            // Both targets exist, yet the user is not asked about replacing them: the refusal
            // comes before that question.
            EXPECT_TRUE(boxes.questions.empty()) << target;
            EXPECT_NE(boxes.texts[0].find(target), std::string::npos) << boxes.texts[0];
            // Each target has its own reason, being the input file or not being a regular file, so
            // one general message would not pass.
            EXPECT_NE(boxes.texts[0].find(target == deck ? "입력 파일과 같습니다" : "일반 파일이 아닌 것"),
                      std::string::npos)
                << boxes.texts[0];
            EXPECT_TRUE(modals.shown.isEmpty()) << "no conversion started";
            EXPECT_EQ(ApplicationsCreated(), applications);
        }
        EXPECT_EQ(ReadAll(deck), deckBytes);
        EXPECT_TRUE(fs::is_fifo(work.file("/out/pipe.swf")));
        EXPECT_FALSE(work.exists("/decks/talk.htm"));
        EXPECT_FALSE(work.exists("/out/pipe.htm"));
        EXPECT_TRUE(desktop.opened.isEmpty());
    }
}

// A program killed outright (SIGKILL) while it had slide images, thumbnails
// and a preview movie in ImageTemp: its next start removes them, as its
// record names them, and leaves what is not its own there.
const char* const kKilledWork = "SLIDORA_TEST_KILLED_PROGRAM_WORK";

TEST_F(MainWindowTest, RoleOfAProgramKilledOutright)
{
    // In an ordinary run the variable is not set and this test is skipped; the next test sets it
    // for the process it starts.
    const char* folder = std::getenv(kKilledWork);
    if (!folder)
        GTEST_SKIP()
            << "the killed program of AKilledProgramsWorkingFilesGoAtItsNextStart, in a process of its own";
    // This comes before the first use of Main(), so the window works in the other process's folder
    // and leaves its files where that process looks for them.
    settings = makeDefaultSettings(folder);
    Serve(3, 160, 120);
    Open("talk.odp");
    Main().OnPreview();
    ASSERT_TRUE(boxes.texts.empty()) << boxes.texts[0];
    // Written last, so its presence tells the waiting process that the slide images, thumbnails
    // and preview movie are there.
    std::ofstream(std::string(folder) + "/ready") << "ready";
    // The process waits here for SIGKILL, which runs no destructors, so the clean-up of a normal
    // exit does not happen. The loop is needed because pause returns after a handled signal.
    for (;;)
        pause();
}

TEST_F(MainWindowTest, AKilledProgramsWorkingFilesGoAtItsNextStart)
{
    // The process started below inherits this cache folder, and the window made later in this test
    // uses it too, so both runs of the program share one cache and the user's own is left alone.
    TempDir cache;
    const char* const previous = std::getenv("XDG_CACHE_HOME");
    // Copied at once, because setenv may invalidate the pointer that getenv gave.
    const std::string previousCache = previous ? previous : "";
    setenv("XDG_CACHE_HOME", cache.path().c_str(), 1);
    // A failed ASSERT returns from the test early; the destructor puts the variable back on that
    // path too. An unset variable and an empty one are kept apart by the flag.
    struct RestoreCache {
        bool had;
        std::string value;
        ~RestoreCache()
        {
            had ? (void)setenv("XDG_CACHE_HOME", value.c_str(), 1) : (void)unsetenv("XDG_CACHE_HOME");
        }
    } restore{previous != nullptr, previousCache};
    std::ofstream(work.file("/ImageTemp/notes.txt")) << "the user's own";
    std::ofstream(work.file("/ImageTemp/Slide31.jpg")) << "not one of ours";

    std::error_code ec;
    const std::string self = fs::read_symlink("/proc/self/exe", ec).string();
    ASSERT_FALSE(ec);
    // The test program starts itself again with just the role test selected, passing the work
    // folder in the variable.
    BackgroundProcess killed({"env", std::string(kKilledWork) + "=" + work.path(), self,
                              "--gtest_filter=MainWindowTest.RoleOfAProgramKilledOutright"});
    bool ready = false;
    // Waits up to 120000 ms in steps of 50, at most 2400 looks at the folder.
    for (int waited = 0; waited < 120000 && !ready; waited += 50) {
        ready = work.exists("/ready");
        if (!ready)
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    // Killed before the ready flag is checked, so that a process that never got ready is not left
    // running and its output can be shown in the failure.
    ASSERT_EQ(kill(killed.pid(), SIGKILL), 0);
    ASSERT_TRUE(killed.wait(30000));
    ASSERT_TRUE(ready) << killed.out() << killed.err();
    const std::vector<std::string> made = {"Slide1.jpg",    "Slide2.jpg",      "Slide3.jpg",
                                           "MainSlide.jpg", "ScreenSlide.jpg", "PreviewTemp.swf"};
    // The files must have outlived the kill; otherwise finding them gone later would prove nothing
    // about the next start.
    for (const std::string& name : made)
        ASSERT_TRUE(work.exists("/ImageTemp/" + name)) << name;

    // Making the window is the next start, and the clean-up is part of its construction.
    Main();
    for (const std::string& name : made)
        EXPECT_FALSE(work.exists("/ImageTemp/" + name)) << name;
    EXPECT_TRUE(work.exists("/ImageTemp/DefaultEffect.swf")) << "made anew by this start";
    EXPECT_EQ(ReadAll(work.file("/ImageTemp/notes.txt")), "the user's own");
    // The name fits the pattern of the slide images, but the killed run had three slides. A
    // clean-up that went by pattern instead of by record would take this file.
    EXPECT_EQ(ReadAll(work.file("/ImageTemp/Slide31.jpg")), "not one of ours");
    for (const char* name : {"a.jpg", "b.jpg"})
        EXPECT_TRUE(fs::is_regular_file(work.file(std::string("/ImageTemp/") + name))) << name;
}

// The plug-in page when the settings choose it, byte for byte; in a
// read-only folder, after a build and after a copy, the older movie and page
// stay as they were and the message says why.
TEST_F(MainWindowTest, PluginPageChoiceAndReadOnlyFolder)
{
    Serve(2, 320, 240);
    Open("talk.odp");
    fs::create_directories(work.file("/out"));
    settings.m_pagePlayer = PagePlayer::plugin;
    desktop.saveAnswer = QString::fromStdString(work.file("/out/show.swf"));
    Main().OnConvert();
    ASSERT_TRUE(boxes.texts.empty()) << boxes.texts[0];
    // The expected text comes from the page writer itself, given the movie's bare file name and
    // the deck's 320 x 240.
    EXPECT_EQ(ReadAll(work.file("/out/show.htm")),
              *htmlPageText(work.file("/out/show.htm"), "show.swf", 320, 240, PagePlayer::plugin));
    EXPECT_EQ(desktop.opened, QStringList({QString::fromStdString(work.file("/out/show.htm"))}));

    // A read-only mount also stops root, whom folder permissions would not stop. Where mounting is
    // not possible the rest of the test is skipped.
    TmpfsMount disk(work.file("/ro"), 1 << 20);
    SKIP_UNLESS_MOUNTED(disk);
    // The old files have to be written before the mount turns read-only.
    ShowFolder::writeFile(work.file("/ro/show.swf"), {'o', 'l', 'd'});
    ShowFolder::writeFile(work.file("/ro/show.htm"), {'p', 'a', 'g', 'e'});
    ASSERT_TRUE(disk.makeReadOnly());
    settings.m_pagePlayer = PagePlayer::inlined;
    desktop.saveAnswer = QString::fromStdString(work.file("/ro/show.swf"));
    // The first pass copies the movie built above; the second changes the effect first, so a new
    // build comes before the write that fails.
    for (bool rebuild : {false, true}) {
        if (rebuild)
            settings.m_nEffect = effectOverlap;
        boxes.texts.clear();
        desktop.opened.clear();
        Main().OnConvert();
        EXPECT_EQ(ReadAll(work.file("/ro/show.swf")), "old") << rebuild;
        EXPECT_EQ(ReadAll(work.file("/ro/show.htm")), "page") << rebuild;
        ASSERT_EQ(boxes.texts.size(), 1u) << rebuild;
        EXPECT_NE(boxes.texts[0].find("폴더에 쓸 수 없습니다"), std::string::npos) << boxes.texts[0];
        EXPECT_TRUE(desktop.opened.isEmpty());
    }
}

// Every file below `folder` with its bytes.
std::map<std::string, std::string> FolderBytes(const std::string& folder)
{
    // Folders get an entry too, so comparing two of these maps finds added, removed and changed
    // files and also a new empty folder.
    std::map<std::string, std::string> bytes;
    for (const auto& entry : fs::recursive_directory_iterator(folder))
        bytes[entry.path().string()] = entry.is_directory() ? "(folder)" : ReadAll(entry.path().string());
    return bytes;
}

// A folder holding a page and a player folder of an earlier, unrelated show:
// converting or saving there asks once, naming what would be replaced; No
// leaves every byte, Yes replaces them.
TEST_F(MainWindowTest, ReplacingAsksOnceNamingEveryFileAndNoLeavesThemAsTheyWere)
{
    Serve(2, 320, 240);
    Open("talk.odp");
    const std::string out = work.file("/out");
    fs::create_directories(out + "/ruffle");
    ShowFolder::writeFile(out + "/show.htm", {'n', 'o', 't', 'e', 's'});
    ShowFolder::writeFile(out + "/ruffle/ruffle.js", {'o', 'l', 'd'});
    struct Case {
        const char* what;
        PagePlayer player;
        std::vector<const char*> named;
        std::vector<const char*> notNamed;
    };
    // No show.swf exists yet, so no question may name it. The player folder is at stake only for
    // the page that needs it beside the movie, although it exists in both cases.
    const Case cases[] = {
        {"self-contained page", PagePlayer::inlined, {"show.htm"}, {"show.swf", "ruffle/"}},
        {"page for a web server", PagePlayer::ruffle, {"show.htm", "ruffle/"}, {"show.swf"}},
    };
    desktop.saveAnswer = QString::fromStdString(out + "/show.swf");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        settings.m_pagePlayer = c.player;
        const auto before = FolderBytes(out);
        const int applications = ApplicationsCreated();
        boxes.answer = false;
        boxes.questions.clear();
        Main().OnConvert();
        // Saving from the preview has to follow the same rule, so OnSave is called on a dialog
        // that is never shown. Together with the conversion this makes the two questions expected
        // below.
        CPreviewDlg(settings, &Main()).OnSave();
        ASSERT_EQ(boxes.questions.size(), 2u);
        for (const std::string& question : boxes.questions) {
            for (const char* name : c.named)
                EXPECT_NE(question.find(name), std::string::npos) << name << " in " << question;
            for (const char* name : c.notNamed)
                EXPECT_EQ(question.find(name), std::string::npos) << name << " in " << question;
        }
        EXPECT_EQ(FolderBytes(out), before);
        // The question comes before the build: after a No, no application has been started.
        EXPECT_EQ(ApplicationsCreated(), applications);
        EXPECT_TRUE(desktop.opened.isEmpty());
        EXPECT_TRUE(boxes.texts.empty()) << boxes.texts[0];
    }

    // Yes: the movie, its page and the player are the new ones.
    boxes.answer = true;
    boxes.questions.clear();
    // The settings still hold the last case's player, so this writes the page for a web server and
    // its player folder. One question covers both.
    Main().OnConvert();
    ASSERT_EQ(boxes.questions.size(), 1u);
    EXPECT_GT(ReadAll(out + "/show.swf").size(), 100u);
    // Read before the expected page is made, because the page's text depends on the movie's size.
    const std::string movie = ReadAll(out + "/show.swf");
    BrowserPageShow page = browserPageShowOf(settings, "talk", "");
    page.words = pageWordsIn(Language::korean);
    EXPECT_EQ(ReadAll(out + "/show.htm"), rufflePageText("show.swf", movie.size(), page));
    EXPECT_NE(ReadAll(out + "/ruffle/ruffle.js"), "old");

    // A folder holding none of them asks nothing.
    fs::create_directories(work.file("/fresh"));
    boxes.questions.clear();
    desktop.saveAnswer = QString::fromStdString(work.file("/fresh/show.swf"));
    Main().OnConvert();
    EXPECT_TRUE(boxes.questions.empty());
    EXPECT_TRUE(fs::exists(work.file("/fresh/show.htm")));
}

// What is opened after converting: the self-contained page and the plug-in
// page in the browser; for the page for a web server, which browsers do not
// play from the disk, its folder, with one line saying to publish it. An
// opener that cannot start is told once, with where the files are.
TEST_F(MainWindowTest, EachPageKindIsOpenedTheWayItPlays)
{
    Serve(2, 320, 240);
    Open("talk.odp");
    const std::string out = work.file("/out");
    fs::create_directories(out);
    desktop.saveAnswer = QString::fromStdString(out + "/show.swf");
    struct Case {
        const char* what;
        PagePlayer player;
        bool openFails;
        std::string opened;
        std::vector<std::string> says;  // one text per message box
    };
    const Case cases[] = {
        {"self-contained page", PagePlayer::inlined, false, out + "/show.htm", {}},
        {"plug-in page", PagePlayer::plugin, false, out + "/show.htm", {}},
        {"page for a web server", PagePlayer::ruffle, false, out, {"웹 서버에 올려야 재생됩니다"}},
        {"no browser", PagePlayer::inlined, true, out + "/show.htm", {"웹 브라우저를 시작할 수 없어"}},
        {"no file manager", PagePlayer::ruffle, true, out, {"파일 관리자를 시작할 수 없어", "웹 서버에 올려야"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        settings.m_pagePlayer = c.player;
        desktop.openFails = c.openFails;
        desktop.opened.clear();
        boxes.texts.clear();
        Main().OnConvert();
        // Lets events still waiting in the queue run before the recorders are read.
        QApplication::processEvents();
        // The request is recorded even when the opener is set to fail, so the failing cases also
        // show what the program tried to open.
        EXPECT_EQ(desktop.opened, QStringList({QString::fromStdString(c.opened)}));
        // Equal sizes rule out extra boxes and keep the loop below within both lists. The case
        // without a file manager expects two boxes, first the failure and then the line about
        // publishing.
        ASSERT_EQ(boxes.texts.size(), c.says.size());
        for (size_t i = 0; i < c.says.size(); ++i) {
            EXPECT_NE(boxes.texts[i].find(c.says[i]), std::string::npos) << boxes.texts[i];
            EXPECT_NE(boxes.texts[i].find(out), std::string::npos) << boxes.texts[i];
        }
    }
}

TEST_F(MainWindowTest, ReturnAndEscDoNothing)
{
    Main().show();
    QAbstractButton* exit = Button(1047);
    // The exit button has the focus because a dialog would normally let Return press a button and
    // Escape close the window; either would end the program here.
    exit->setFocus();
    for (const Qt::Key key : {Qt::Key_Return, Qt::Key_Enter, Qt::Key_Escape}) {
        // Sent to the button and to the window itself, as the key could be acted on in either
        // place.
        QTest::keyClick(exit, key);
        QTest::keyClick(&Main(), key);
    }
    EXPECT_TRUE(Main().isVisible());
    // The still movie is deleted on leaving, so its presence shows that no clean-up has run behind
    // a window that is still visible.
    EXPECT_TRUE(work.exists("/ImageTemp/DefaultEffect.swf"));
    // Other keys still reach the buttons: Space presses the focused one.
    QTest::keyClick(exit, Qt::Key_Space);
    EXPECT_FALSE(Main().isVisible());
    EXPECT_FALSE(work.exists("/ImageTemp/DefaultEffect.swf"));
}

// The working files are deleted by the names they were created with, slide
// images up to the largest count of the run.
TEST_F(MainWindowTest, ExitDeletesEveryWorkingFileItMade)
{
    // The larger deck comes first. A program that remembered just the latest count, 5, would leave
    // Slide6.jpg to Slide30.jpg behind.
    Serve(30, 160, 120);
    Open("long.ppt");
    Main().OnPreview();
    Serve(5, 160, 120);
    Open("short.ppt");
    Main().OnPreview();
    ASSERT_TRUE(boxes.texts.empty()) << boxes.texts[0];
    // Written by hand, as the page that makes it is not opened here; leaving must delete it by its
    // name all the same.
    std::ofstream(work.file("/ImageTemp/Effect.swf")) << "the transition page's preview";
    std::ofstream(work.file("/ImageTemp/Slide31.jpg")) << "not one of ours";
    // The second build must not have removed the first deck's images, or the check after leaving
    // would pass without any clean-up.
    for (int i = 1; i <= 30; ++i)
        ASSERT_TRUE(work.exists("/ImageTemp/Slide" + std::to_string(i) + ".jpg")) << i;

    Main().show();
    QTest::mouseClick(Button(1047), Qt::LeftButton);
    EXPECT_FALSE(Main().isVisible());
    for (int i = 1; i <= 30; ++i)
        EXPECT_FALSE(work.exists("/ImageTemp/Slide" + std::to_string(i) + ".jpg")) << i;
    for (const char* name :
         {"MainSlide.jpg", "ScreenSlide.jpg", "Effect.swf", "DefaultEffect.swf", "PreviewTemp.swf"})
        EXPECT_FALSE(work.exists(std::string("/ImageTemp/") + name)) << name;
    // Slide31.jpg is one past the largest count of the run, so it marks where the deletion has to
    // stop.
    for (const char* name : {"a.jpg", "b.jpg", "Slide31.jpg"})
        EXPECT_TRUE(work.exists(std::string("/ImageTemp/") + name)) << name;
}

TEST(MainWindow, EveryWayOfClosingDeletesTheWorkingFiles)
{
    // The second way closes the native window, which exists only once the dialog has been shown.
    // The third does nothing here, as the destructor does the work further down.
    const std::pair<const char*, std::function<void(CMainDlg&)>> ways[] = {
        {"close box", [](CMainDlg& main) { main.close(); }},
        {"window manager", [](CMainDlg& main) { main.windowHandle()->close(); }},
        {"destroyed", [](CMainDlg&) {}},
    };
    for (const auto& [way, close] : ways) {
        TestWorkFolder work;
        AppSettings settings = work.settings();
        // Takes the place of opening a deck: the count tells the window that Slide1.jpg and
        // Slide2.jpg are its own.
        settings.m_nMaxSlideCount = 2;
        auto main = std::make_unique<CMainDlg>(settings);
        main->show();
        // Written after the window is made, so that its closing and not its start has to remove
        // them.
        for (const char* name : {"Slide1.jpg", "Slide2.jpg", "PreviewTemp.swf"})
            std::ofstream(work.file(std::string("/ImageTemp/") + name)) << "x";
        close(*main);
        // The window is destroyed while still open, without a close event. Nothing is left to ask
        // about visibility then, so that check belongs to the other ways.
        if (std::string(way) == "destroyed")
            main.reset();
        else
            EXPECT_FALSE(main->isVisible()) << way;
        for (const char* name : {"Slide1.jpg", "Slide2.jpg", "PreviewTemp.swf", "DefaultEffect.swf"})
            EXPECT_FALSE(work.exists(std::string("/ImageTemp/") + name)) << way << " " << name;
        EXPECT_TRUE(work.exists("/ImageTemp/a.jpg")) << way;
    }
}

TEST_F(MainWindowTest, ContextMenuHoldsTheAboutEntry)
{
    Main().show();
    QMenu* menu = Main().GetSystemMenu();
    ASSERT_TRUE(menu);
    const QList<QAction*> actions = menu->actions();
    ASSERT_EQ(actions.size(), 2);
    EXPECT_TRUE(actions[0]->isSeparator());
    EXPECT_EQ(actions[1]->text(), "&About Slidora...");
    EXPECT_EQ(actions[1]->data().toInt(), 16);

    // The event takes the position in the window first and then the same point on the screen.
    QContextMenuEvent click(QContextMenuEvent::Mouse, QPoint(500, 300), Main().mapToGlobal(QPoint(500, 300)));
    QApplication::sendEvent(&Main(), &click);
    EXPECT_TRUE(menu->isVisible());
    QString aboutTitle;
    // The title is read while the box is up, as the box is gone when the trigger returns.
    modals.onShown = [&](QDialog& dialog) {
        aboutTitle = dialog.windowTitle();
        return true;
    };
    actions[1]->trigger();
    EXPECT_EQ(modals.shown, QStringList({"CAboutDlg"}));
    // The entry names the box it opens.
    EXPECT_EQ(actions[1]->text().remove('&').remove("..."), aboutTitle);
    menu->hide();
}

TEST_F(MainWindowTest, LogoAndHelpGoThroughTheShell)
{
    Main().show();
    // The logo is clicked as a plain widget, so nothing is assumed here about its class.
    QTest::mouseClick(GetDlgItem(Main(), 1044), Qt::LeftButton);
    QTest::mouseClick(Button(1005), Qt::LeftButton);
    ASSERT_EQ(desktop.opened.size(), 2);
    EXPECT_EQ(desktop.opened[0], ProductUrl());
    // Just the end of the path is compared, because the data folder in front of it depends on
    // where the program runs.
    EXPECT_TRUE(desktop.opened[1].endsWith("/help/index.html")) << desktop.opened[1].toStdString();
    EXPECT_TRUE(boxes.texts.empty());
}

}  // namespace
