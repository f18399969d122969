// ui_screenshots OUT_DIR: renders the About box and the dialogs built from
// the templates into PNG files, the way a person would see them.
#include "ui/about_dlg.h"
#include "ui/dialog_builder.h"
#include "ui/image_button.h"
#include "ui/shockwave_flash.h"

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QPixmap>

#include <cstdio>

namespace {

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
    if (argc != 2) {
        std::fprintf(stderr, "usage: ui_screenshots OUT_DIR\n");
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
        ok = Save(dialog, out, QStringLiteral("dialog_%1.png").arg(id)) && ok;
    }
    return ok ? 0 : 1;
}
