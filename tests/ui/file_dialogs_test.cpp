// The file dialogs: where each starts and what it proposes, asked through the
// desktop seam; the open dialog's folder kept between runs in the user's
// configuration; and the toolkit's dialog itself: its folder and first
// filter, Korean texts, and the program's own message for a missing file.
#include "ui/desktop.h"
#include "ui/main_dlg.h"
#include "ui/open_folder.h"
#include "ui/preview_dlg.h"
#include "ui/translations.h"

#include "modal_watch.h"
#include "recording_desktop.h"
#include "recording_message_boxes.h"
#include "tests/support/recording_server.h"
#include "tests/support/temp_dir.h"
#include "tests/ui/event_loop.h"
#include "work_folder.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QSettings>
#include <QTimer>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;

namespace {

// XDG_CONFIG_HOME set to a folder of the test's own while it lives.
class ScopedConfigHome {
public:
    // The old value is taken in the initializer, before the body overwrites the variable.
    ScopedConfigHome() : m_previous(qgetenv("XDG_CONFIG_HOME"))
    {
        qputenv("XDG_CONFIG_HOME", m_dir.path().string().c_str());
    }
    // Runs before the members are destroyed, so the variable no longer points at the folder when
    // that is deleted.
    ~ScopedConfigHome() { qputenv("XDG_CONFIG_HOME", m_previous); }
    std::string file(const std::string& name) const { return m_dir.file(name); }

private:
    TempDir m_dir;
    QByteArray m_previous;
};

// Plays the main window against a recorded desktop, recorded message boxes and a recording server.
// A file dialog's answer is set beforehand and its request is read afterwards, so no dialog
// appears. The configuration folder is the first member: it is in place before the others are
// built and goes last, which keeps the user's own configuration out of the tests.
class DialogFolderTest : public testing::Test {
protected:
    DialogFolderTest()
    {
        RecordingScript script;
        script.slideCount = 2;
        script.exportColour = [](int32_t) { return std::array<uint8_t, 3>{0, 128, 128}; };
        // Built here and not as a plain member, because the server takes the script, which has to
        // be filled in first.
        server.emplace(script);
    }

    // The main window of one run of the program, opening `presentation`.
    FileDialogRequest OpenIn(CMainDlg& main, const std::string& presentation)
    {
        // The answer must be set before the call, which asks for the file and opens it in one go.
        // The request returned shows where the dialog would have started.
        desktop.openAnswer = QString::fromStdString(presentation);
        main.OnOpenPresentation();
        // The text is streamed only when the check fails, and then the list has a first entry.
        EXPECT_TRUE(boxes.texts.empty()) << boxes.texts[0];
        return desktop.requests.back();
    }

