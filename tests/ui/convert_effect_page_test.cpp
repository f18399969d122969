// The transition page: effect and speed rebuild the preview movie and the
// player control that shows it; the sound preview plays through a real ALSA
// device whose output the test reads back.
#include "ui/convert_effect_page.h"
#include "ui/preference_sheet_dlg.h"

#include "ui/dialog_builder.h"
#include "ui/image_button.h"

#include "tests/support/alsa_config.h"
#include "tests/support/peers.h"
#include "tests/support/riff_bytes.h"
#include "tests/ui/paced_listener.h"
#include "tests/ui/recording_message_boxes.h"
#include "tests/ui/settings_fixture.h"

#include <QImage>
#include <QPushButton>
#include <QCheckBox>
#include <QRadioButton>
#include <QSlider>
#include <QStyleOptionSlider>
#include <QTest>
#include <QWebEngineView>

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <thread>

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

template <typename T = QWidget>
T* Item(const QWidget& page, int id)
{
    // Gives null when the page has no control of that number or when the control is of another
    // type, so a test that asks for the wrong class notices it.
    return qobject_cast<T*>(GetDlgItem(page, id));
}

// 16-bit stereo samples that count up from 1.
std::string CountingSamples(size_t frames)
{
    std::string bytes;
    // Each frame has two samples of two bytes, so the result is 4 * frames bytes long. Values run
    // from 1 to 32000 and start again at 1: they stay within 16 bits and never become 0, which
    // keeps them apart from silence.
    for (size_t i = 0; i < 2 * frames; ++i)
        bytes += le16(uint16_t(int16_t(int(i % 32000) + 1)));
    return bytes;
}

// The centre of the slider's handle when it stands at `value`.
QPoint HandleCentre(const QSlider& slider, int value)
{
    // The option is filled by hand so that the style can be asked about a position the slider does
    // not have yet. The slider itself is not moved, and the point is in its own coordinates, as
    // the mouse functions expect.
    QStyleOptionSlider opt;
    opt.initFrom(&slider);
    opt.subControls = QStyle::SC_All;
    opt.orientation = slider.orientation();
    opt.minimum = slider.minimum();
    opt.maximum = slider.maximum();
    opt.tickPosition = slider.tickPosition();
    opt.tickInterval = slider.tickInterval();
    opt.singleStep = slider.singleStep();
    opt.pageStep = slider.pageStep();
    opt.sliderPosition = value;
    opt.sliderValue = value;
    return slider.style()->subControlRect(QStyle::CC_Slider, &opt, QStyle::SC_SliderHandle, &slider).center();
}

int FrameCount(const std::string& movie)
{
    const SwfCheck check = checkSwf(movie);
    EXPECT_TRUE(check.valid) << check.message;
    // An invalid movie is reported above and gives -1, which matches no expected count, and the
    // header is not looked up in that case.
    return check.valid ? int(check.movie.at("header").at("frameCount")) : -1;
}

// Opens a preference sheet over a temporary folder and gives the tests short ways to the controls
// of the effect page. The controls are looked up anew at each call because the page replaces its
// player while a test runs. The two state checks compare the player, the timer and the buttons
// together, so a half-finished change between idle and playing is noticed.
class EffectPageTest : public ::testing::Test {
protected:
    void Open()
    {
        ASSERT_TRUE(folder.ok());
        sheet = std::make_unique<CPreferenceSheet>(QString::fromUtf8("설정"), folder.settings);
        sheet->show();
        // The page builds its controls only when it is first made active, so looking up controls
        // or clicking before that would find nothing.
        ASSERT_FALSE(page().IsCreated());
        sheet->SetActivePage(CPreferenceSheet::kEffectPage);
        ASSERT_TRUE(page().IsCreated());
    }

    CConvertEffectPage& page() { return sheet->m_pageEffect; }
    ImageButton* play() { return Item<ImageButton>(page(), 1031); }
    ImageButton* stop() { return Item<ImageButton>(page(), 1039); }
    QSlider* slider() { return Item<QSlider>(page(), 1032); }
    void Click(int id) { QTest::mouseClick(GetDlgItem(page(), id), Qt::LeftButton); }
    std::string effectMovie() const { return folder.file("ImageTemp/Effect.swf"); }

