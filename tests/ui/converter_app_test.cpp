// The application object: the working folder it takes, and the end of the
// run by a termination signal while a dialog is open over the main window.
#include "ui/converter_app.h"
#include "ui/main_dlg.h"

#include "modal_watch.h"
#include "recording_message_boxes.h"
#include "work_folder.h"

#include <QMetaObject>

#include <gtest/gtest.h>

#include <csignal>

namespace {

TEST(ConverterApp, TerminationSignalClosesTheDialogsAndDeletesTheWorkingFiles)
{
    TestWorkFolder work;
    std::filesystem::current_path(work.path());
    RecordingMessageBoxes boxes;
    ModalWatch modals;
    CConverterApp app;
    bool stillWritten = false;
    modals.onShown = [&](QDialog& dialog) {
        if (auto* main = qobject_cast<CMainDlg*>(&dialog)) {
            stillWritten = work.exists("/ImageTemp/DefaultEffect.swf");
            QMetaObject::invokeMethod(main, [main] { main->OnSysCommand(16); }, Qt::QueuedConnection);
        } else if (modals.shown.last() == "CAboutDlg") {
            std::raise(SIGTERM);
        }
        return false;
    };
    EXPECT_FALSE(app.InitInstance());
    EXPECT_EQ(modals.shown, QStringList({"CMainDlg", "CAboutDlg"}));
    EXPECT_EQ(app.GetSettings().m_strWorkDir, work.path());
    EXPECT_TRUE(stillWritten);
    EXPECT_FALSE(work.exists("/ImageTemp/DefaultEffect.swf"));
    EXPECT_TRUE(work.exists("/ImageTemp/a.jpg"));
    EXPECT_TRUE(boxes.texts.empty());
    // The process's own handling is back.
    struct sigaction now {};
    sigaction(SIGTERM, nullptr, &now);
    EXPECT_EQ(now.sa_handler, SIG_DFL);
}

}  // namespace