    ScopedConfigHome config;
    TestWorkFolder work;
    AppSettings settings = work.settings();
    RecordingDesktop desktop;
    RecordingMessageBoxes boxes;
    std::optional<RecordingServer> server;
};

TEST_F(DialogFolderTest, OpenStartsWhereTheLastPresentationCameFromEvenInTheNextRun)
{
    const std::string talks = work.file("/talks"), other = work.file("/other");
    fs::create_directories(talks);
    fs::create_directories(other);
    std::ofstream(talks + "/talk.pptx") << "a presentation";
    std::ofstream(other + "/q3.odp") << "a presentation";
    {
        // The scope is the first run: its window is gone before the next one is made.
        CMainDlg main(settings);
        // Nothing kept yet: the home folder, never the working folder.
        EXPECT_EQ(OpenIn(main, talks + "/talk.pptx").directory, QDir::homePath());
        EXPECT_EQ(OpenIn(main, other + "/q3.odp").directory, QString::fromStdString(talks));
    }
    // The next run starts where the last one opened.
    AppSettings next = work.settings();
    // The new window gets newly made settings, so the folder can reach it only through the
    // configuration file.
    CMainDlg main(next);
    // No answer stands for a cancelled dialog; the request is recorded all the same.
    desktop.openAnswer.reset();
    main.OnOpenPresentation();
    EXPECT_EQ(desktop.requests.back().directory, QString::fromStdString(other));

    // Kept in the user's configuration, which opening alone adds nothing else to.
    const QString kept = QString::fromStdString(config.file("slidora/slidora.conf"));
    ASSERT_TRUE(QFileInfo(kept).isFile());
    EXPECT_EQ(UserConfigFile(), kept);
    // A key list of exactly one entry also catches a setting written by the way.
    EXPECT_EQ(QSettings(kept, QSettings::IniFormat).allKeys(), QStringList({"OpenDialog/Folder"}));

    // A kept folder that is gone: the home folder again.
    fs::remove_all(other);
    main.OnOpenPresentation();
    EXPECT_EQ(desktop.requests.back().directory, QDir::homePath());
    // Goes over the requests of both runs, those with nothing kept and with a vanished folder
    // included.
    for (const FileDialogRequest& request : desktop.requests) {
        EXPECT_NE(request.directory, QString::fromStdString(work.path()));
        EXPECT_FALSE(request.directory.contains("ImageTemp"));
    }
}

TEST_F(DialogFolderTest, TheOpenDialogShowsEveryPresentationKindFirstAndEveryFileLast)
{
    CMainDlg main(settings);
    desktop.openAnswer.reset();
    main.OnOpenPresentation();
    const QStringList filters = NameFiltersOf(desktop.requests.back().filter);
    ASSERT_GE(filters.size(), 3);
    // The pattern must be followed by a space or a closing bracket, or *.ppt would be found inside
    // *.pptx and pass without being listed.
    for (const char* pattern :
         {"*.ppt", "*.pptx", "*.pps", "*.ppsx", "*.pot", "*.potx", "*.odp", "*.otp", "*.fodp"})
        EXPECT_TRUE(filters[0].contains(QString(pattern) + ' ') || filters[0].contains(QString(pattern) + ')'))
            << pattern << " in " << filters[0].toStdString();
    EXPECT_EQ(filters.back(), QString::fromUtf8("모든 파일(*)"));
}

// The save dialogs start where the last movie went, in this run and the
// next, while that folder exists.
TEST_F(DialogFolderTest, SaveDialogsStartWhereTheLastMovieWentEvenInTheNextRun)
{
    const std::string talks = work.file("/talks"), movies = work.file("/movies");
    fs::create_directories(talks);
    fs::create_directories(movies);
    std::ofstream(talks + "/q3.pptx") << "a presentation";
    std::ofstream(movies + "/q3.swf") << "an older movie";
    {
        CMainDlg main(settings);
        OpenIn(main, talks + "/q3.pptx");
        desktop.saveAnswer = QString::fromStdString(movies + "/q3.swf");
        // Refusing to replace the file ends the conversion there, yet the folder chosen in the
        // dialog must still be remembered.
        boxes.answer = false;  // the older movie stays
        main.OnConvert();
        EXPECT_EQ(boxes.questions.size(), 1u);
        desktop.saveAnswer.reset();
        // The preview's dialog is expected to start in the folder chosen through the main
        // window's, so the two share what they remember.
        CPreviewDlg(settings, &main).OnSave();
        EXPECT_EQ(desktop.requests.back().directory, QString::fromStdString(movies));
    }
    CMainDlg next(settings);
    next.OnConvert();
    EXPECT_EQ(desktop.requests.back().directory, QString::fromStdString(movies));
    EXPECT_EQ(desktop.requests.back().fileName, "q3.swf");
    // With the movie folder gone the choice falls back to the presentation's folder; a later test
    // takes that one away too and ends at the home folder.
    fs::remove_all(movies);
    next.OnConvert();
    EXPECT_EQ(desktop.requests.back().directory, QString::fromStdString(talks));
}

TEST_F(DialogFolderTest, BothSaveDialogsStartBesideThePresentationWithItsName)
{
    const std::string talks = work.file("/talks");
    fs::create_directories(talks);
    // The second dot matters: only the last extension is replaced, so q3.review.pptx proposes
    // q3.review.swf and not q3.swf.
    std::ofstream(talks + "/q3.review.pptx") << "a presentation";
    CMainDlg main(settings);
    OpenIn(main, talks + "/q3.review.pptx");

    desktop.saveAnswer.reset();
    main.OnConvert();
    CPreviewDlg preview(settings, &main);
    preview.OnSave();
    ASSERT_EQ(desktop.requests.size(), 3u);
    // Request 0 is the opening of the presentation, 1 the convert dialog and 2 the preview's save
    // dialog.
    for (size_t i : {1u, 2u}) {
        EXPECT_EQ(desktop.requests[i].directory, QString::fromStdString(talks)) << i;
        EXPECT_EQ(desktop.requests[i].fileName, "q3.review.swf") << i;
    }

    // The presentation's folder gone meanwhile: the home folder.
    fs::remove_all(talks);
    main.OnConvert();
    EXPECT_EQ(desktop.requests.back().directory, QDir::homePath());
    // The name doesn't depend on the folder and is still proposed after that has gone.
    EXPECT_EQ(desktop.requests.back().fileName, "q3.review.swf");
}

// The toolkit's dialog behind the seam, driven from inside its modal loop.
class QtFileDialogTest : public testing::Test {
protected:
    QtFileDialogTest()
    {
        // Without a desktop set, TheDesktop() opens the real QFileDialog, which Run then finds as
        // the active modal widget.
        SetDesktop(nullptr);
        fs::create_directories(dir.file("decks"));
        std::ofstream(dir.file("decks/talk.pptx")) << "a presentation";
        std::ofstream(dir.file("decks/notes.txt")) << "not one";
    }