    // With nothing playing, the play button depends on the chosen sound: pass true when a sound is
    // selected and false for no sound.
    bool Idle(bool playable)
    {
        return !page().m_bPlaying && !page().m_pPlayer && !page().IsPlayTimerActive() &&
               play()->isEnabled() == playable && !stop()->isEnabled();
    }
    bool Playing()
    {
        return page().m_bPlaying && page().m_pPlayer && page().IsPlayTimerActive() && !play()->isEnabled() &&
               stop()->isEnabled();
    }

    // The sheet is declared last and so destroyed first, while the settings it was given and the
    // message recorder still exist.
    SettingsFolder folder;
    RecordingMessageBoxes boxes;
    std::unique_ptr<CPreferenceSheet> sheet;
};

TEST_F(EffectPageTest, OpensWithTheDefaultsAndTheStillPicture)
{
    Open();
    EXPECT_TRUE(Item<QRadioButton>(page(), 1025)->isChecked());
    EXPECT_TRUE(Item<QRadioButton>(page(), 1038)->isChecked());
    EXPECT_EQ(slider()->minimum(), 1);
    EXPECT_EQ(slider()->maximum(), 10);
    EXPECT_EQ(slider()->value(), 5);
    EXPECT_FALSE(play()->isEnabled());
    EXPECT_FALSE(stop()->isEnabled());
    EXPECT_FALSE(play()->Image().isNull());
    EXPECT_FALSE(stop()->Image().isNull());
    EXPECT_EQ(page().m_nEffect, effectNone);
    EXPECT_EQ(page().m_nEffectSound, effectSoundNone);
    // The speed is kept as two frames per slider position: position 5 gives 10.
    EXPECT_EQ(page().m_nEffectFrames, 10);

    CShockwaveFlash& flash = page().GetFlash();
    ASSERT_TRUE(flash.GetView());
    EXPECT_EQ(GetDlgItem(page(), 1045), flash.GetView());
    EXPECT_EQ(flash.GetMovie(), QString::fromStdString(folder.file("ImageTemp/DefaultEffect.swf")));
    // The title bar of the first sample slide shows in the control, and
    // stays: the control holds the first frame.
    const QRgb title = QImage(QString::fromStdString(folder.file("ImageTemp/a.jpg"))).pixel(20, 6);
    const auto showsTitle = [&] {
        const QImage shot = flash.GetView()->grab().toImage();
        int n = 0;
        for (int y = 0; y < shot.height(); ++y)
            for (int x = 0; x < shot.width(); ++x) {
                const QRgb p = shot.pixel(x, y);
                // Adds 1 for a pixel whose three channel differences sum to less than 40: 13 on
                // each channel gives 39 and counts, 14 on each gives 42 and does not. The
                // tolerance leaves room for scaling and colour rounding in the player.
                n += std::abs(qRed(p) - qRed(title)) + std::abs(qGreen(p) - qGreen(title)) +
                         std::abs(qBlue(p) - qBlue(title)) <
                     40;
            }
        return n > 1000;
    };
    // The player loads and draws on its own time, so the picture is waited for. The extra second
    // afterwards lets a movie that wrongly runs on move away from the first frame before the
    // second look.
    EXPECT_TRUE(WaitUntil(showsTitle, 20000));
    RunEventLoop(1000);
    EXPECT_TRUE(showsTitle());
}

TEST_F(EffectPageTest, ReopenedWithATransitionChosenThePageShowsItsPreview)
{
    // The choice is stored before the sheet is made, so the page has to build the preview by
    // itself while opening, without a click.
    folder.settings.m_nEffect = effectSlideFromTop;
    folder.settings.m_nEffectFrames = 6;
    Open();
    EXPECT_TRUE(Item<QRadioButton>(page(), 1028)->isChecked());
    EXPECT_EQ(page().GetFlash().GetMovie(), QString::fromStdString(effectMovie()));
    // The transition takes the 6 frames of the setting and the result is then held for 10 more,
    // which makes 16.
    EXPECT_EQ(FrameCount(effectMovie()), 16);
    EXPECT_EQ(GetDlgItem(page(), 1045), page().GetFlash().GetView());
    EXPECT_EQ(page().findChildren<QWebEngineView*>().size(), 1);
    EXPECT_TRUE(boxes.texts.empty());
}

