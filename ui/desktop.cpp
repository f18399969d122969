/*
 * Answers desktop requests through one shared object, either an installed replacement or a Qt
 * implementation built on first use. File requests are turned into a configured dialog, run
 * modally and reduced to one path or nothing, while open requests go to the platform opener and
 * report failure through a callback. The free functions prepare what goes in: filter lists, the
 * proposed movie name, and the help page's path or address. Code that opens something should go
 * through TheDesktop(), otherwise an installed replacement is bypassed.
 */
#include "ui/desktop.h"

#include "platform/data_dir.h"
#include "platform/shell.h"
#include "ui/desktop_words.h"
#include "ui/message_box.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QMetaObject>
#include <QUrl>
#include <QPointer>
#include <QStringList>

namespace {

// The toolkit's own dialog, the same on every desktop; a file that must exist
// and does not is told in the program's words, and the dialog stays open.
class FileDialog : public QFileDialog {
public:
    FileDialog(QWidget* parent, const FileDialogRequest& request)
        : QFileDialog(parent), m_bMustExist(request.fileMustExist)
    {
        // The choice of the toolkit's dialog comes before the other properties, because Qt wants
        // this option settled before the dialog is configured.
        setOption(QFileDialog::DontUseNativeDialog);
        if (!request.title.isEmpty())
            setWindowTitle(request.title);
        setNameFilters(NameFiltersOf(request.filter));
        setDefaultSuffix(request.defaultExtension);
        // The folder is set before the name, so a bare file name is taken relative to it.
        if (!request.directory.isEmpty())
            setDirectory(request.directory);
        if (!request.fileName.isEmpty())
            selectFile(request.fileName);
    }

    // Returning without calling the base version keeps the dialog open, so the user can correct
    // the name.
    void accept() override
    {
        const QStringList files = selectedFiles();
        if (m_bMustExist && !files.isEmpty() && !QFileInfo::exists(files.first())) {
            AfxMessageBox(
                DesktopWords(Word::appFileNotFound, {{"path", QFileInfo(files.first()).fileName().toStdString()}}));
            return;
        }
        QFileDialog::accept();
    }

private:
    bool m_bMustExist;
};

// Takes ownership of a heap-allocated dialog. The path is copied out before the delete, and a
// cancelled dialog gives nullopt.
std::optional<QString> RunFileDialog(QFileDialog* dialog)
{
    std::optional<QString> chosen;
    if (dialog->exec() == QDialog::Accepted && !dialog->selectedFiles().isEmpty())
        chosen = dialog->selectedFiles().first();
    delete dialog;
    return chosen;
}

class QtDesktop : public Desktop {
public:
    std::optional<QString> GetOpenFileName(QWidget* parent, const FileDialogRequest& request) override
    {
        auto* dialog = new FileDialog(parent, request);
        dialog->setAcceptMode(QFileDialog::AcceptOpen);
        // With AnyFile the user may type a name that does not exist yet, and that path is returned
        // as it is.
        dialog->setFileMode(request.fileMustExist ? QFileDialog::ExistingFile : QFileDialog::AnyFile);
        return RunFileDialog(dialog);
    }

    std::optional<QString> GetSaveFileName(QWidget* parent, const FileDialogRequest& request) override
    {
        auto* dialog = new FileDialog(parent, request);
        dialog->setAcceptMode(QFileDialog::AcceptSave);
        dialog->setFileMode(QFileDialog::AnyFile);
        // Qt's option is the negative of the request's flag, hence the inversion.
        dialog->setOption(QFileDialog::DontConfirmOverwrite, !request.promptOverwrite);
        return RunFileDialog(dialog);
    }

    void ShellOpen(const QString& target, OpenFailed failed) override
    {
        // The opener's verdict comes on a thread of its own; the program's
        // thread hears of it while the application object lives.
        QPointer<QCoreApplication> app(QCoreApplication::instance());
        // The callback is copied into the lambda, so it stays usable below. Queuing it makes it
        // run from the application's event loop and not inside the opener's call.
        auto later = [app, failed] {
            if (app && failed)
                QMetaObject::invokeMethod(app, failed, Qt::QueuedConnection);
        };
        // A false result means nothing was started, so the caller hears of it before this function
        // returns.
        if (!::ShellOpen(target.toStdString(), later) && failed)
            failed();
    }
};

// Borrowed, so whoever installs a replacement must set this back to null before destroying it.
Desktop* g_installed = nullptr;

}  // namespace

Desktop& TheDesktop()
{
    static QtDesktop real;
    return g_installed ? *g_installed : real;
}

void SetDesktop(Desktop* desktop)
{
    g_installed = desktop;
}

// Walks the string in pairs of name and patterns. "Pictures|*.bmp;*.jpg||" splits into four parts,
// gives "Pictures (*.bmp *.jpg)", and stops at the empty third part. A last name without patterns
// is dropped.
QStringList NameFiltersOf(const QString& classicFilter)
{
    QStringList filters;
    const QStringList parts = classicFilter.split('|');
    for (int i = 0; i + 1 < parts.size(); i += 2) {
        const QString& name = parts[i];
        const QString& patterns = parts[i + 1];
        if (name.isEmpty())
            break;
        // The toolkit reads the patterns from the parentheses of the name.
        const QString spaced = QString(patterns).replace(';', ' ');
        // A name that already shows its patterns has them rewritten in place, so
        // "Pictures(*.bmp;*.jpg)" becomes "Pictures(*.bmp *.jpg)" and the list is not shown twice.
        filters << (name.contains('(' + patterns + ')') ? QString(name).replace(patterns, spaced)
                                                        : name + " (" + spaced + ")");
    }
    return filters;
}

void OpenHelp(Desktop::OpenFailed failed)
{
    const QString page = QString::fromStdString(dataDirectory()) + "/" SLIDORA_HELP_FILE;
    // Checked here so that a missing page is reported at once, without starting an opener.
    if (!QFileInfo(page).isFile()) {
        if (failed)
            failed();
        return;
    }
    TheDesktop().ShellOpen(page, std::move(failed));
}

QString ProductUrl()
{
    const QString url = QStringLiteral(SLIDORA_PRODUCT_URL);
    if (!url.isEmpty())
        return url;
    return QUrl::fromLocalFile(QString::fromStdString(dataDirectory()) + "/" SLIDORA_HELP_FILE).toString();
}

FileDialogRequest MovieSaveRequest(const QString& title, const std::string& presentationPath)
{
    const QFileInfo presentation(QString::fromStdString(presentationPath));
    FileDialogRequest request;
    // An empty presentation path also leads to the home folder, and then no file name is proposed.
    request.directory = presentation.absoluteDir().exists() && !presentationPath.empty()
                            ? presentation.absolutePath()
                            : QDir::homePath();
    // Only the last extension is replaced: "report.v2.ppt" proposes "report.v2.swf".
    if (!presentationPath.empty())
        request.fileName = presentation.completeBaseName() + ".swf";
    request.title = title;
    request.defaultExtension = "swf";
    request.filter = DesktopWords(Word::appSaveFilter);
    request.promptOverwrite = true;
    request.pathMustExist = true;
    return request;
}
