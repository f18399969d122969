// The settings sheet's transition page ("페이지 전환 설정", template 131):
// effect, speed and sound of the transitions, with a looping preview movie
// of the chosen effect and a preview of the chosen sound; below them, the
// kind of page written beside the movie.
#pragma once

#include "convert/effect_preview.h"
#include "convert/settings.h"
#include "ui/shockwave_flash.h"
#include "ui/wave_player.h"

#include <QTimer>
#include <QWidget>

#include <cstdint>
#include <memory>

class ImageButton;
class QSlider;

class CConvertEffectPage : public QWidget, public EffectPlayerHost {
    Q_OBJECT
public:
    explicit CConvertEffectPage(const AppSettings& settings, QWidget* parent = nullptr);
    ~CConvertEffectPage() override;

    // Builds the controls from the template and starts the page from the
    // settings; the sheet calls it once, when the page is first shown.
    bool Create();
    bool IsCreated() const { return m_bCreated; }
    // Leaving the page, or OK while it shows.
    bool OnKillActive();

    // Ends a running sound preview; nothing when none runs.
    void StopSoundPreview();
    // The preview builder's call: a new player control with the movie.
    void recreatePlayer(const std::string& moviePath) override;

    bool IsPlayTimerActive() const { return m_playTimer.isActive(); }
    CShockwaveFlash& GetFlash() { return m_flash; }

    // Where the preview builder puts the new player control, page pixels.
    static constexpr QRect kPlayerRect{8, 12, 162, 112};
    static constexpr int kPlayTimerMs = 50;

    int32_t m_bPlaying = 0;
    int32_t m_bVisited = 0;
    std::unique_ptr<CWavePlayer> m_pPlayer;  // the running preview's
    int32_t m_nEffectSound = effectSoundNone;
    int32_t m_nEffect = effectNone;
    int32_t m_nEffectFrames = 10;
    PagePlayer m_pagePlayer = PagePlayer::inlined;
    int32_t m_bSkipHidden = 0;  // 1047: hidden slides left out
    int32_t m_bBuildSteps = 1;  // 1058: a slide's shapes appear click by click

private:
    void OnInitDialog();
    void OnEffectClicked(int32_t effect);
    void OnSoundClicked(int32_t sound);
    void OnPlaySound();
    void OnStopSound();
    void OnSpeedChanged();
    void OnPlayTimer();
    void BuildPreview();

    const AppSettings& m_settings;
    bool m_bCreated = false;
    QSlider* m_sliderSpeed = nullptr;  // 1032
    ImageButton* m_btnStop = nullptr;  // 1039
    ImageButton* m_btnPlay = nullptr;  // 1031
    CShockwaveFlash m_flash;           // 1045
    QTimer m_playTimer;                // exists only while a sound preview runs
};
