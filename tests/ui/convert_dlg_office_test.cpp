// The conversion dialog with the real office: the job runs beside the event
// loop, so the bar moves during the export and Esc or the close box cancel
// it; a frozen office ends the job within its limit with a message naming
// the step. Afterwards no office is left and the next conversion works.
#include "ui/convert_dlg.h"

#include "recording_message_boxes.h"
#include "tests/support/decks.h"
#include "tests/support/long_deck.h"
#include "tests/support/office_check.h"
#include "work_folder.h"

#include "platform/automation/powerpoint.h"
#include "platform/automation/registry.h"
#include "platform/office/impress_server.h"
#include "platform/office/office_process.h"

#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <QTest>

#include <gtest/gtest.h>

#include <signal.h>

#include <atomic>
#include <chrono>
#include <fstream>
#include <iterator>
#include <thread>

namespace {

// One limit in milliseconds for opening, exporting and single calls. The frozen-office test
// derives its own bound from it: 5000 / 1000 + 10 gives 15 seconds.
constexpr int kLimitMs = 5000;
const char* const kNothingWritten = "아무 파일도 쓰지 않았습니다";

// The office with short limits for open and export while the object lives.
class ShortLimits {
public:
    ShortLimits()
    {
        ImpressServerOptions options;
        options.openTimeoutMs = kLimitMs;
        options.exportTimeoutMs = kLimitMs;
        options.callTimeoutMs = kLimitMs;
        // Registering returns the factory that was in force, which the destructor puts back. The
        // lambda holds its own copy of the options because it outlives this constructor, and it
        // ignores the options it is called with, so the short limits win.
        m_previous = registerAutoServer(
            kPresentationProgId, [options](const OfficeOptions&) { return createImpressApplication(options); });
    }
    ~ShortLimits() { registerAutoServer(kPresentationProgId, m_previous); }

private:
    AutoServerFactory m_previous;
};

std::string readAll(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    // The empty braces make the end-of-stream iterator. A file that cannot be opened gives an
    // empty string, not an error, so callers also check the size or compare with known content.
    return {std::istreambuf_iterator<char>(in), {}};
}

AppSettings settingsFor(const TestWorkFolder& work, const std::string& deck)
{
    AppSettings settings = work.settings();
    settings.m_strPptPath = deck;
    settings.m_nMovieWidth = 320;
    settings.m_nMovieHeight = 240;
    return settings;
}

pid_t lastOffice()
{
    const std::vector<OfficeInstanceRecord> started = officeInstancesStarted();
    return started.empty() ? -1 : started.back().pid;
}

void expectTheNextConversionWorks(const TestWorkFolder& work)
{
    // Uses the ready-made three-slide deck and whichever office factory is registered at the time.
    // In the frozen-office test ShortLimits is still alive here, so this conversion runs under the
    // 5-second limits as well.
    const AppSettings settings = settingsFor(work, testDeck("three_slides.odp"));
    CConvertDlg again(settings);
    again.SetOutputPath(work.file("/again.swf"));
    EXPECT_EQ(again.DoModal(), QDialog::Accepted);
    EXPECT_GT(readAll(work.file("/again.swf")).size(), 100u);
}

TEST(ConvertDialogWithOffice, AFrozenOfficeEndsTheJobWithTheStepNamed)
{
    struct Case {
        const char* what;
        int slides;
        bool duringOpen;  // else during the export
        const char* says;
    };
    // The number of slides decides how long each phase lasts: 300 slides stretch the opening so
    // that the watcher can catch it, 30 give the export enough progress steps to be caught between
    // two of them.
    const Case cases[] = {
        {"frozen while it opens", 300, true, "프레젠테이션 파일을 여는 중 응답이 없어 중단했습니다"},
        {"frozen while it exports", 30, false, "번 슬라이드를 내보내는 중 응답이 없어 중단했습니다"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TestWorkFolder work;
        ShortLimits limits;
        RecordingMessageBoxes boxes;
        const std::string deck = work.file("/deck.fodp");
        writeGeneratedDeck(deck, c.slides);
        const size_t before = officesStarted();
        const AppSettings settings = settingsFor(work, deck);
        CConvertDlg dialog(settings);
        // Atomic because the watcher thread may set it while the dialog runs on this one. It stays
        // at -1 until the stop signal was really delivered, which also tells the progress handler
        // that it has not frozen anything yet.
        std::atomic<pid_t> frozen{-1};
        std::chrono::steady_clock::time_point frozenAt;
        auto freeze = [&] {
            // The clock is read before the signal goes out, so the measured time covers the whole
            // freeze. The signal goes to the process group, which stops the helper processes of
            // the office along with it.
            frozenAt = std::chrono::steady_clock::now();
            const pid_t office = lastOffice();
            if (killpg(office, SIGSTOP) == 0)
                frozen = office;
        };
        // While it opens: as soon as the office holds the deck open.
        std::thread watcher;
        if (c.duringOpen)
            watcher = std::thread([&] {
                // DoModal keeps this thread busy, so the opening has to be watched from another
                // one. Comparing the count with the one taken earlier makes sure that lastOffice()
                // is the office of this job and not one from a previous case.
                if (waitUntil([&] { return officesStarted() > before && holdsOpen(lastOffice(), deck); }, 60000))
                    freeze();
            });
        else
            QObject::connect(&dialog, &CConvertDlg::progressShown, [&](int percent) {
                if (percent > 10 && percent < kExportPercent && frozen < 0)
                    freeze();
            });
        EXPECT_EQ(dialog.DoModal(), QDialog::Rejected);
        // The thread works on locals of this round by reference and writes frozenAt, which is not
        // atomic. Joining comes before the first ASSERT that could leave the test, since
        // destroying a thread that is still joinable ends the program.
        if (watcher.joinable())
            watcher.join();
        ASSERT_GT(frozen.load(), 0) << "the office was never frozen";
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - frozenAt).count();
        EXPECT_LT(seconds, kLimitMs / 1000.0 + 10);
        ASSERT_EQ(boxes.texts.size(), 1u);
        EXPECT_NE(boxes.texts[0].find(c.says), std::string::npos) << boxes.texts[0];
        expectNoOfficeLeft(before);
        EXPECT_FALSE(work.exists("/ImageTemp/PreviewTemp.swf"));
        expectTheNextConversionWorks(work);
    }
}

// Closes the dialog once it says that the cancel left nothing written, as
// the user does after reading it; true when it said so.
class ClosesOnceCancelled {
public:
    explicit ClosesOnceCancelled(CConvertDlg& dialog)
    {
        // The timer fires inside the dialog's own event loop, so it works while DoModal blocks the
        // test. The handler keeps a reference to the dialog, which therefore has to outlive this
        // object; the test declares the dialog first.
        QObject::connect(&m_poll, &QTimer::timeout, [this, &dialog] {
            if (dialog.IsRunning() || !dialog.GetStepText()->text().contains(QString::fromUtf8(kNothingWritten)))
                return;
            // Both results are stored before the click, because the click ends the dialog and the
            // button's text is wanted as the user saw it.
            said = true;
            buttonSays = dialog.GetCancelButton()->text();
            dialog.GetCancelButton()->click();
        });
        m_poll.start(20);
    }
    bool said = false;
    QString buttonSays;

private:
    QTimer m_poll;
};

TEST(ConvertDialogWithOffice, CancelEscOrTheCloseBoxCancelDuringTheExport)
{
    struct Case {
        const char* what;
        std::function<void(CConvertDlg&)> cancel;
    };
    const Case cases[] = {
        {"취소", [](CConvertDlg& dialog) { dialog.GetCancelButton()->click(); }},
        {"Esc", [](CConvertDlg& dialog) { QTest::keyClick(&dialog, Qt::Key_Escape); }},
        {"the close box", [](CConvertDlg& dialog) { dialog.close(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TestWorkFolder work;
        RecordingMessageBoxes boxes;
        const std::string deck = work.file("/deck.fodp");
        writeGeneratedDeck(deck, 40);
        // An older movie of 5000 equal bytes stands at the output path. Comparing it at the end
        // shows that a cancelled job neither truncates nor replaces the file.
        const std::string older(5000, 'M');
        std::ofstream(work.file("/show.swf"), std::ios::binary) << older;
        const size_t before = officesStarted();
        const AppSettings settings = settingsFor(work, deck);
        CConvertDlg dialog(settings);
        dialog.SetOutputPath(work.file("/show.swf"));
        const ClosesOnceCancelled closes(dialog);
        std::vector<int> seen;
        bool cancelled = false;
        QObject::connect(&dialog, &CConvertDlg::progressShown, [&](int percent) {
            seen.push_back(percent);
            EXPECT_EQ(dialog.GetProgress()->value(), percent);
            // The cancel is fired from inside the progress signal, and only between 20 % and the
            // end of the export. The flag is set first, so a progress signal raised by the cancel
            // itself cannot cancel a second time.
            if (!cancelled && percent >= 20 && percent < kExportPercent) {
                cancelled = true;
                c.cancel(dialog);
            }
        });
        EXPECT_EQ(dialog.DoModal(), QDialog::Rejected);
        ASSERT_TRUE(cancelled) << "the export never got to 20 %";
        // The bar rose during the export, before the cancel.
        std::vector<int> exporting;
        // Keeps only export values above the highest so far: 0, 5, 5, 8, 0 would leave 5 and 8.
        // Repeats and a bar that is reset after the cancel therefore do not count towards the
        // three steps wanted.
        for (int percent : seen)
            if (percent > 0 && percent < kExportPercent && (exporting.empty() || percent > exporting.back()))
                exporting.push_back(percent);
        EXPECT_GE(exporting.size(), 3u);
        EXPECT_TRUE(closes.said);
        EXPECT_EQ(closes.buttonSays, QString::fromUtf8("닫기"));
        // The streamed text is evaluated only when the check fails, and then there is at least one
        // entry, so front() is not called on an empty list.
        EXPECT_TRUE(boxes.texts.empty()) << boxes.texts.front();
        expectNoOfficeLeft(before);
        EXPECT_EQ(readAll(work.file("/show.swf")), older);
        EXPECT_FALSE(work.exists("/ImageTemp/PreviewTemp.swf"));
        expectTheNextConversionWorks(work);
    }
}

}  // namespace
