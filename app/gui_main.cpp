// slidora: the desktop program. It works in the current directory, which
// holds the installed working files (the launcher prepares one per user).
#include "ui/converter_app.h"
#include "ui/shockwave_flash.h"

#include <QApplication>

int main(int argc, char** argv)
{
    PrepareFlashPlayer();
    QApplication app(argc, argv);
    CConverterApp theApp;
    theApp.InitInstance();
    return 0;
}
