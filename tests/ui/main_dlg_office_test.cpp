// The main window converting a long deck with the real office: a cancel,
// with the conversion dialog's 취소 button or the main window's close box,
// writes nothing and leaves no office; the dialog counts the slides up to
// the cancel.
#include "ui/convert_dlg.h"
#include "ui/main_dlg.h"

#include "modal_watch.h"
#include "recording_desktop.h"
#include "recording_message_boxes.h"
#include "tests/support/long_deck.h"
#include "tests/support/office_check.h"
#include "work_folder.h"

#include <QLabel>
#include <QPushButton>
#include <QRegularExpression>
#include <QTimer>

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

namespace fs = std::filesystem;

namespace {

constexpr int kSlides = 200;

// The files below `folder`, by name.
std::vector<std::string> FilesIn(const std::string& folder)
{
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

TEST(MainWindowWithOffice, CancellingALongConversionWritesNothingAndTheNextOneWorks)
{
    struct Case {
        const char* what;
        std::function<void(CMainDlg&, CConvertDlg&)> cancel;
        bool windowCloses;
    };
    const Case cases[] = {
        {"취소", [](CMainDlg&, CConvertDlg& dialog) { dialog.GetCancelButton()->click(); }, false},
        {"the main window's close box", [](CMainDlg& main, CConvertDlg&) { main.close(); }, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TestWorkFolder work;
        RecordingDesktop desktop;
        RecordingMessageBoxes boxes;
        ModalWatch modals;
        const std::string deck = work.file("/long.fodp");
        ASSERT_TRUE(writeLongDeck(deck, kSlides));
        const std::string out = work.file("/out");
        fs::create_directories(out);
        const size_t before = officesStarted();
        AppSettings settings = work.settings();
        settings.m_strPptPath = deck;
        settings.m_nMovieWidth = 320;
        settings.m_nMovieHeight = 240;
        // As opening the deck in the window leaves it.
        settings.m_nMaxSlideCount = kSlides;
        desktop.saveAnswer = QString::fromStdString(out + "/show.swf");
        CMainDlg main(settings);
        main.show();

        // The counts the dialog showed, and what it said once cancelled.
        std::vector<int> counted;
        bool cancelled = false;
        QString said;
        QTimer closeWhenSaid;
        modals.onShown = [&](QDialog& shown) {
            auto* dialog = qobject_cast<CConvertDlg*>(&shown);
            if (!dialog)
                return true;
            QObject::connect(dialog, &CConvertDlg::progressShown, [&, dialog](int) {
                const QRegularExpressionMatch m =
                    QRegularExpression("^(\\d+) / (\\d+)$").match(dialog->GetCountText()->text());
                if (m.hasMatch() && m.captured(2).toInt() == kSlides)
                    counted.push_back(m.captured(1).toInt());
                if (!cancelled && !counted.empty() && counted.back() >= 20) {
                    cancelled = true;
                    c.cancel(main, *dialog);
                }
            });
            QObject::connect(&closeWhenSaid, &QTimer::timeout, [&, dialog] {
                if (!dialog->isVisible() || dialog->IsRunning() || !cancelled)
                    return;
                said = dialog->GetStepText()->text();
                dialog->GetCancelButton()->click();
            });
            closeWhenSaid.start(20);
            return false;
        };
        main.OnConvert();
        closeWhenSaid.stop();

        ASSERT_TRUE(cancelled) << "the export never got to 20 slides";
        // "N / 200" rose while the slides were made.
        ASSERT_GE(counted.size(), 3u);
        EXPECT_TRUE(std::is_sorted(counted.begin(), counted.end()));
        EXPECT_LT(counted.front(), counted.back());
        EXPECT_LT(counted.back(), kSlides);
        if (c.windowCloses) {
            ASSERT_EQ(boxes.questions.size(), 1u);
            EXPECT_NE(boxes.questions[0].find("변환을 취소하고"), std::string::npos) << boxes.questions[0];
            EXPECT_FALSE(main.isVisible());
            // The window took its working files with it.
            EXPECT_EQ(FilesIn(work.file("/ImageTemp")), (std::vector<std::string>{"a.jpg", "b.jpg"}));
        } else {
            EXPECT_TRUE(boxes.questions.empty());
            EXPECT_NE(said.indexOf(QString::fromUtf8("아무 파일도 쓰지 않았습니다")), -1) << said.toStdString();
            EXPECT_TRUE(main.isVisible());
        }
        EXPECT_TRUE(boxes.texts.empty()) << boxes.texts.front();
        // No movie, no page, no staged file; nothing opened.
        EXPECT_TRUE(FilesIn(out).empty());
        EXPECT_FALSE(work.exists("/ImageTemp/PreviewTemp.swf"));
        EXPECT_TRUE(desktop.opened.isEmpty());
        expectNoOfficeLeft(before);

        // The next conversion, of a short deck, works.
        if (c.windowCloses)
            continue;
        ASSERT_TRUE(writeLongDeck(deck, 3));
        modals.onShown = {};
        QObject::disconnect(&closeWhenSaid, nullptr, nullptr, nullptr);
        main.OnConvert();
        EXPECT_TRUE(boxes.texts.empty()) << boxes.texts.front();
        EXPECT_GT(fs::file_size(out + "/show.swf"), 1000u);
        EXPECT_TRUE(fs::exists(out + "/show.htm"));
        expectNoOfficeLeft(before);
    }
}

}  // namespace
