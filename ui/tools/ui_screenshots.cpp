// ui_screenshots OUT_DIR [PRESENTATION]: renders the About box, the dialogs
// built from the templates and the settings sheet's two pages (the first
// sample slide as a 12-slide presentation's thumbnail) with the colour
// picker's popup, the open dialog and a message box in the program's Korean
// into PNG files, the way a person would see them. With a
// presentation (opened by the real presentation application) it also shows
// the program at work: the main window with the presentation opened, the
// conversion dialog halfway through, and the preview window playing the
// slide show.
#include "ui/about_dlg.h"
#include "ui/color_button.h"
#include "ui/convert_dlg.h"
#include "ui/desktop.h"
#include "ui/dialog_builder.h"
#include "ui/image.h"
#include "ui/image_button.h"
#include "ui/main_dlg.h"
#include "ui/message_box.h"
#include "ui/preference_sheet_dlg.h"
#include "ui/preview_dlg.h"
#include "ui/open_folder.h"
#include "ui/shockwave_flash.h"
#include "ui/translations.h"

#include "convert/effect_preview.h"
#include "convert/work_files.h"
#include "platform/data_dir.h"

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QEventLoop>
#include <QFrame>
#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>
#include <QMessageBox>
#include <QPixmap>
#include <QProgressBar>
#include <QTemporaryDir>
#include <QTimer>

#include <cstdio>
#include <functional>

namespace {

// The player needs the event loop to load and draw a movie.
void LetThePlayerDraw(QWidget& dialog, int ms = 3000)
{
    dialog.show();
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

bool Save(QWidget& widget, const QDir& out, const QString& name)
{
    widget.show();
    QApplication::processEvents();
    const bool ok = widget.grab().save(out.filePath(name));
    std::printf("%s %dx%d\n", qPrintable(name), widget.width(), widget.height());
    return ok;
}

// Answers the open dialog with the presentation; opens nothing.
class ScriptedDesktop : public Desktop {
public:
    explicit ScriptedDesktop(QString presentation) : m_presentation(std::move(presentation)) {}
    std::optional<QString> GetOpenFileName(QWidget*, const FileDialogRequest&) override { return m_presentation; }
    std::optional<QString> GetSaveFileName(QWidget*, const FileDialogRequest&) override { return std::nullopt; }
    void ShellOpen(const QString&, OpenFailed) override {}

private:
    QString m_presentation;
};

class PrintedMessages : public MessageBoxes {
public:
    void show(const QString& text) override
    {
        std::fprintf(stderr, "message: %s\n", qPrintable(text));
        ok = false;
    }
    bool ask(const QString& question) override
    {
        std::fprintf(stderr, "question: %s\n", qPrintable(question));
        return true;
    }
    bool ok = true;
};

// A working folder with the installed working files, as the launcher makes it.
bool PrepareWorkFolder(const QString& work)
{
    const QString data = QString::fromStdString(dataDirectory());
    const std::string from = data.toStdString(), to = work.toStdString();
    QDir().mkpath(QString::fromStdString(imageTempFolder(to)));
    bool ok = true;
    for (const SamplePicture picture : {SamplePicture::first, SamplePicture::second})
        ok = QFile::copy(QString::fromStdString(samplePicturePath(from, picture)),
                         QString::fromStdString(samplePicturePath(to, picture))) &&
             ok;
    return QFile::link(QString::fromStdString(effectSoundFolder(from)),
                       QString::fromStdString(effectSoundFolder(to))) &&
           ok;
}

bool ShowTheProgramAtWork(const QDir& out, const QString& presentation)
{
    QTemporaryDir work;
    if (!work.isValid() || !PrepareWorkFolder(work.path()))
        return false;
    ScriptedDesktop desktop(QFileInfo(presentation).absoluteFilePath());
    SetDesktop(&desktop);
    PrintedMessages messages;
    ScopedMessageBoxes scope(messages);
    AppSettings settings = makeDefaultSettings(work.path().toStdString());

    bool ok = true;
    {
        CMainDlg main(settings);
        main.OnOpenPresentation();
        LetThePlayerDraw(main);
        ok = Save(main, out, "main_window.png") && messages.ok && ok;

        CConvertDlg convert(settings, &main);
        bool saved = false;
        QObject::connect(&convert, &CConvertDlg::progressShown, [&](int percent) {
            if (!saved && percent >= 40 && percent < 100) {
                saved = true;
                ok = Save(convert, out, "convert_dlg.png") && ok;
            }
        });
        ok = convert.DoModal() == QDialog::Accepted && saved && ok;
        settings.RememberLastBuild();

        CPreviewDlg preview(settings, &main);
        LetThePlayerDraw(preview);
        ok = Save(preview, out, "preview_dlg.png") && messages.ok && ok;
    }
    SetDesktop(nullptr);
    return ok;
}

// The sheet over a working folder of its own, with the sample slides and the
// still picture the main window would have written.
bool SaveSettingsSheet(const QDir& out)
{
    QTemporaryDir work;
    if (!work.isValid() || !PrepareWorkFolder(work.path()))
        return false;
    const AppSettings settings = makeDefaultSettings(work.path().toStdString());
    CImage thumbnail;
    if (!BuildDefaultEffectMovie(settings).ok() ||
        !thumbnail.LoadJpeg(samplePicturePath(settings.m_strWorkDir, SamplePicture::first)))
        return false;

    CPreferenceSheet sheet(QString::fromUtf8("설정"), settings);
    sheet.m_nSlideCount = 12;
    sheet.m_pScreenImage = &thumbnail;
    bool ok = Save(sheet, out, "settings_screen.png");
    if (auto* colour = qobject_cast<ColorButton*>(GetDlgItem(sheet.m_pageScreen, 1040))) {
        colour->click();
        ok = colour->GetPopup() && Save(*colour->GetPopup(), out, "settings_color_popup.png") && ok;
        if (colour->GetPopup())
            colour->GetPopup()->close();
    }
    sheet.SetActivePage(CPreferenceSheet::kEffectPage);
    LetThePlayerDraw(sheet);
    ok = Save(sheet, out, "settings_transition.png") && ok;
    return ok;
}

// Saves the next modal dialog of kind T once it has drawn itself, then
// closes it; the dialog is run by `run`.
template <typename T>
bool SaveModal(const QDir& out, const QString& name, const std::function<void()>& run)
{
    bool saved = false;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        auto* dialog = qobject_cast<T*>(QApplication::activeModalWidget());
        if (!dialog || saved)
            return;
        saved = true;
        QEventLoop loop;
        QTimer::singleShot(500, &loop, &QEventLoop::quit);
        loop.exec();
        saved = Save(*dialog, out, name);
        static_cast<QDialog*>(dialog)->done(QDialog::Rejected);
    });
    poll.start(20);
    run();
    return saved;
}

