// slidora: the desktop program. For now it shows the About box.
#include "ui/about_dlg.h"
#include "ui/resources.h"
#include "ui/shockwave_flash.h"

#include <QApplication>

int main(int argc, char** argv)
{
    PrepareFlashPlayer();
    QApplication app(argc, argv);
    QApplication::setWindowIcon(LoadIconResource(128));
    CAboutDlg about;
    about.exec();
    return 0;
}
