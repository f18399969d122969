// The settings sheet's window on a real X server: showing the transition
// page, whose player composes through OpenGL, keeps the window the sheet
// opened with, so that the window manager does not place it anew.
#include "ui/preference_sheet_dlg.h"

#include "tests/support/process.h"
#include "tests/ui/settings_fixture.h"
#include "tests/ui/x_display.h"

#include <QGuiApplication>
#include <QWebEngineView>
#include <QWindow>

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace {

TEST(SheetOnX, ShowingTheTransitionPageKeepsTheSheetsWindowAndPlace)
{
    // Run again under an X server of the test's own.
    if (QGuiApplication::platformName() != "xcb") {
        const XvfbDisplay display;
        ASSERT_TRUE(display.ok()) << "Xvfb did not start";
        // In a sanitizer build, the X and GL libraries' own leaks are not
        // ours to report: the offscreen runs check the program's. Nor is
        // xkbcommon's strndup of a keymap name that is not NUL-terminated,
        // which ASan's strndup wrapper reads past.
        const char* asan = std::getenv("ASAN_OPTIONS");
        const std::string asanOptions = std::string(asan ? asan : "") + ":detect_leaks=0:intercept_strndup=0";
        const ProcessResult run =
            runProcess({"env", "DISPLAY=" + display.name(), "QT_QPA_PLATFORM=xcb", "ASAN_OPTIONS=" + asanOptions,
                        TestProgramPath(), "--gtest_filter=SheetOnX.*"});
        EXPECT_EQ(run.exitCode, 0) << run.out;
        EXPECT_NE(run.out.find("[  PASSED  ] 1 test."), std::string::npos) << run.out;
        return;
    }

    SettingsFolder folder;
    ASSERT_TRUE(folder.ok());
    CPreferenceSheet sheet(QString::fromUtf8("설정"), folder.settings);
    sheet.show();
    ASSERT_TRUE(WaitUntil([&] { return sheet.windowHandle() && sheet.windowHandle()->isExposed(); }));
    const WId window = sheet.winId();
    const QPoint place = sheet.pos();

    sheet.SetActivePage(CPreferenceSheet::kEffectPage);
    QWidget* player = sheet.m_pageEffect.GetFlash().GetView();
    ASSERT_TRUE(player);
    ASSERT_TRUE(WaitUntil([&] { return player->isVisible(); }));
    RunEventLoop(1000);
    EXPECT_EQ(sheet.winId(), window) << "the window was made again";
    EXPECT_EQ(sheet.pos(), place);
}

}  // namespace
