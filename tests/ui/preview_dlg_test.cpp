// The preview window: the last build at its real size in the player, and the
// save that copies it beside its page without opening anything.
#include "ui/convert_dlg.h"
#include "ui/dialog_builder.h"
#include "ui/preview_dlg.h"

#include "recording_desktop.h"
#include "recording_message_boxes.h"
#include "tests/support/recording_server.h"
#include "tests/ui/event_loop.h"
#include "work_folder.h"

#include <QImage>
#include <QScreen>
#include <QWebEngineView>

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <fstream>
#include <iterator>

namespace fs = std::filesystem;

namespace {

// Reads the bytes unchanged. A file that cannot be opened yields an empty string, so a missing
// output shows up as a failed comparison, not as an error here.
std::string ReadAll(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// Compares channel by channel with a tolerance of 24, since the movie's pictures pass through
// encoding and scaling: red 200 against 224 matches, 200 against 225 does not.
bool Near(QRgb a, QRgb b)
{
    return std::abs(qRed(a) - qRed(b)) <= 24 && std::abs(qGreen(a) - qGreen(b)) <= 24 &&
           std::abs(qBlue(a) - qBlue(b)) <= 24;
}

// Waits in a real event loop, which drives the web engine, until the pixel
// of the window has the colour.
bool Shows(QWidget& window, QPoint at, QRgb colour, int timeoutMs = 20000)
{
    // Grabs the window afresh on every poll, as the player may start drawing long after the window
    // is shown.
    const auto showing = [&] { return Near(window.grab().toImage().pixel(at), colour); };
    return WaitUntil(showing, timeoutMs);
}

TEST(PreviewWindow, PlaysTheLastBuildAtItsRealSize)
{
    TestWorkFolder work;
    RecordingScript script;
    script.slideCount = 2;
    // Every slide gets the same colour, so the pixel check holds whichever slide is on screen when
    // it is taken.
    script.exportColour = [](int32_t) { return std::array<uint8_t, 3>{200, 60, 40}; };
    RecordingServer server(script);
    AppSettings settings = work.settings();
    settings.m_strPptPath = work.presentation("talk.ppt");
    settings.m_nMovieWidth = 320;
    settings.m_nMovieHeight = 240;
    CConvertDlg build(settings);
    // The build has to finish first: it leaves the PreviewTemp.swf that the preview, given the
    // same settings, plays.
    ASSERT_EQ(build.DoModal(), QDialog::Accepted);

    CPreviewDlg preview(settings);
    EXPECT_EQ(preview.windowTitle(), QString::fromUtf8("미리보기"));
    EXPECT_EQ(preview.GetFlash().GetMovie(), QString::fromStdString(work.file("/ImageTemp/PreviewTemp.swf")));
    ASSERT_TRUE(preview.GetFlash().GetView());
    EXPECT_EQ(preview.GetFlash().GetView()->geometry(), QRect(0, 0, 320, 240));
    // The buttons start 5 px under the 240 px movie and are 25 px high, with 5 px below: 240 + 35
    // = 275. The second ends at 240 + 70 = 310, 10 px short of the right edge.
    EXPECT_EQ(GetDlgItem(preview, 1048)->geometry(), QRect(170, 245, 70, 25));
    EXPECT_EQ(GetDlgItem(preview, 1049)->geometry(), QRect(240, 245, 70, 25));
    EXPECT_EQ(preview.size(), QSize(320, 275));
    EXPECT_EQ(preview.pos(), QPoint(100, 100));

    preview.show();
    EXPECT_TRUE(Shows(preview, QPoint(160, 120), qRgb(200, 60, 40)));
}

TEST(PreviewWindow, AMovieLargerThanTheScreenIsShownSmallerAndTheWindowFits)
{
    TestWorkFolder work;
    RecordingScript script;
    script.slideCount = 2;
    script.exportColour = [](int32_t) { return std::array<uint8_t, 3>{40, 60, 200}; };
    RecordingServer server(script);
    AppSettings settings = work.settings();
    settings.m_strPptPath = work.presentation("big.ppt");
    settings.m_nMovieWidth = 1600;
    settings.m_nMovieHeight = 1200;
    CConvertDlg build(settings);
    ASSERT_EQ(build.DoModal(), QDialog::Accepted);

    CPreviewDlg preview(settings);
    ASSERT_TRUE(preview.screen());
    const QRect area = preview.screen()->availableGeometry();
    // The bounds below are worked out for this screen, so another size stops the test here.
    ASSERT_EQ(area.size(), QSize(1280, 1024)) << "the tests' screen";
    preview.show();
    ASSERT_TRUE(WaitUntil([&] { return preview.isVisible(); }));
    // frameGeometry includes the window manager's frame, so the title bar has to fit too, not just
    // the contents.
    EXPECT_TRUE(area.contains(preview.frameGeometry()))
        << preview.frameGeometry().x() << "," << preview.frameGeometry().y() << " "
        << preview.frameGeometry().width() << "x" << preview.frameGeometry().height();
    // The movie keeps its shape, as large as fits.
    const QRect view = preview.GetFlash().GetView()->geometry();
    EXPECT_EQ(view.topLeft(), QPoint(0, 0));
    // 35 px is the button strip. At 4:3 the width is the tighter limit: 1280 px wide gives 960 px
    // high, which lies between both bounds.
    EXPECT_LT(view.height(), 1024 - 35);
    EXPECT_GT(view.height(), 900);
    // The tolerance leaves room for rounding to whole pixels.
    EXPECT_NEAR(double(view.width()) / view.height(), 4.0 / 3.0, 0.01);
    // Both buttons inside the window, under the movie.
    for (int id : {1048, 1049}) {
        EXPECT_TRUE(preview.rect().contains(GetDlgItem(preview, id)->geometry())) << id;
        // bottom() is the movie's last row, so a greater top means no overlap.
        EXPECT_GT(GetDlgItem(preview, id)->geometry().top(), view.bottom()) << id;
    }
    // The whole stage is drawn, scaled down: the arrows and the counter of
    // its bottom-right corner (red by default) are in the view's.
    EXPECT_TRUE(Shows(preview, view.center(), qRgb(40, 60, 200)));
    const auto redInTheCorner = [&] {
        const QImage shot = preview.grab().toImage();
        int n = 0;
        // Counts strongly red pixels in the corner. The slide's own colour (40, 60, 200) fails
        // both conditions, so only what is drawn over it counts.
        for (int y = view.bottom() - 120; y <= view.bottom(); ++y)
            for (int x = view.right() - 200; x <= view.right(); ++x)
                n += qRed(shot.pixel(x, y)) > 180 && qBlue(shot.pixel(x, y)) < 100;
        return n;
    };
    EXPECT_TRUE(WaitUntil([&] { return redInTheCorner() > 50; })) << redInTheCorner();
    // The opposite corner also shows the slide, so the stage is neither cropped nor shifted.
    EXPECT_TRUE(Near(preview.grab().toImage().pixel(view.topLeft() + QPoint(6, 6)), qRgb(40, 60, 200)));
}

// Prepares a finished build without running one. The members outlive the dialog each test creates
// locally, so the recording desktop and boxes stay installed for its whole life.
class PreviewSaveTest : public testing::Test {
protected:
    PreviewSaveTest()
    {
        settings.m_nMovieWidth = 640;
        settings.m_nMovieHeight = 480;
        // Saving only copies bytes, so this text can stand for a movie. Its 18 bytes become 24
        // base64 characters without padding.
        std::ofstream(work.file("/ImageTemp/PreviewTemp.swf")) << "FWS the last build";
        fs::create_directories(work.file("/out"));
    }

    TestWorkFolder work;
    // Initialised from work, which must therefore stay declared before it.
    AppSettings settings = work.settings();
    RecordingDesktop desktop;
    RecordingMessageBoxes boxes;
};

TEST_F(PreviewSaveTest, SaveCopiesTheMovieAndWritesItsPageWithoutOpeningIt)
{
    CPreviewDlg preview(settings);
    preview.show();
    desktop.saveAnswer = QString::fromStdString(work.file("/out/keep.swf"));
    preview.OnSave();
    EXPECT_EQ(ReadAll(work.file("/out/keep.swf")), "FWS the last build");
    // The page the settings choose: the self-contained one by default,
    // carrying the movie; the plug-in page when chosen.
    EXPECT_NE(ReadAll(work.file("/out/keep.htm")).find(">RldTIHRoZSBsYXN0IGJ1aWxk<"),
              std::string::npos);  // base64 of the movie
    // Changed while the dialog is open: the next save must follow the current settings, not those
    // it was created with. The save answer is unchanged, so this save replaces both files.
    settings.m_pagePlayer = PagePlayer::plugin;
    preview.OnSave();
    const std::string page = ReadAll(work.file("/out/keep.htm"));
    EXPECT_NE(page.find("WIDTH= 640 HEIGHT= 480>"), std::string::npos);
    // The movie is named without a folder, so the page finds it beside itself.
    EXPECT_NE(page.find("<EMBED src=keep.swf quality=high WIDTH=640 HEIGHT=480"), std::string::npos);
    EXPECT_TRUE(desktop.opened.isEmpty());
    EXPECT_TRUE(boxes.texts.empty());
    EXPECT_TRUE(preview.isVisible());

    ASSERT_EQ(desktop.requests.size(), 2u);
    EXPECT_EQ(desktop.requests[0].title, QString::fromUtf8("저장하기"));
    EXPECT_EQ(desktop.requests[0].defaultExtension, "swf");
    EXPECT_EQ(desktop.requests[0].filter, "SWF Files(*.swf)|*.swf|All Files(*.*)|*.*||");
    // The program asks itself, about the page too.
    EXPECT_FALSE(desktop.requests[0].promptOverwrite);
}

TEST_F(PreviewSaveTest, CancelledOrFailedSaveWritesNoPage)
{
    CPreviewDlg preview(settings);
    // No answer means the user cancelled, which is no error: no file and no message.
    desktop.saveAnswer.reset();
    preview.OnSave();
    EXPECT_TRUE(fs::is_empty(work.file("/out")));
    EXPECT_TRUE(boxes.texts.empty());

    // The folder /gone does not exist, so the copy fails and the page must not be written either.
    desktop.saveAnswer = QString::fromStdString(work.file("/gone/keep.swf"));
    preview.OnSave();
    ASSERT_EQ(boxes.texts.size(), 1u);
    EXPECT_NE(boxes.texts[0].find(work.file("/gone/keep.swf")), std::string::npos) << boxes.texts[0];
    EXPECT_FALSE(work.exists("/gone/keep.htm"));
    EXPECT_TRUE(desktop.opened.isEmpty());
}

// A save over the presentation (named or through a link), or over what is
// no file, is refused with the reason; nothing is written and the thing in
// the way stays what it was.
TEST_F(PreviewSaveTest, SaveRefusesThePresentationAndWhatIsNoFile)
{
    settings.m_strPptPath = work.presentation("talk.odp");
    const std::string deckBytes = ReadAll(settings.m_strPptPath);
    fs::create_symlink(settings.m_strPptPath, work.file("/out/link.swf"));
    // Opening a pipe for writing blocks until a reader appears, so the save has to look at the
    // file type first or this test would hang.
    ASSERT_EQ(mkfifo(work.file("/out/pipe.swf").c_str(), 0600), 0);
    // Here the movie's own name is free and only its page, paged.htm, is blocked. Both targets
    // must be checked before either is written.
    ASSERT_EQ(mkfifo(work.file("/out/paged.htm").c_str(), 0600), 0);
    fs::create_directories(work.file("/out/folder.swf"));
    struct Case {
        std::string movie;
        std::string says;
    };
    const Case cases[] = {
        {settings.m_strPptPath, "출력 파일이 변환할 입력 파일과 같습니다"},
        {work.file("/out/link.swf"), "출력 파일이 변환할 입력 파일과 같습니다"},
        {work.file("/out/pipe.swf"), "일반 파일이 아닌 것(장치, 파이프 등)이 있어 바꾸지 않습니다"},
        {work.file("/out/paged.swf"), "일반 파일이 아닌 것(장치, 파이프 등)이 있어 바꾸지 않습니다"},
        {work.file("/out/folder.swf"), "같은 이름의 폴더가 있어"},
    };
    // One dialog serves all cases, so a refusal must leave it usable.
    CPreviewDlg preview(settings);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.movie);
        // Texts accumulate, so they are cleared to count one message per case.
        boxes.texts.clear();
        desktop.saveAnswer = QString::fromStdString(c.movie);
        preview.OnSave();
        ASSERT_EQ(boxes.texts.size(), 1u);
        EXPECT_NE(boxes.texts[0].find("무비 파일을 저장하지 못했습니다: " + c.movie), std::string::npos)
            << boxes.texts[0];
        EXPECT_NE(boxes.texts[0].find(c.says), std::string::npos) << boxes.texts[0];
    }
    EXPECT_EQ(ReadAll(settings.m_strPptPath), deckBytes);
    EXPECT_TRUE(fs::is_symlink(work.file("/out/link.swf")));
    // Only the type is checked, as reading a pipe with no writer would block.
    EXPECT_TRUE(fs::is_fifo(work.file("/out/pipe.swf")));
    EXPECT_TRUE(fs::is_fifo(work.file("/out/paged.htm")));
    EXPECT_FALSE(work.exists("/out/paged.swf"));
    EXPECT_TRUE(fs::is_empty(work.file("/out/folder.swf")));
    EXPECT_FALSE(work.exists("/decks/talk.htm"));
    EXPECT_FALSE(work.exists("/out/pipe.htm"));
    EXPECT_FALSE(work.exists("/out/link.htm"));
    EXPECT_TRUE(desktop.opened.isEmpty());
}

TEST_F(PreviewSaveTest, CloseEndsTheWindowWithOk)
{
    CPreviewDlg preview(settings);
    preview.show();
    // Called directly, without a modal loop, so the result is read from the dialog itself.
    preview.OnClose();
    EXPECT_FALSE(preview.isVisible());
    EXPECT_EQ(preview.result(), QDialog::Accepted);
}

}  // namespace
