// slidora: the desktop program. It works in the current directory, which
// holds the installed working files (the launcher prepares one per user).
#include "platform/crash_report.h"
#include "platform/exit_cleanup.h"
#include "ui/converter_app.h"
#include "ui/shockwave_flash.h"

#include <QApplication>

#include <string>

int main(int argc, char** argv)
{
    // Before any thread starts, the web engine's included: each inherits the
    // blocked termination signals, which only the watcher takes.
    InstallTerminationCleanup();
    InstallCrashReport("slidora");
    // Whatever escaped ends the program with one line, its working files
    // removed as on a termination signal.
    InstallEscapedExceptionReport(
        [](const EscapedException& e) {
            if (e.outOfMemory)
                return std::string("slidora: 메모리가 부족해 프로그램을 끝냈습니다.");
            return "slidora: 내부 오류로 프로그램을 끝냈습니다" +
                   (e.what.empty() ? std::string(".") : " (" + e.what + ").");
        },
        1);
    PrepareFlashPlayer();
    QApplication app(argc, argv);
    CConverterApp theApp;
    theApp.InitInstance();
    return 0;
}
