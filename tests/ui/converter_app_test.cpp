// The application object: the working folder it takes, and the end of the
// run by a termination signal, while a dialog is open over the main window
// and while a hung office holds the window's thread.
#include "ui/converter_app.h"
#include "ui/main_dlg.h"

#include "modal_watch.h"
#include "platform/exit_cleanup.h"
#include "recording_desktop.h"
#include "recording_message_boxes.h"
#include "tests/support/decks.h"
#include "tests/support/office_check.h"
#include "tests/support/process.h"
#include "tests/support/temp_dir.h"
#include "work_folder.h"
#include "x_display.h"

#include <QMetaObject>

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// The shown dialogs drive the run: the main window appearing queues the command that opens the
// second dialog, and that dialog appearing sends the signal. InitInstance returns once both are
// closed.
TEST(ConverterApp, TerminationSignalClosesTheDialogsAndDeletesTheWorkingFiles)
{
    // All three rounds run in this one process, and the default action of each signal would end
    // it, so the test goes on only if the application catches the signal every time.
    for (const int sig : {SIGTERM, SIGINT, SIGHUP}) {
        SCOPED_TRACE(strsignal(sig));
        TestWorkFolder work;
        // Set before InitInstance, since the work folder in the settings is expected to be the
        // process's current folder.
        std::filesystem::current_path(work.path());
        RecordingMessageBoxes boxes;
        ModalWatch modals;
        CConverterApp app;
        bool stillWritten = false;
        modals.onShown = [&](QDialog& dialog) {
            if (auto* main = qobject_cast<CMainDlg*>(&dialog)) {
                // Looked up while the window is open, so that its absence afterwards shows a
                // deletion and not a file that never existed.
                stillWritten = work.exists("/ImageTemp/DefaultEffect.swf");
                // Queued, so the command runs from the event loop after this callback has
                // returned.
                QMetaObject::invokeMethod(
                    main, [main] { main->OnSysCommand(16); }, Qt::QueuedConnection);
            } else if (modals.shown.last() == "CAboutDlg") {
                kill(getpid(), sig);
            }
            return false;
        };
        EXPECT_FALSE(app.InitInstance());
        EXPECT_EQ(modals.shown, QStringList({"CMainDlg", "CAboutDlg"}));
        EXPECT_EQ(app.GetSettings().m_strWorkDir, work.path());
        EXPECT_TRUE(stillWritten);
        EXPECT_FALSE(work.exists("/ImageTemp/DefaultEffect.swf"));
        // Only the working file goes; this picture in the same folder has to stay.
        EXPECT_TRUE(work.exists("/ImageTemp/a.jpg"));
        EXPECT_TRUE(boxes.texts.empty());
    }
}

// In the run started below: the desktop program opening a presentation as
// soon as its main window is up, the office doing the probe on the window's
// thread.
void OpenPresentationAtOnce(const char* deck)
{
    RecordingDesktop desktop;
    desktop.openAnswer = QString::fromLocal8Bit(deck);
    RecordingMessageBoxes boxes;
    ModalWatch modals;
    modals.onShown = [&](QDialog& dialog) {
        if (auto* main = qobject_cast<CMainDlg*>(&dialog))
            QMetaObject::invokeMethod(
                main, [main] { main->OnOpenPresentation(); }, Qt::QueuedConnection);
        return false;
    };
    // Declared last and therefore destroyed first, while the desktop, the boxes and the watch it
    // uses still exist.
    CConverterApp app;
    app.InitInstance();
}