// Pixels near white, out of all, in a grab of the player.
double WhiteShare(const QImage& shot)
{
    int n = 0;
    for (int y = 0; y < shot.height(); ++y)
        for (int x = 0; x < shot.width(); ++x) {
            const QRgb p = shot.pixel(x, y);
            n += qRed(p) > 235 && qGreen(p) > 235 && qBlue(p) > 235;
        }
    // A grab without any pixels counts as completely white. It can then never pass for a playing
    // movie, and the division by zero is avoided.
    return shot.isNull() ? 1.0 : double(n) / (shot.width() * shot.height());
}

TEST_F(EffectPageTest, TheCrossFadeLoopsWithoutAnEmptyFrame)
{
    // The test tells an empty stage by its whiteness, so both sample pictures must themselves be
    // less than half white for the result to mean anything.
    for (const char* sample : {"a.jpg", "b.jpg"})
        ASSERT_LT(WhiteShare(QImage(QString::fromStdString(folder.file(std::string("ImageTemp/") + sample)))), 0.5)
            << sample << " must not pass for an empty stage";
    Open();
    Click(1030);
    QWidget* view = page().GetFlash().GetView();
    ASSERT_TRUE(view);
    // The measuring starts only once a picture is up, so the blank player during loading is not
    // counted as an empty frame.
    ASSERT_TRUE(WaitUntil([&] { return WhiteShare(view->grab().toImage()) < 0.5; }, 20000)) << "never played";
    // Two loops of 20 frames at 12 frames a second, and a little more; each
    // frame lasts 83 ms, and the grabs come much faster.
    const auto start = std::chrono::steady_clock::now();
    int grabs = 0, white = 0;
    while (std::chrono::steady_clock::now() - start < 4s) {
        RunEventLoop(5);
        ++grabs;
        white += WhiteShare(view->grab().toImage()) > 0.9;
    }
    // More than 80 grabs in 4 seconds means one every 50 ms on average, closer together than the
    // 83 ms that a frame stays up.
    EXPECT_GT(grabs, 80) << "too few grabs to see every frame";
    EXPECT_EQ(white, 0) << "of " << grabs << " grabs";
}

TEST_F(EffectPageTest, EachEffectWritesItsPreviewAndANewPlayerShowsIt)
{
    Open();
    struct Case {
        int radio;
        int32_t effect;
        int frames;
    };
    // Ten steps at the default speed, held for ten frames; no effect is the still picture.
    const Case cases[] = {{1026, 1, 20}, {1027, 2, 20}, {1028, 3, 20}, {1029, 4, 20}, {1030, 5, 20}, {1025, 6, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.radio);
        // Deleting the movie first means that the frame count below can only come from a file
        // written by this click, not from the round before.
        fs::remove(effectMovie());
        // This pointer is only compared and never followed, because the click may destroy the
        // control it names.
        const QWidget* before = GetDlgItem(page(), 1045);
        Click(c.radio);
        EXPECT_EQ(page().m_nEffect, c.effect);
        EXPECT_EQ(FrameCount(effectMovie()), c.frames);
        QWidget* player = GetDlgItem(page(), 1045);
        ASSERT_TRUE(player);
        EXPECT_NE(player, before);
        EXPECT_EQ(player, page().GetFlash().GetView());
        EXPECT_EQ(player->geometry(), QRect(8, 12, 162, 112));
        EXPECT_TRUE(player->isVisible());
        EXPECT_EQ(page().GetFlash().GetMovie(), QString::fromStdString(effectMovie()));
        // Exactly one web view shows that the replaced player was removed from the page and not
        // left beneath the new one.
        EXPECT_EQ(page().findChildren<QWebEngineView*>().size(), 1);
    }
    EXPECT_TRUE(boxes.texts.empty());
}

