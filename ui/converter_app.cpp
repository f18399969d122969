#include "ui/converter_app.h"

#include "ui/desktop_words.h"
#include "ui/kept_settings.h"
#include "ui/main_dlg.h"
#include "ui/message_box.h"
#include "ui/resources.h"
#include "ui/termination_signals.h"
#include "ui/translations.h"

#include <QApplication>
#include <QWebEngineProfile>

#include <cstdio>
#include <filesystem>
#include <system_error>

namespace {

constexpr int IDR_MAINFRAME = 128;

// The toolkit and the web engine that hosts the player control.
bool InitializeDesktopComponents()
{
    return qobject_cast<QApplication*>(QCoreApplication::instance()) != nullptr &&
           QWebEngineProfile::defaultProfile() != nullptr;
}

// A termination signal closes whatever dialogs are open over the main window
// and then the main window itself, which deletes the working files. Should
// the program's thread be held, the watcher deletes them instead.
void CloseDialogsOver(const QWidget* main)
{
    for (QWidget* window : QApplication::topLevelWidgets())
        if (auto* dialog = qobject_cast<QDialog*>(window); dialog && dialog != main && dialog->isVisible())
            dialog->done(QDialog::Rejected);
}

}  // namespace

OfficeOptions DesktopOfficeOptions()
{
    return {};
}

bool CConverterApp::InitInstance()
{
    if (!InitializeDesktopComponents()) {
        AfxMessageBox(DesktopWords(Word::appNoOle));
        return false;
    }
    QApplication::setWindowIcon(LoadIconResource(IDR_MAINFRAME));
    const ProgramTranslations translations;

    std::error_code ec;
    const std::filesystem::path current = std::filesystem::current_path(ec);
    if (ec) {
        AfxMessageBox(DesktopWords(Word::appNoWorkFolder));
        return false;
    }
    m_settings = makeDefaultSettings(current.string());
    if (const std::optional<QString> problem = LoadKeptSettings(m_settings))
        std::fprintf(stderr, "slidora: %s\n", qPrintable(*problem));

    // Watched from before the window exists: its start-up may already show a
    // message box, and a signal then must end the run as soon as it can.
    TerminationSignals terminations([workDir = m_settings.m_strWorkDir] { DeleteWorkingFilesOfRun(workDir); });
    CMainDlg* window = nullptr;
    bool terminated = false;
    QObject::connect(&terminations, &TerminationSignals::received, [&] {
        terminated = true;
        CloseDialogsOver(window);
        if (window)
            window->DestroyWindow();
    });
    CMainDlg main(m_settings);
    window = &main;
    if (terminated)
        main.DestroyWindow();
    else
        main.DoModal();
    return false;
}
