// slidora: the desktop program. It works in the current directory, which
// holds the installed working files (the launcher prepares one per user).
#include "platform/crash_report.h"
#include "platform/exit_cleanup.h"
#include "ui/converter_app.h"
#include "ui/shockwave_flash.h"

#include <QApplication>

int main(int argc, char** argv)
{
    // Before any thread starts, the web engine's included: each inherits the
    // blocked termination signals, which only the watcher takes.
    InstallTerminationCleanup();
    InstallCrashReport("slidora");
    PrepareFlashPlayer();
    QApplication app(argc, argv);
    CConverterApp theApp;
    theApp.InitInstance();
    return 0;
}