TEST_F(EffectPageTest, EachSlidesOwnTransitionAndLeavingHiddenSlidesOut)
{
    Open();
    // The presentation's own transitions cannot be shown on the sample: the still picture.
    Click(1046);
    EXPECT_EQ(page().m_nEffect, effectDeck);
    EXPECT_EQ(FrameCount(effectMovie()), 1);
    // The radio buttons must still exclude each other: choosing the deck's own transitions also
    // has to clear the cross-fade button.
    EXPECT_TRUE(qobject_cast<QRadioButton*>(GetDlgItem(page(), 1046))->isChecked());
    EXPECT_FALSE(qobject_cast<QRadioButton*>(GetDlgItem(page(), 1030))->isChecked());

    auto* skipHidden = qobject_cast<QCheckBox*>(GetDlgItem(page(), 1047));
    ASSERT_TRUE(skipHidden);
    EXPECT_EQ(skipHidden->text(), QString("숨긴 슬라이드는 빼기"));
    EXPECT_FALSE(skipHidden->isChecked());
    Click(1047);
    EXPECT_EQ(page().m_bSkipHidden, 1);
    Click(1047);
    EXPECT_EQ(page().m_bSkipHidden, 0);

    // Build steps are on until the box is cleared.
    auto* buildSteps = qobject_cast<QCheckBox*>(GetDlgItem(page(), 1058));
    ASSERT_TRUE(buildSteps);
    EXPECT_EQ(buildSteps->text(), QString("단계별로 보이기"));
    EXPECT_TRUE(buildSteps->isChecked());
    Click(1058);
    EXPECT_EQ(page().m_bBuildSteps, 0);
    Click(1058);
    EXPECT_EQ(page().m_bBuildSteps, 1);
    EXPECT_TRUE(boxes.texts.empty());
}

TEST_F(EffectPageTest, SpeedIsReadHoweverTheSliderMoved)
{
    Open();
    Click(1026);
    ASSERT_EQ(FrameCount(effectMovie()), 20);

    // Dragged from 5 to 7 and released.
    QTest::mousePress(slider(), Qt::LeftButton, {}, HandleCentre(*slider(), 5));
    // The drag passes through 6 on its way to 7. The slider's value follows the mouse, but the
    // page takes over the speed only on release, so the movie is not rebuilt for each position in
    // between.
    QTest::mouseMove(slider(), HandleCentre(*slider(), 6));
    QTest::mouseMove(slider(), HandleCentre(*slider(), 7));
    EXPECT_EQ(slider()->value(), 7);
    EXPECT_EQ(page().m_nEffectFrames, 10) << "not before the release";
    const QWidget* before = GetDlgItem(page(), 1045);
    QTest::mouseRelease(slider(), Qt::LeftButton, {}, HandleCentre(*slider(), 7));
    // Position 7 gives 2 * 7 = 14 transition frames, and with the 10 held frames the movie has 24.
    EXPECT_EQ(page().m_nEffectFrames, 14);
    const int draggedTo7 = FrameCount(effectMovie());
    EXPECT_EQ(draggedTo7, 24);
    EXPECT_NE(GetDlgItem(page(), 1045), before);

    // A click on the groove right of the handle: one step.
    QTest::mouseClick(slider(), Qt::LeftButton, {}, HandleCentre(*slider(), 10));
    // The click lands where the handle would be at 10, yet the slider moves by one page step only,
    // from 7 to 8. That gives 16 frames of transition and 26 in the movie.
    EXPECT_EQ(slider()->value(), 8);
    EXPECT_EQ(page().m_nEffectFrames, 16);
    EXPECT_EQ(FrameCount(effectMovie()), 26);

    // Each key: the position it gives, and the movie of that position.
    struct Key {
        Qt::Key key;
        int position;
    };
    // The order matters, as each key starts from the position the previous one left: Home goes to
    // 1, three keys climb to 4, End jumps to 10 and three more come down to 7. The page keys move
    // by one, like the arrows.
    const Key keys[] = {{Qt::Key_Home, 1}, {Qt::Key_Right, 2}, {Qt::Key_PageUp, 3},   {Qt::Key_Up, 4},
                        {Qt::Key_End, 10}, {Qt::Key_Left, 9},  {Qt::Key_PageDown, 8}, {Qt::Key_Down, 7}};
    slider()->setFocus();
    for (const Key& k : keys) {
        SCOPED_TRACE(k.position);
        fs::remove(effectMovie());
        before = GetDlgItem(page(), 1045);
        QTest::keyClick(slider(), k.key);
        EXPECT_EQ(slider()->value(), k.position);
        EXPECT_EQ(page().m_nEffectFrames, 2 * k.position);
        // The same sum as for the mouse: position 1 gives a movie of 12 frames, position 10 one of
        // 30.
        EXPECT_EQ(FrameCount(effectMovie()), 2 * k.position + 10);
        EXPECT_NE(GetDlgItem(page(), 1045), before);
    }
    // The last key ends at 7, where the drag had ended, so both ways of moving the slider have to
    // give a movie of the same length.
    EXPECT_EQ(FrameCount(effectMovie()), draggedTo7) << "keys and the mouse at 7";
    EXPECT_TRUE(boxes.texts.empty());
}

