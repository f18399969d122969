#include "ui/converter_app.h"

#include "ui/main_dlg.h"
#include "ui/message_box.h"
#include "ui/resources.h"
#include "ui/termination_signals.h"

#include <QApplication>
#include <QWebEngineProfile>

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
// and then the main window itself, which deletes the working files.
void EndOnSignal(CMainDlg& main)
{
    for (QWidget* window : QApplication::topLevelWidgets())
        if (auto* dialog = qobject_cast<QDialog*>(window); dialog && dialog != &main && dialog->isVisible())
            dialog->done(QDialog::Rejected);
    main.DestroyWindow();
}

}  // namespace

bool CConverterApp::InitInstance()
{
    if (!InitializeDesktopComponents()) {
        AfxMessageBox("Failed to initialize OLE");
        return false;
    }
    QApplication::setWindowIcon(LoadIconResource(IDR_MAINFRAME));

    std::error_code ec;
    const std::filesystem::path current = std::filesystem::current_path(ec);
    if (ec) {
        AfxMessageBox(QString::fromUtf8("현재 폴더를 알 수 없어 작업 폴더로 쓸 수 없습니다."));
        return false;
    }
    m_settings = MakeDefaultSettings(current.string());

    CMainDlg main(m_settings);
    TerminationSignals terminations;
    QObject::connect(&terminations, &TerminationSignals::received, &main, [&main] { EndOnSignal(main); });
    main.DoModal();
    return false;
}
