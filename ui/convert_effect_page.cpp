/*
 * Runs the page where the user picks a transition, its speed, a sound, the kind of web page and
 * two switches. Create builds the controls and connects them, and OnInitDialog copies the settings
 * into members; from then on the handlers change those members and leave m_settings as it was. A
 * new transition or speed rebuilds the preview movie at once. The sound preview is a small state
 * machine: m_pPlayer, m_playTimer and m_bPlaying start and end together, while the handlers keep
 * the Play and Stop buttons in step.
 */
#include "ui/convert_effect_page.h"

#include "convert/work_files.h"
#include "ui/desktop_words.h"
#include "ui/dialog_builder.h"
#include "ui/image_button.h"
#include "ui/message_box.h"
#include "ui/property_page.h"

#include <QCheckBox>
#include <QRadioButton>
#include <QSlider>

namespace {

constexpr int kTemplateId = 131;
constexpr int IDC_PLAY = 1031;
constexpr int IDC_SPEED = 1032;
constexpr int IDC_STOP = 1039;
constexpr int IDC_FLASH = 1045;
constexpr int IDC_SKIP_HIDDEN = 1047;
constexpr int IDC_BUILD_STEPS = 1058;

// Pairs a control id with a settings code. The tables are read both ways: Create goes from button
// to code, OnInitDialog from the stored code to the button to check.
struct RadioCode {
    int radio;
    int32_t code;
};

// The ids don't follow the order of the codes, so neither can be computed from the other. A stored
// code that is not listed leaves every button unchecked.
const RadioCode kEffectRadios[] = {
    {1026, effectSlideFromLeft},
    {1027, effectSlideFromRight},
    {1028, effectSlideFromTop},
    {1029, effectSlideFromBottom},
    {1030, effectOverlap},
    {1025, effectNone},
    // Each slide's own transition from the presentation.
    {1046, effectDeck},
};

// The page written beside the movie.
struct PageRadio {
    int radio;
    PagePlayer player;
};

const PageRadio kPageRadios[] = {
    {1055, PagePlayer::inlined},
    {1056, PagePlayer::ruffle},
    {1057, PagePlayer::plugin},
};

const RadioCode kSoundRadios[] = {
    {1033, effectSound1}, {1034, effectSound2}, {1035, effectSound3}, {1036, effectSound4}, {1038, effectSoundNone},
};

}  // namespace

CConvertEffectPage::CConvertEffectPage(const AppSettings& settings, QWidget* parent)
    : QWidget(parent), m_settings(settings)
{
    PreparePropertyPage(*this, kTemplateId);
    // Only sets the interval; the timer runs just while a sound preview plays.
    m_playTimer.setInterval(kPlayTimerMs);
    connect(&m_playTimer, &QTimer::timeout, this, &CConvertEffectPage::OnPlayTimer);
}

CConvertEffectPage::~CConvertEffectPage()
{
    // Stops a sound still playing. StopSoundPreview touches no buttons, so it suits this late
    // stage.
    StopSoundPreview();
}

