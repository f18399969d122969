// The conversion dialog: its job starts once the dialog is on screen, the bar
// is painted at every step of the export and of the build, and the dialog
// ends with the job's result.
#include "ui/convert_dlg.h"

#include "recording_message_boxes.h"
#include "tests/support/recording_server.h"
#include "work_folder.h"

#include <QEvent>
#include <QProgressBar>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

namespace {

// Counts the paint events delivered to one widget by filtering its events. Paints of child widgets
// are not included, which is why the dialog and its bar each get a counter of their own.
class PaintCounter : public QObject {
public:
    explicit PaintCounter(QWidget& widget) { widget.installEventFilter(this); }
    int count = 0;

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint)
            ++count;
        // Returning false passes the event on, so the widget still paints itself.
        return false;
    }
};

std::string ReadAll(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

RecordingScript SlidesOf(int count)
{
    RecordingScript script;
    script.slideCount = count;
    // Gives each slide of these tests its own red value: slide 7 gets 210. From slide 9 on, 270 no
    // longer fits in a byte and would wrap to 14.
    script.exportColour = [](int32_t slide) { return std::array<uint8_t, 3>{uint8_t(30 * slide), 90, 160}; };
    return script;
}

AppSettings SettingsFor(const TestWorkFolder& work)
{
    AppSettings settings = work.settings();
    settings.m_strPptPath = work.presentation("seven.ppt");
    settings.m_nMovieWidth = 160;
    settings.m_nMovieHeight = 120;
    return settings;
}

TEST(ConvertDialog, PaintsTheBarAtEveryStepOfTheJob)
{
    TestWorkFolder work;
    RecordingServer server(SlidesOf(7));
    RecordingMessageBoxes boxes;
    const AppSettings settings = SettingsFor(work);
    CConvertDlg dialog(settings);
    EXPECT_EQ(dialog.windowTitle(), QString::fromUtf8("SWF 변환중..."));
    ASSERT_TRUE(dialog.GetProgress());
    PaintCounter dialogPaints(dialog);
    PaintCounter barPaints(*dialog.GetProgress());

    std::vector<int> shown, painted;
    int paintsBeforeTheJob = -1;
    QObject::connect(&dialog, &CConvertDlg::progressShown, [&](int percent) {
        // Only the first signal takes this sample, so it holds the number of paints the dialog had
        // received before the job reported anything. Zero would mean that the job ran ahead of the
        // window.
        if (paintsBeforeTheJob < 0)
            paintsBeforeTheJob = dialogPaints.count;
        shown.push_back(dialog.GetProgress()->value());
        EXPECT_EQ(percent, shown.back());
        painted.push_back(barPaints.count);
    });
    EXPECT_EQ(dialog.DoModal(), QDialog::Accepted);

    EXPECT_GT(paintsBeforeTheJob, 0) << "the job started before the dialog was painted";
    // The export fills the bar up to 90 in seven parts, rounded down: 90 * 1 / 7 gives 12, 90 * 2
    // / 7 gives 25. The build adds the last 10 in seven steps in the same way: 10 * 2 / 7 gives
    // 92, 10 * 3 / 7 gives 94. Each phase also reports its starting value, hence the repeated 0
    // and 90.
    EXPECT_EQ(shown, std::vector<int>({0, 0, 12, 25, 38, 51, 64, 77, 90, 90, 91, 92, 94, 95, 97, 98, 100}));
    // The count has to grow at every signal, even where the value repeats, so a paint postponed
    // until the event loop runs again is noticed.
    for (size_t i = 1; i < painted.size(); ++i)
        EXPECT_GT(painted[i], painted[i - 1]) << "step " << i << " was not painted at once";
    EXPECT_TRUE(boxes.texts.empty());
    EXPECT_TRUE(work.exists("/ImageTemp/PreviewTemp.swf"));
    EXPECT_TRUE(work.exists("/ImageTemp/Slide7.jpg"));
}

TEST(ConvertDialog, ConvertModeWritesTheChosenFileAndTheWorkingCopy)
{
    TestWorkFolder work;
    RecordingServer server(SlidesOf(2));
    const AppSettings settings = SettingsFor(work);
    CConvertDlg dialog(settings);
    dialog.SetOutputPath(work.file("/show.swf"));
    ASSERT_EQ(dialog.DoModal(), QDialog::Accepted);
    const std::string movie = ReadAll(work.file("/show.swf"));
    // ReadAll gives an empty string for a missing file, so without this check two missing movies
    // would compare as equal.
    EXPECT_GT(movie.size(), 100u);
    EXPECT_EQ(ReadAll(work.file("/ImageTemp/PreviewTemp.swf")), movie);
}

// The movie is made without the sound, and one box says so before the dialog ends.
TEST(ConvertDialog, AnUnreadableSoundIsToldOnceAfterTheBuild)
{
    struct Case {
        const char* what;
        bool truncated;
        const char* reason;
    };
    const Case cases[] = {
        {"missing", false, "파일이 없거나 열 수 없습니다."},
        {"truncated", true, "파일이 중간에 끝납니다."},
    };
    for (const auto& c : cases) {
        TestWorkFolder work;
        const std::string sounds = work.file("/Effect Sound");
        const std::string installed = ReadAll(sounds + "/2.wav");
        // The sound is read first because this takes the folder's path away. remove() deletes a
        // single entry and throws on a folder with content, so this relies on the path being a
        // link; the sounds it leads to stay untouched, and an empty folder takes its place.
        std::filesystem::remove(sounds);
        std::filesystem::create_directory(sounds);
        if (c.truncated)
            std::ofstream(sounds + "/2.wav", std::ios::binary) << installed.substr(0, 100);
        RecordingServer server(SlidesOf(2));
        RecordingMessageBoxes boxes;
        AppSettings settings = SettingsFor(work);
        settings.m_nEffectSound = 2;
        CConvertDlg dialog(settings);
        EXPECT_EQ(dialog.DoModal(), QDialog::Accepted) << c.what;
        // Comparing the whole list checks the wording and also that there was exactly one box. The
        // job still ends accepted, since a missing sound costs the movie only its sound.
        EXPECT_EQ(boxes.texts,
                  std::vector<std::string>({"전환 효과음을 읽을 수 없어 효과음 없이 무비를 만들었습니다.\n" +
                                            sounds + "/2.wav: " + c.reason}))
            << c.what;
        EXPECT_TRUE(work.exists("/ImageTemp/PreviewTemp.swf")) << c.what;
    }
}

TEST(ConvertDialog, FailedJobShowsItsMessageAndEndsRejected)
{
    TestWorkFolder work;
    RecordingScript script = SlidesOf(2);
    // The fault strikes when the presentation program is created, before any slide is exported, so
    // the job ends with one message and no working copy of the movie.
    script.createFault = AutoFault::serverUnavailable;
    RecordingServer server(script);
    RecordingMessageBoxes boxes;
    const AppSettings settings = SettingsFor(work);
    CConvertDlg dialog(settings);
    EXPECT_EQ(dialog.DoModal(), QDialog::Rejected);
    EXPECT_EQ(
        boxes.texts,
        std::vector<std::string>(
            {"프레젠테이션 프로그램(LibreOffice Impress)을 시작할 수 없습니다. 설치되어 있는지 확인하세요."}));
    EXPECT_FALSE(work.exists("/ImageTemp/PreviewTemp.swf"));
}

}  // namespace