TEST_F(EffectPageTest, AMissingSamplePictureIsToldAndTheOldPlayerStays)
{
    Open();
    // Removed only after the page is open, so the failure comes from the click. The choice of
    // effect is kept even so, while the control that was showing stays in place because there is
    // no new movie for it.
    fs::remove(folder.file("ImageTemp/b.jpg"));
    const QWidget* before = GetDlgItem(page(), 1045);
    Click(1030);
    EXPECT_EQ(page().m_nEffect, effectOverlap);
    ASSERT_EQ(boxes.texts.size(), 1u);
    EXPECT_NE(boxes.texts[0].find("b.jpg"), std::string::npos) << boxes.texts[0];
    EXPECT_EQ(GetDlgItem(page(), 1045), before);
}

// Adds a long first sound to the page tests. The tests point ALSA at a file, a pipe or a missing
// device before they open the page, so what was played can be compared byte by byte.
class SoundPreviewTest : public EffectPageTest {
protected:
    // A 3-second "1.wav" of our own, long enough to be caught while it plays.
    void UseLongFirstSound()
    {
        writeBytes(folder.file("Effect Sound/1.wav"), pcmWaveFile(2, 44100, 16, longSamples));
    }

    // Three seconds at 44100 frames of 4 bytes are 529200 bytes. The tests that cut the sound
    // short accept less than half of that, about one and a half seconds.
    const std::string longSamples = CountingSamples(3 * 44100);
};

TEST_F(SoundPreviewTest, PlayPlaysTheChosenSoundOnceThenPlayComesBack)
{
    const std::string out = folder.file("out.raw");
    AlsaConfig config(folder.file("asoundrc"), AlsaConfig::fileDevice(out));
    const fs::path before = fs::current_path();
    Open();
    Click(1034);
    EXPECT_EQ(page().m_nEffectSound, effectSound2);
    EXPECT_TRUE(Idle(true));
    Click(1031);
    EXPECT_TRUE(Playing());
    // The player is handed the sound's full path; the current folder stays.
    EXPECT_EQ(fs::current_path(), before);
    EXPECT_TRUE(WaitUntil([&] { return Idle(true); }));
    // Skips the 44 header bytes of the wave file and compares the bare samples. The exact match
    // shows that the sound was played to its end, and only once.
    EXPECT_EQ(readBytes(out), readBytes(folder.file("Effect Sound/2.wav")).substr(44));
    EXPECT_TRUE(boxes.texts.empty());

    Click(1038);
    EXPECT_EQ(page().m_nEffectSound, effectSoundNone);
    EXPECT_TRUE(Idle(false));
}

