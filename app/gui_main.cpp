// slidora: the desktop program. It works in the current directory, which
// holds the installed working files (the launcher prepares one per user).
#include "platform/crash_report.h"
#include "platform/exit_cleanup.h"
#include "ui/converter_app.h"
#include "ui/quiet_start.h"
#include "ui/shockwave_flash.h"

#include <QApplication>

#include <cstdio>
#include <cstring>
#include <string>

namespace {

const char* const kUsage =
    "사용법: slidora [--help | --version]\n"
    "\n"
    "프레젠테이션(.ppt, .pptx, .pps, .ppsx, .odp, ...)의 슬라이드를 플래시(SWF)\n"
    "슬라이드 쇼 무비와 그 무비를 재생하는 HTML 페이지로 바꾸는 데스크톱 프로그램입니다.\n"
    "창에서 불러오기로 프레젠테이션을 열고, 화면설정으로 설정을 바꾸고, 미리보기나\n"
    "변환하기를 누르세요. 명령줄에서 변환하려면 slidora-cli --help를 보세요.\n"
    "\n"
    "  --help      이 설명\n"
    "  --version   프로그램의 버전\n"
    "\n"
    "환경 변수 SLIDORA_DEBUG=1: 웹 엔진과 Qt의 진단 출력을 터미널에 보입니다.\n";

}  // namespace

int main(int argc, char** argv)
{
    // Answered before anything starts: no display, no working folder needed.
    if (argc > 1 && (std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0)) {
        std::fputs(kUsage, stdout);
        return 0;
    }
    if (argc > 1 && std::strcmp(argv[1], "--version") == 0) {
        std::printf("slidora %s\n", SLIDORA_VERSION);
        return 0;
    }
    // Before any thread starts, the web engine's included: each inherits the
    // blocked termination signals, which only the watcher takes.
    InstallTerminationCleanup();
    InstallCrashReport("slidora");
    QuietStartUnlessDebugging();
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
