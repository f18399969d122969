// The UI tests run inside one QApplication on the offscreen platform; the web
// engine runs without its sandbox, which cannot start as root.
#include "ui/shockwave_flash.h"

#include <QApplication>

#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    testing::InitGoogleTest(&argc, argv);
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    if (qEnvironmentVariableIsEmpty("QTWEBENGINE_DISABLE_SANDBOX"))
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    PrepareFlashPlayer();
    QApplication app(argc, argv);
    return RUN_ALL_TESTS();
}