// Works once: a second call returns false without building again. The slider, both image buttons
// and the movie player are required, whereas a missing radio button or check box is skipped.
bool CConvertEffectPage::Create()
{
    if (m_bCreated || !BuildFromTemplate(*this, kTemplateId))
        return false;
    m_sliderSpeed = qobject_cast<QSlider*>(GetDlgItem(*this, IDC_SPEED));
    m_btnPlay = qobject_cast<ImageButton*>(GetDlgItem(*this, IDC_PLAY));
    m_btnStop = qobject_cast<ImageButton*>(GetDlgItem(*this, IDC_STOP));
    if (!m_sliderSpeed || !m_btnPlay || !m_btnStop || !m_flash.SubclassDlgItem(IDC_FLASH, this))
        return false;
    m_bCreated = true;

    // clicked, unlike toggled, is not emitted by setChecked, so restoring the stored choices in
    // OnInitDialog runs none of these handlers.
    for (const RadioCode& r : kEffectRadios)
        if (auto* radio = qobject_cast<QRadioButton*>(GetDlgItem(*this, r.radio)))
            connect(radio, &QRadioButton::clicked, this, [this, code = r.code] { OnEffectClicked(code); });
    for (const RadioCode& r : kSoundRadios)
        if (auto* radio = qobject_cast<QRadioButton*>(GetDlgItem(*this, r.radio)))
            connect(radio, &QRadioButton::clicked, this, [this, code = r.code] { OnSoundClicked(code); });
    for (const PageRadio& r : kPageRadios)
        if (auto* radio = qobject_cast<QRadioButton*>(GetDlgItem(*this, r.radio)))
            connect(radio, &QRadioButton::clicked, this, [this, player = r.player] { m_pagePlayer = player; });
    // toggled does fire when OnInitDialog checks the box, which merely writes back the same choice
    // as 1.
    if (auto* skipHidden = qobject_cast<QCheckBox*>(GetDlgItem(*this, IDC_SKIP_HIDDEN)))
        connect(skipHidden, &QCheckBox::toggled, this, [this](bool on) { m_bSkipHidden = on ? 1 : 0; });
    if (auto* buildSteps = qobject_cast<QCheckBox*>(GetDlgItem(*this, IDC_BUILD_STEPS)))
        connect(buildSteps, &QCheckBox::toggled, this, [this](bool on) { m_bBuildSteps = on ? 1 : 0; });
    connect(m_btnPlay, &QAbstractButton::clicked, this, &CConvertEffectPage::OnPlaySound);
    connect(m_btnStop, &QAbstractButton::clicked, this, &CConvertEffectPage::OnStopSound);

    OnInitDialog();

    // The speed is read however the slider moved: at the end of a drag, and
    // at once for keys, the wheel and clicks on the groove. Connected after
    // the start-up position is set, which is no choice of the user's.
    connect(m_sliderSpeed, &QSlider::sliderReleased, this, &CConvertEffectPage::OnSpeedChanged);
    // During a drag the value changes at each step; skipping those avoids building a movie for
    // every position passed.
    connect(m_sliderSpeed, &QSlider::valueChanged, this, [this] {
        if (!m_sliderSpeed->isSliderDown())
            OnSpeedChanged();
    });
    return true;
}

void CConvertEffectPage::OnInitDialog()
{
    m_btnPlay->SetImage(132);
    m_btnPlay->SetFlatStyle(ImageButton::BUTTONSTYLE_SEMIFLAT);
    m_btnStop->SetImage(133);
    m_btnStop->SetFlatStyle(ImageButton::BUTTONSTYLE_SEMIFLAT);

    m_sliderSpeed->setRange(1, 10);
    m_sliderSpeed->setSingleStep(1);
    m_sliderSpeed->setPageStep(1);
    // The slider counts pairs of frames, so 1 to 10 stands for 2 to 20. A stored 7 shows as 3, but
    // m_nEffectFrames below keeps the 7 until the slider is moved.
    m_sliderSpeed->setValue(m_settings.m_nEffectFrames / 2);

    m_nEffectFrames = m_settings.m_nEffectFrames;
    m_nEffectSound = m_settings.m_nEffectSound;
    m_nEffect = m_settings.m_nEffect;
    m_pagePlayer = m_settings.m_pagePlayer;
    for (const PageRadio& r : kPageRadios)
        if (r.player == m_pagePlayer)
            if (auto* radio = qobject_cast<QRadioButton*>(GetDlgItem(*this, r.radio)))
                radio->setChecked(true);
    m_bSkipHidden = m_settings.m_bSkipHidden;
    if (auto* skipHidden = qobject_cast<QCheckBox*>(GetDlgItem(*this, IDC_SKIP_HIDDEN)))
        skipHidden->setChecked(m_bSkipHidden != 0);
    m_bBuildSteps = m_settings.m_bBuildSteps;
    if (auto* buildSteps = qobject_cast<QCheckBox*>(GetDlgItem(*this, IDC_BUILD_STEPS)))
        buildSteps->setChecked(m_bBuildSteps != 0);

    for (const RadioCode& r : kSoundRadios)
        if (r.code == m_nEffectSound)
            if (auto* radio = qobject_cast<QRadioButton*>(GetDlgItem(*this, r.radio)))
                radio->setChecked(true);
    for (const RadioCode& r : kEffectRadios)
        if (r.code == m_nEffect)
            if (auto* radio = qobject_cast<QRadioButton*>(GetDlgItem(*this, r.radio)))
                radio->setChecked(true);

    // A transition chosen in an earlier run of the sheet plays at once; the
    // still picture stands for no transition.
    if (m_nEffect != effectNone)
        BuildPreview();
    else
        m_flash.SetMovie(QString::fromStdString(defaultEffectMoviePath(m_settings.m_strWorkDir)));

    m_btnStop->setEnabled(false);
    // A stored code outside the four sounds leaves Play disabled, as there would be no file to
    // load.
    m_btnPlay->setEnabled(m_nEffectSound >= effectSound1 && m_nEffectSound <= effectSound4);
}