// Plays two parts. Without the environment variable it starts this test program again, filtered to
// this test, and watches from outside; with it, it is that second run. Reaching FAIL there means
// InitInstance returned, and the outer run then sees a normal exit where it expects a death by
// signal.
TEST(ConverterApp, SignalWhileAHungOfficeHoldsTheWindowEndsTheRunFromTheWatcher)
{
    if (const char* deck = std::getenv("SLIDORA_TEST_OPEN_AT_ONCE")) {
        OpenPresentationAtOnce(deck);
        FAIL() << "the run was to end by its signal";
    }

    for (const int sig : {SIGTERM, SIGHUP}) {
        SCOPED_TRACE(strsignal(sig));
        TestWorkFolder work;
        // A slide image an earlier conversion left: the window would delete it.
        std::ofstream(work.file("/ImageTemp/Slide12.jpg")) << "slide";
        TempDir dir;
        const fs::path tmp = dir.path() / "tmp";
        fs::create_directories(tmp);
        fs::create_directories(dir.path() / "test-tmp");
        // Qt's own runtime folder stays out of TMPDIR, which must be left empty.
        const fs::path runtime = dir.path() / "runtime";
        fs::create_directory(runtime);
        fs::permissions(runtime, fs::perms::owner_all);
        // The environment is inherited, so this entry finds every descendant that keeps it, even
        // one whose parent has already ended.
        const std::string marker = "SLIDORA_TEST_RUN=" + dir.path().filename().string();
        BackgroundProcess run({"env", "-C", work.path(), "TMPDIR=" + tmp.string(),
                               "XDG_RUNTIME_DIR=" + runtime.string(),
                               "SLIDORA_TEST_TMP=" + (dir.path() / "test-tmp").string(),
                               "SLIDORA_TEST_OPEN_AT_ONCE=" + testDeck("three_slides.pptx"), marker,
                               TestProgramPath(), "--gtest_filter=ConverterApp.SignalWhileAHungOffice*"});
        ASSERT_GT(run.pid(), 0);

        const std::string officeRoot = tmp.string() + "/slidora-office-";
        std::vector<pid_t> offices;
        // Ends on either event, an office started or the run over, so an early exit is reported at
        // once with its output instead of after a minute.
        ASSERT_TRUE(
            waitUntil([&] { return !(offices = processesNaming(officeRoot)).empty() || run.wait(0); }, 60000))
            << run.out();
        ASSERT_FALSE(offices.empty()) << "no office started: " << run.out();
        // The office stops answering, so the probe holds the window's thread.
        for (const pid_t office : offices)
            kill(office, SIGSTOP);
        ASSERT_EQ(kill(run.pid(), sig), 0);

        ASSERT_TRUE(run.wait(30000)) << "the run did not end";
        EXPECT_TRUE(WIFSIGNALED(run.status()) && WTERMSIG(run.status()) == sig)
            << "status " << run.status() << ": " << run.out();
        // A stopped process acts on no signal but SIGKILL and SIGCONT, so a plain SIGTERM to the
        // office would stay pending and fail here.
        EXPECT_TRUE(waitUntil([&] { return processesNaming(officeRoot).empty(); }, 5000)) << "the office survived";
        EXPECT_TRUE(waitUntil([&] { return processesWithEnvironment(marker).empty(); }, 10000))
            << "a process of the run survived it";
        for (const auto& entry : fs::directory_iterator(tmp))
            ADD_FAILURE() << "left behind: " << entry.path();
        // For user 1000 and process 4321 the prefix is OSL_PIPE_1000_slidora-4321-, which leaves
        // the pipes of other runs out of the check.
        const std::string pipePrefix =
            "OSL_PIPE_" + std::to_string(geteuid()) + "_slidora-" + std::to_string(run.pid()) + "-";
        for (const char* folder : {"/tmp", "/var/tmp"}) {
            // With the error code, a folder that can't be opened yields no entries instead of an
            // exception.
            std::error_code ec;
            for (const auto& entry : fs::directory_iterator(folder, ec))
                EXPECT_NE(entry.path().filename().string().rfind(pipePrefix, 0), 0u) << entry.path();
        }
        EXPECT_FALSE(work.exists("/ImageTemp/DefaultEffect.swf"));
        EXPECT_FALSE(work.exists("/ImageTemp/Slide12.jpg"));
        EXPECT_TRUE(work.exists("/ImageTemp/a.jpg"));
        EXPECT_TRUE(work.exists("/ImageTemp/b.jpg"));
    }
}

}  // namespace
