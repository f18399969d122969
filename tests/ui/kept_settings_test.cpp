// The settings sheet's settings kept between runs: read back by the next
// run's start; a setting missing from the file keeps its default; a file
// that is not ours gives the defaults and one line, and is moved aside by
// the next save.
#include "ui/converter_app.h"
#include "ui/kept_settings.h"
#include "ui/main_dlg.h"
#include "ui/open_folder.h"

#include "modal_watch.h"
#include "recording_desktop.h"
#include "recording_message_boxes.h"
#include "tests/support/temp_dir.h"
#include "work_folder.h"

#include <QMetaObject>
#include <QSettings>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;

namespace {

class KeptSettingsTest : public testing::Test {
protected:
    KeptSettingsTest() : m_previous(qgetenv("XDG_CONFIG_HOME"))
    {
        qputenv("XDG_CONFIG_HOME", config.path().string().c_str());
    }
    ~KeptSettingsTest() override { qputenv("XDG_CONFIG_HOME", m_previous); }

    std::string File() const { return config.file("slidora/slidora.conf"); }
    void Write(const std::string& bytes) const
    {
        fs::create_directories(config.file("slidora"));
        std::ofstream(File(), std::ios::binary) << bytes;
    }

    // The settings a new run of the program starts with.
    AppSettings NextRun()
    {
        fs::current_path(work.path());
        RecordingMessageBoxes boxes;
        ModalWatch modals;
        modals.onShown = [](QDialog& dialog) {
            if (auto* main = qobject_cast<CMainDlg*>(&dialog))
                QMetaObject::invokeMethod(
                    main, [main] { main->DestroyWindow(); }, Qt::QueuedConnection);
            return false;
        };
        CConverterApp app;
        app.InitInstance();
        EXPECT_TRUE(boxes.texts.empty()) << boxes.texts.front();
        return app.GetSettings();
    }

    static void ExpectSame(const AppSettings& a, const AppSettings& b)
    {
        EXPECT_TRUE(a.buildValues() == b.buildValues());
        EXPECT_EQ(a.m_pagePlayer, b.m_pagePlayer);
    }

    TempDir config;
    TestWorkFolder work;
    AppSettings defaults = work.settings();

private:
    QByteArray m_previous;
};

// Every setting of the sheet away from its default.
AppSettings Changed(AppSettings s)
{
    s.m_nNavCorner = navTopLeft;
    s.m_bShowNavButtons = !s.m_bShowNavButtons;
    s.m_bShowPageCount = !s.m_bShowPageCount;
    s.m_bKeyNavigation = !s.m_bKeyNavigation;
    s.m_clrArrow = 0x00FF8000;
    s.m_nEffect = effectOverlap;
    s.m_nEffectFrames = 14;
    s.m_nEffectSound = effectSound3;
    s.m_bSkipHidden = 1;
    s.m_bBuildSteps = 0;
    s.m_pagePlayer = PagePlayer::ruffle;
    return s;
}

TEST_F(KeptSettingsTest, EverySettingOfTheSheetComesBackInTheNextRun)
{
    // No file yet: the defaults, without a word.
    ExpectSame(NextRun(), defaults);

    const AppSettings changed = Changed(defaults);
    KeepSettings(changed);
    ExpectSame(NextRun(), changed);
    // The arrow colour is written as people write colours.
    EXPECT_EQ(QSettings(QString::fromStdString(File()), QSettings::IniFormat).value("Screen/ArrowColor").toString(),
              "#0080FF");

    // The sheet's OK keeps what it set.
    {
        AppSettings settings = defaults;
        RecordingDesktop desktop;
        RecordingMessageBoxes boxes;
        ModalWatch modals;  // accepts the sheet as it is
        CMainDlg main(settings);
        fs::remove(File());
        main.OnSettings();
    }
    ExpectSame(NextRun(), defaults);
    EXPECT_TRUE(QSettings(QString::fromStdString(File()), QSettings::IniFormat).contains("Screen/Corner"));
}

TEST_F(KeptSettingsTest, ASettingMissingFromTheFileKeepsItsDefault)
{
    Write("[Screen]\nCorner=2\n\n[OpenDialog]\nFolder=/tmp\n");
    AppSettings expected = defaults;
    expected.m_nNavCorner = navTopRight;
    AppSettings read = defaults;
    EXPECT_FALSE(LoadKeptSettings(read));
    ExpectSame(read, expected);
}

TEST_F(KeptSettingsTest, AFileThatIsNotOursGivesTheDefaultsAndOneLine)
{
    std::string noise;
    for (int i = 0; i < 4096; ++i)
        noise += char((i * 7919 + 13) % 256);
    const struct {
        const char* what;
        std::string bytes;
    } cases[] = {
        {"binary noise", noise},
        {"another program's file", "{\"window\": {\"width\": 800}}\n"},
        {"a corner out of range", "[Screen]\nCorner=9\nShowPageCount=0\n"},
        {"an odd transition length", "[Transition]\nFrames=7\n"},
        {"a colour that is none", "[Screen]\nArrowColor=#GG0000\n"},
        {"an unknown page kind", "[Transition]\nPage=flash9\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Write(c.bytes);
        AppSettings read = defaults;
        const std::optional<QString> line = LoadKeptSettings(read);
        ASSERT_TRUE(line);
        EXPECT_FALSE(line->contains('\n'));
        EXPECT_TRUE(line->contains(QString::fromStdString(File())));
        ExpectSame(read, defaults);
    }

    // The next save puts the unreadable file aside and writes one of ours.
    Write(noise);
    const AppSettings changed = Changed(defaults);
    KeepSettings(changed);
    std::ifstream aside(File() + ".bad", std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(aside), {}), noise);
    AppSettings read = defaults;
    EXPECT_FALSE(LoadKeptSettings(read));
    ExpectSame(read, changed);
}

}  // namespace