    // Runs `script` on the dialog once it shows; it must end it.
    std::optional<QString> Run(const FileDialogRequest& request, bool save,
                               const std::function<void(QFileDialog&)>& script)
    {
        // The call that shows the dialog blocks until it closes, so the script has to come from a
        // timer started beforehand. The timer looks every 10 ms for an active modal file dialog
        // and passes over other windows.
        bool ran = false;
        QTimer poll;
        QObject::connect(&poll, &QTimer::timeout, [&] {
            auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
            if (!dialog || ran)
                return;
            // Set before the script runs: the script may turn an event loop itself, and a timer
            // tick in there must not start it again.
            ran = true;
            script(*dialog);
            // Closes a dialog the script left open, for instance after a failed ASSERT, which only
            // leaves the script. Otherwise the blocked call would never return.
            if (dialog->isVisible())
                dialog->reject();
        });
        poll.start(10);
        const std::optional<QString> chosen =
            save ? TheDesktop().GetSaveFileName(nullptr, request) : TheDesktop().GetOpenFileName(nullptr, request);
        // Catches a call that came back without showing a dialog, where the script's checks would
        // have been skipped unnoticed.
        EXPECT_TRUE(ran);
        return chosen;
    }

    TempDir dir;
    RecordingMessageBoxes boxes;
};

FileDialogRequest OpenRequest(const std::string& folder)
{
    FileDialogRequest request;
    // Pairs of label and patterns separated by bars, with a double bar at the end; patterns within
    // a pair are separated by semicolons.
    request.filter =
        QString::fromUtf8("모든 프레젠테이션 파일(*.ppt;*.pptx)|*.ppt;*.pptx|파워포인트 파일(*.ppt)|*.ppt||");
    request.directory = QString::fromStdString(folder);
    request.fileMustExist = true;
    return request;
}

TEST_F(QtFileDialogTest, OpenStartsInTheAskedFolderWithTheFirstFilterAndTellsAMissingFileInKorean)
{
    const std::optional<QString> chosen = Run(OpenRequest(dir.file("decks")), false, [&](QFileDialog& dialog) {
        // Canonical paths are compared, since the temporary folder may be reached through a
        // symbolic link.
        EXPECT_EQ(QDir(dialog.directory()).canonicalPath(),
                  QDir(QString::fromStdString(dir.file("decks"))).canonicalPath());
        EXPECT_EQ(dialog.selectedNameFilter(), dialog.nameFilters().first());
        // The lookups by object name below need Qt's own widgets; a native dialog has none of
        // them.
        EXPECT_TRUE(dialog.testOption(QFileDialog::DontUseNativeDialog));
        auto* name = dialog.findChild<QLineEdit*>("fileNameEdit");
        ASSERT_TRUE(name);
        name->setText("gone.pptx");
        // accept is protected in QFileDialog, so it is called by name. The direct connection runs
        // it at once, and the next line already sees its effect.
        QMetaObject::invokeMethod(&dialog, "accept", Qt::DirectConnection);
        EXPECT_TRUE(dialog.isVisible()) << "stays open for another name";
        ASSERT_EQ(boxes.texts.size(), 1u);
        EXPECT_EQ(boxes.texts[0], "gone.pptx\n파일을 찾을 수 없습니다. 파일 이름을 확인하세요.");
        name->setText("talk.pptx");
        QMetaObject::invokeMethod(&dialog, "accept", Qt::DirectConnection);
        EXPECT_FALSE(dialog.isVisible());
    });
    ASSERT_TRUE(chosen);
    EXPECT_EQ(QFileInfo(*chosen).canonicalFilePath(),
              QFileInfo(QString::fromStdString(dir.file("decks/talk.pptx"))).canonicalFilePath());
    // Still the one message for gone.pptx: the existing file was accepted without another.
    EXPECT_EQ(boxes.texts.size(), 1u);
}

TEST_F(QtFileDialogTest, SaveProposesTheNameInTheAskedFolder)
{
    FileDialogRequest request = MovieSaveRequest(QString::fromUtf8("변환하기"), dir.file("decks/talk.pptx"));
    // Takes the question about replacing a file out of play, so accepting the dialog ends it
    // directly.
    request.promptOverwrite = false;
    const std::optional<QString> chosen = Run(request, true, [&](QFileDialog& dialog) {
        EXPECT_EQ(dialog.windowTitle(), QString::fromUtf8("변환하기"));
        EXPECT_EQ(dialog.findChild<QLineEdit*>("fileNameEdit")->text(), "talk.swf");
        QMetaObject::invokeMethod(&dialog, "accept", Qt::DirectConnection);
    });
    ASSERT_TRUE(chosen);
    EXPECT_EQ(QDir(QFileInfo(*chosen).absolutePath()).canonicalPath(),
              QDir(QString::fromStdString(dir.file("decks"))).canonicalPath());
    EXPECT_EQ(QFileInfo(*chosen).fileName(), "talk.swf");
    EXPECT_TRUE(boxes.texts.empty());
}

TEST_F(QtFileDialogTest, WithTheProgramsTranslationsTheDialogSpeaksKorean)
{
    // Has to live for the whole test, as the dialog and the message box take their texts while it
    // is in place.
    const ProgramTranslations translations;
    ASSERT_TRUE(translations.loaded()) << "Qt's Korean translations (qt6-translations-l10n)";
    // The script only reads the buttons and leaves the dialog open, so Run rejects it and the
    // result is of no interest.
    Run(OpenRequest(dir.file("decks")), false, [&](QFileDialog& dialog) {
        auto* buttons = dialog.findChild<QDialogButtonBox*>("buttonBox");
        ASSERT_TRUE(buttons);
        EXPECT_EQ(buttons->button(QDialogButtonBox::Cancel)->text(), QString::fromUtf8("취소"));
        EXPECT_EQ(buttons->button(QDialogButtonBox::Open)->text(), QString::fromUtf8("열기(&O)"));
    });
    // The question before replacing a file, and the OK of a message box.
    const QString question = QFileDialog::tr("%1 already exists.\nDo you want to replace it?").arg("a.swf");
    EXPECT_TRUE(question.startsWith("a.swf")) << question.toStdString();
    // An untranslated text would still hold the English word; the check before it makes sure the
    // translation kept the place for the file name.
    EXPECT_FALSE(question.contains("replace")) << question.toStdString();
    // Never shown: the button has its text as soon as the box is constructed.
    QMessageBox box(QMessageBox::Warning, "slidora", "text", QMessageBox::Ok);
    EXPECT_EQ(box.button(QMessageBox::Ok)->text(), QString::fromUtf8("확인"));
}

}  // namespace
