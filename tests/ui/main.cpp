// The UI tests run inside one QApplication on the offscreen platform, with a
// 1280 x 1024 screen; the web engine runs without its sandbox, which cannot
// start as root. The user's configuration and runtime folders are the run's
// own, so no test keeps a folder in the real ones (the web engine's sound
// client, given no runtime folder, leaves a pulse-* folder in /tmp).
#include "platform/exit_cleanup.h"
#include "ui/shockwave_flash.h"

#include "tests/support/temp_dir.h"

#include <QApplication>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

int main(int argc, char** argv)
{
    // As the desktop program does, before any thread starts.
    installTerminationCleanup();
    testing::InitGoogleTest(&argc, argv);
    const TempDir run;
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        const std::string screens = run.file("screens.json");
        std::ofstream(screens) << R"({"screens": [{"name": "test", "x": 0, "y": 0, "width": 1280, "height": 1024,)"
                                  R"( "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1}]})";
        qputenv("QT_QPA_PLATFORM", QByteArray("offscreen:configfile=") + screens.c_str());
    }
    qputenv("XDG_CONFIG_HOME", run.file("config").c_str());
    if (qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR")) {
        const std::string runtime = run.file("runtime");
        std::filesystem::create_directory(runtime);
        std::filesystem::permissions(runtime, std::filesystem::perms::owner_all);
        qputenv("XDG_RUNTIME_DIR", runtime.c_str());
    }
    if (qEnvironmentVariableIsEmpty("QTWEBENGINE_DISABLE_SANDBOX"))
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    PrepareFlashPlayer();
    QApplication app(argc, argv);
    return RUN_ALL_TESTS();
}
