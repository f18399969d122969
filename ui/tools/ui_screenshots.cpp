// ui_screenshots OUT_DIR [MOVIE.swf]: renders the About box and the dialogs
// built from the templates into PNG files, the way a person would see them.
// The main window plays the installed banner; with a movie, the preview
// window plays that movie too.
#include "ui/about_dlg.h"
#include "ui/dialog_builder.h"
#include "ui/image_button.h"
#include "ui/shockwave_flash.h"

#include "platform/data_dir.h"

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QEventLoop>
#include <QPixmap>
#include <QTimer>

#include <cstdio>

namespace {

// The player needs the event loop to load and draw a movie.
void LetThePlayerDraw(QWidget& dialog)
{
    dialog.show();
    QEventLoop loop;
    QTimer::singleShot(3000, &loop, &QEventLoop::quit);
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

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 2 && argc != 3) {
        std::fprintf(stderr, "usage: ui_screenshots OUT_DIR [MOVIE.swf]\n");
        return 1;
    }
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    PrepareFlashPlayer();
    QApplication app(argc, argv);
    const QDir out(QString::fromLocal8Bit(argv[1]));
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
        QString name = QStringLiteral("dialog_%1.png").arg(id);
        CShockwaveFlash flash;
        if (id == 102 && flash.SubclassDlgItem(1051, &dialog)) {
            flash.SetMovie(QString::fromStdString(DataDirectory()) + "/Effect Sound/banner.swf");
            LetThePlayerDraw(dialog);
        }
        if (id == 139 && argc == 3 && flash.SubclassDlgItem(1045, &dialog)) {
            name = QStringLiteral("dialog_%1_movie.png").arg(id);
            flash.SetMovie(QString::fromLocal8Bit(argv[2]));
            LetThePlayerDraw(dialog);
        }
        ok = Save(dialog, out, name) && ok;
    }
    return ok ? 0 : 1;
}