// The toolkit's own dialogs in the program's language: the open dialog of
// the main window, where a presentation was last opened (the sample's
// folder), and a message box, the one of a movie size no movie can have.
bool SaveKoreanDialogs(const QDir& out, const QString& samples)
{
    const ProgramTranslations translations;
    QTemporaryDir work, config;
    if (!translations.loaded() || !work.isValid() || !config.isValid() || !PrepareWorkFolder(work.path()))
        return false;
    const QByteArray configHome = qgetenv("XDG_CONFIG_HOME");
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(config.path()));
    RememberOpenFolder(samples);
    AppSettings settings = makeDefaultSettings(work.path().toStdString());
    bool ok = true;
    {
        CMainDlg main(settings);
        main.show();
        ok = SaveModal<QFileDialog>(out, "open_dialog.png", [&] { main.OnOpenPresentation(); });

        CPreferenceSheet sheet(QString::fromUtf8("설정"), settings, &main);
        sheet.show();
        if (auto* width = qobject_cast<QLineEdit*>(GetDlgItem(sheet.m_pageScreen, 1014)))
            width->clear();
        ok = SaveModal<QMessageBox>(out, "message_box.png", [&] { sheet.accept(); }) && ok;
    }
    qputenv("XDG_CONFIG_HOME", configHome);
    return ok;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 2 && argc != 3) {
        std::fprintf(stderr, "usage: ui_screenshots OUT_DIR [PRESENTATION]\n");
        return 1;
    }
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    PrepareFlashPlayer();
    QApplication app(argc, argv);
    const QDir out(QDir(QString::fromLocal8Bit(argv[1])).absolutePath());
    out.mkpath(".");

    bool ok = true;
    CAboutDlg about;
    ok = Save(about, out, "about_100.png") && ok;

    for (int id : {102, 130, 131, 139, 142}) {
        QDialog dialog;
        BuildFromTemplate(dialog, id);
        if (id == 102) {
            const int images[][3] = {{1000, 135, 136}, {1001, 147, 148}, {1002, 137, 138},
                                     {1003, 141, 140}, {1005, 143, 144}, {1047, 146, 145}};
            for (const auto& b : images)
                if (auto* button = qobject_cast<ImageButton*>(GetDlgItem(dialog, b[0]))) {
                    button->SetImage(b[1], b[2]);
                    button->SetFlatStyle(ImageButton::BUTTONSTYLE_SEMIFLAT);
                }
        }
        CShockwaveFlash flash;
        if (id == 102 && flash.SubclassDlgItem(1051, &dialog)) {
            flash.SetMovie(QString::fromStdString(bannerMoviePath(dataDirectory())));
            LetThePlayerDraw(dialog);
        }
        ok = Save(dialog, out, QStringLiteral("dialog_%1.png").arg(id)) && ok;
    }
    ok = SaveSettingsSheet(out) && ok;
    ok = SaveKoreanDialogs(out, QFileInfo(QString::fromLocal8Bit(argc == 3 ? argv[2] : ".")).absolutePath()) && ok;
    if (argc == 3)
        ok = ShowTheProgramAtWork(out, QString::fromLocal8Bit(argv[2])) && ok;
    return ok ? 0 : 1;
}
