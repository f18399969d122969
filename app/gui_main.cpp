// slidora: the desktop program. It works in the current directory, which
// holds the installed working files (the launcher prepares one per user).
#include "platform/crash_report.h"
#include "platform/exit_cleanup.h"
#include "ui/converter_app.h"
#include "ui/desktop_words.h"
#include "ui/quiet_start.h"
#include "ui/shockwave_flash.h"

#include <QApplication>

#include <cstdio>
#include <cstring>
#include <string>

int main(int argc, char** argv)
{
    // Answered before anything starts: no display, no working folder needed.
    if (argc > 1 && (std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0)) {
        std::fputs(catalogueText(Word::appUsage, kDesktopLanguage), stdout);
        return 0;
    }
    if (argc > 1 && std::strcmp(argv[1], "--version") == 0) {
        std::printf("slidora %s\n", SLIDORA_VERSION);
        return 0;
    }
    // Before any thread starts, the web engine's included: each inherits the
    // blocked termination signals, which only the watcher takes.
    installTerminationCleanup();
    installCrashReport("slidora");
    QuietStartUnlessDebugging();
    // Whatever escaped ends the program with one line, its working files
    // removed as on a termination signal.
    installEscapedExceptionReport(
        [](const EscapedException& e) {
            if (e.outOfMemory)
                return sayIn(kDesktopLanguage, Word::appOutOfMemory);
            return e.what.empty() ? sayIn(kDesktopLanguage, Word::appInternalError)
                                  : sayIn(kDesktopLanguage, Word::appInternalErrorBecause, {{"reason", e.what}});
        },
        1);
    PrepareFlashPlayer();
    QApplication app(argc, argv);
    CConverterApp theApp;
    theApp.InitInstance();
    return 0;
}
