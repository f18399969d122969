// Waveform audio output in the shape of the platform's wave-out calls, over
// ALSA's "default" device: open the device for a PCM format, prepare a buffer
// header, write it (playback starts), pause, reset, unprepare, close. A
// written buffer plays on its own; its header's WHDR_DONE bit turns on once
// the device has played all of it. There is no callback: owners poll the bit.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <thread>

using MMRESULT = uint32_t;
constexpr MMRESULT MMSYSERR_NOERROR = 0;
constexpr MMRESULT MMSYSERR_ERROR = 1;
constexpr MMRESULT MMSYSERR_BADDEVICEID = 2;
constexpr MMRESULT MMSYSERR_INVALHANDLE = 5;
constexpr MMRESULT MMSYSERR_NOMEM = 7;
constexpr MMRESULT MMSYSERR_INVALPARAM = 11;
constexpr MMRESULT WAVERR_BADFORMAT = 32;
constexpr MMRESULT WAVERR_STILLPLAYING = 33;
constexpr MMRESULT WAVERR_UNPREPARED = 34;

constexpr uint32_t WAVE_MAPPER = 0xFFFFFFFF;  // the default device, the only one there is
constexpr uint16_t WAVE_FORMAT_PCM = 1;

// The PCM format record, 16 bytes, as it starts a "fmt " chunk.
struct PcmWaveFormat {
    uint16_t wFormatTag = 0;
    uint16_t nChannels = 0;
    uint32_t nSamplesPerSec = 0;
    uint32_t nAvgBytesPerSec = 0;
    uint16_t nBlockAlign = 0;
    uint16_t wBitsPerSample = 0;
};
static_assert(sizeof(PcmWaveFormat) == 16);

constexpr uint32_t WHDR_DONE = 0x01;
constexpr uint32_t WHDR_PREPARED = 0x02;
constexpr uint32_t WHDR_INQUEUE = 0x10;

struct WaveHeader {
    const uint8_t* lpData = nullptr;
    uint32_t dwBufferLength = 0;
    uint32_t dwBytesRecorded = 0;
    uintptr_t dwUser = 0;
    std::atomic<uint32_t> dwFlags = 0;  // the device sets WHDR_DONE while the owner polls
    uint32_t dwLoops = 0;
    WaveHeader* lpNext = nullptr;
    uintptr_t reserved = 0;
};

struct _snd_pcm;

// One owner, calling from one thread; a worker of the device's own plays.
class WaveOut {
public:
    // Opens the default output device for `format`: PCM with 8 (unsigned),
    // 16, 24 or 32 (signed) bits per sample, its block alignment matching.
    // MMSYSERR_BADDEVICEID when there is no device to open, WAVERR_BADFORMAT
    // when the format is not one of these or the device refuses it.
    static MMRESULT open(std::unique_ptr<WaveOut>& device, uint32_t deviceId, const PcmWaveFormat& format);

    // Ends any playback and closes the device if the owner has not.
    ~WaveOut();
    WaveOut(const WaveOut&) = delete;
    WaveOut& operator=(const WaveOut&) = delete;

    MMRESULT prepareHeader(WaveHeader& header);
    // Starts playing the header's buffer (whole sample frames of it); the
    // header and its data must stay until it is done or the device is reset.
    // One buffer plays at a time.
    MMRESULT write(WaveHeader& header);
    // Stops feeding the device; what it holds may still sound until the reset.
    MMRESULT pause();
    // Ends playback at once, discarding what the device holds, and marks a
    // playing buffer done.
    MMRESULT reset();
    MMRESULT unprepareHeader(WaveHeader& header);
    // WAVERR_STILLPLAYING while a buffer plays; afterwards every call but the
    // destructor answers MMSYSERR_INVALHANDLE.
    MMRESULT close();

private:
    WaveOut(_snd_pcm* pcm, uint32_t frameBytes, uint32_t rate, unsigned long periodFrames);
    void play(WaveHeader& header);

    _snd_pcm* m_pcm;
    const uint32_t m_frameBytes;
    const uint32_t m_rate;
    const unsigned long m_periodFrames;  // the most the worker hands over in one call
    // Serialises the calls into ALSA and guards m_playing; the worker holds it
    // while it calls ALSA. m_pcm itself changes only in close.
    std::mutex m_lock;
    std::condition_variable m_wake;
    // Raised without the lock, which a worker writing to a slow device can
    // hold for a while; the worker looks at them between its calls.
    std::atomic<bool> m_paused = false;
    std::atomic<bool> m_stopping = false;
    WaveHeader* m_playing = nullptr;
    std::thread m_worker;  // feeds the playing buffer to the device and waits for its end
};