TEST_F(SoundPreviewTest, ChoosingAnotherSoundOrStopEndsThePreviewAtOnce)
{
    // The three ways to end the preview: another sound, no sound, and the stop button.
    for (int end : {1034, 1038, 1039}) {
        SCOPED_TRACE(end);
        PacedListener device(folder.file("out.fifo"));
        ASSERT_TRUE(device.ready());
        AlsaConfig config(folder.file("asoundrc"), AlsaConfig::fileDevice(folder.file("out.fifo")));
        UseLongFirstSound();
        Open();
        Click(1033);
        Click(1031);
        ASSERT_TRUE(Playing());
        const auto deadline = std::chrono::steady_clock::now() + 10s;
        // Waits until 16384 bytes, about 0.09 seconds of sound, have arrived, so the click really
        // interrupts a running sound. The loop sleeps without handling events, so the playing has
        // to go on without the event loop. After 10 seconds it gives up and the size check below
        // reports it.
        while (device.received() < 16384 && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(5ms);
        Click(end);
        // Only the choice of no sound, 1038, leaves the play button disabled; after the other two
        // a sound is still selected.
        EXPECT_TRUE(Idle(end != 1038));
        const std::string heard = device.finish();
        EXPECT_GE(heard.size(), 16384u);
        EXPECT_LT(heard.size(), longSamples.size() / 2);
        // What was heard must be the beginning of the sound, without gaps or repeats, up to the
        // point where it was cut.
        EXPECT_EQ(heard, longSamples.substr(0, heard.size()));
        // The sheet goes before the pipe is removed, and the pipe is removed so that the next
        // round can create its own under the same name.
        sheet.reset();
        fs::remove(folder.file("out.fifo"));
    }
    EXPECT_TRUE(boxes.texts.empty());
}

TEST_F(SoundPreviewTest, ClosingTheSheetWhileASoundPlaysStopsItAndFreesThePlayer)
{
    PacedListener device(folder.file("out.fifo"));
    ASSERT_TRUE(device.ready());
    AlsaConfig config(folder.file("asoundrc"), AlsaConfig::fileDevice(folder.file("out.fifo")));
    UseLongFirstSound();
    Open();
    Click(1033);
    Click(1031);
    ASSERT_TRUE(Playing());
    const auto deadline = std::chrono::steady_clock::now() + 10s;
    while (device.received() < 16384 && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(5ms);
    // The sheet object still exists after OK has hidden it, so the page can be asked below whether
    // the player, the flag and the timer were all cleared by the closing itself.
    QTest::mouseClick(sheet->GetOkButton(), Qt::LeftButton);
    EXPECT_FALSE(sheet->isVisible());
    EXPECT_FALSE(page().m_pPlayer);
    EXPECT_FALSE(page().m_bPlaying);
    EXPECT_FALSE(page().IsPlayTimerActive());
    EXPECT_LT(device.finish().size(), longSamples.size() / 2);
}

TEST_F(SoundPreviewTest, WithoutADeviceOneMessageAndTheButtonsAsBeforePlay)
{
    AlsaConfig config(folder.file("asoundrc"), AlsaConfig::missingDevice());
    Open();
    Click(1036);
    ASSERT_TRUE(Idle(true));
    Click(1031);
    EXPECT_EQ(boxes.texts, (std::vector<std::string>{"Out 디바이스를 열수 없습니다."}));
    // After the failed start the page must be back where it was, with play enabled, so the user
    // can try again once a device is there.
    EXPECT_TRUE(Idle(true));
    // A sound file that is gone is told once as well, and play stays ready.
    boxes.texts.clear();
    // Button 1036 stands for 4.wav. The file is removed after it was chosen, so the play button is
    // still enabled and the loss shows only on the click. Its message is not the device's, so the
    // file is missed before the device is tried.
    fs::remove(folder.file("Effect Sound/4.wav"));
    Click(1031);
    EXPECT_EQ(boxes.texts, (std::vector<std::string>{"화일이 없습니다.!"}));
    EXPECT_TRUE(Idle(true));
}

}  // namespace