// Never holds the user on the page; it only records that a page whose controls exist has been
// visited.
bool CConvertEffectPage::OnKillActive()
{
    if (m_bCreated)
        m_bVisited = 1;
    return true;
}

void CConvertEffectPage::OnEffectClicked(int32_t effect)
{
    m_nEffect = effect;
    BuildPreview();
}

void CConvertEffectPage::OnSpeedChanged()
{
    // Reverses the halving done at start-up: position 3 gives 6 frames.
    m_nEffectFrames = m_sliderSpeed->value() * 2;
    BuildPreview();
}

// Builds from the members, not the stored settings, so both must be set before the call. After a
// failure the user's choice stands and only the message is shown.
void CConvertEffectPage::BuildPreview()
{
    const Result<> built = BuildEffectPreview(m_settings, m_nEffect, m_nEffectFrames, this);
    if (!built.ok())
        AfxMessageBox(DesktopWords(built.fault()));
}

// Replaces the player control with a new one at the same place and id. If it can't be created, no
// movie is set and the page is left without a player.
void CConvertEffectPage::recreatePlayer(const std::string& moviePath)
{
    m_flash.DestroyWindow();
    if (m_flash.Create(kPlayerRect, this, IDC_FLASH))
        m_flash.SetMovie(QString::fromStdString(moviePath));
}

// Picking another sound ends the one playing but doesn't start the new one; that takes a click on
// Play.
void CConvertEffectPage::OnSoundClicked(int32_t sound)
{
    m_nEffectSound = sound;
    const bool playable = sound != effectSoundNone;
    m_btnPlay->setEnabled(playable);
    m_btnStop->setEnabled(false);
    if (m_bPlaying)
        StopSoundPreview();
}

void CConvertEffectPage::OnPlaySound()
{
    m_btnPlay->setEnabled(false);
    m_btnStop->setEnabled(true);
    // Play is disabled while a preview runs; a second one would leak the first.
    if (m_bPlaying)
        StopSoundPreview();
    // Play is tried only if Load succeeded. On failure m_bPlaying stays 0 and the timer is not
    // started, so there is nothing else to undo.
    m_pPlayer = std::make_unique<CWavePlayer>();
    // The player has told what failed: the buttons go back as they were.
    if (!m_pPlayer->Load(QString::fromStdString(effectSoundPath(m_settings.m_strWorkDir, m_nEffectSound))) ||
        !m_pPlayer->Play()) {
        m_pPlayer.reset();
        m_btnPlay->setEnabled(true);
        m_btnStop->setEnabled(false);
        return;
    }
    m_bPlaying = 1;
    // The end of the sound is found by polling: OnPlayTimer asks the player at each tick.
    m_playTimer.start();
}

void CConvertEffectPage::OnStopSound()
{
    m_playTimer.stop();
    m_btnPlay->setEnabled(true);
    m_btnStop->setEnabled(false);
    // m_bPlaying is still set if the sound has ended but no tick has noticed yet; the player is
    // then released here.
    if (m_bPlaying)
        StopSoundPreview();
}

void CConvertEffectPage::OnPlayTimer()
{
    // Until the sound is done the timer is left running, to ask again at the next tick.
    if (!m_pPlayer || !m_pPlayer->IsDone())
        return;
    m_pPlayer->Stop();
    m_pPlayer.reset();
    m_playTimer.stop();
    m_bPlaying = 0;
    // Play can be enabled without checking the sound, because choosing a different one would have
    // ended this preview first.
    m_btnPlay->setEnabled(true);
    m_btnStop->setEnabled(false);
}

// Ends the preview and may be called when none runs. It leaves the buttons alone, so each handler
// that calls it sets them itself.
void CConvertEffectPage::StopSoundPreview()
{
    if (m_pPlayer) {
        m_pPlayer->Stop();
        m_pPlayer.reset();
    }
    m_playTimer.stop();
    m_bPlaying = 0;
}
