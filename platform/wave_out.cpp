/*
 * Plays one PCM buffer at a time through ALSA, fed by a worker thread. open maps the format and
 * configures the device; write queues a header and starts play on a new thread, which hands over
 * the data, waits until the device has run out and then turns WHDR_INQUEUE into WHDR_DONE. The
 * owner's calls and the worker share m_lock, which the worker gives up while it waits on m_wake.
 * reset stops the worker through m_stopping and then finishes the header itself, so a header is
 * completed by one side only.
 */
#include "platform/wave_out.h"

#include <alsa/asoundlib.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <system_error>

namespace {

// How long the worker sleeps while the device buffer is full or playing out.
constexpr auto kPollInterval = std::chrono::milliseconds(10);
// The buffering asked of ALSA: a quarter of a second, 11025 frames at 44100 Hz.
constexpr unsigned kLatencyMicroseconds = 250000;

// Failures reach the owner as result codes; ALSA's own complaints on stderr
// would only repeat them.
void quietAlsa(const char*, int, const char*, int, const char*, ...) {}

snd_pcm_format_t sampleFormatOf(const PcmWaveFormat& format)
{
    if (format.wFormatTag != WAVE_FORMAT_PCM || format.nChannels == 0 || format.nSamplesPerSec == 0)
        return SND_PCM_FORMAT_UNKNOWN;
    // A frame must be packed, with each sample rounded up to whole bytes: 24-bit stereo needs 2 *
    // 3 = 6. A 12-bit format can pass this test but is refused by the switch below.
    if (format.nBlockAlign != format.nChannels * ((format.wBitsPerSample + 7) / 8))
        return SND_PCM_FORMAT_UNKNOWN;
    switch (format.wBitsPerSample) {
    case 8:
        return SND_PCM_FORMAT_U8;
    case 16:
        return SND_PCM_FORMAT_S16_LE;
    case 24:
        return SND_PCM_FORMAT_S24_3LE;
    case 32:
        return SND_PCM_FORMAT_S32_LE;
    default:
        return SND_PCM_FORMAT_UNKNOWN;
    }
}

}  // namespace

WaveOut::WaveOut(snd_pcm_t* pcm, uint32_t frameBytes, uint32_t rate, unsigned long periodFrames)
    : m_pcm(pcm), m_frameBytes(frameBytes), m_rate(rate), m_periodFrames(std::max(periodFrames, 1ul))
{
}

MMRESULT WaveOut::open(std::unique_ptr<WaveOut>& device, uint32_t deviceId, const PcmWaveFormat& format)
{
    static std::once_flag quiet;
    // The handler is global to the ALSA library, so it is set once per process, not per device.
    std::call_once(quiet, [] { snd_lib_error_set_handler(quietAlsa); });

    if (deviceId != WAVE_MAPPER && deviceId != 0)
        return MMSYSERR_BADDEVICEID;
    const snd_pcm_format_t sampleFormat = sampleFormatOf(format);
    if (sampleFormat == SND_PCM_FORMAT_UNKNOWN)
        return WAVERR_BADFORMAT;
    snd_pcm_t* pcm = nullptr;
    // Non-blocking mode makes a busy device fail here instead of waiting, and later makes a full
    // buffer answer -EAGAIN, on which play relies.
    if (snd_pcm_open(&pcm, "default", SND_PCM_STREAM_PLAYBACK, SND_PCM_NONBLOCK) < 0)
        return MMSYSERR_BADDEVICEID;
    if (snd_pcm_set_params(pcm, sampleFormat, SND_PCM_ACCESS_RW_INTERLEAVED, format.nChannels,
                           format.nSamplesPerSec, 1, kLatencyMicroseconds) < 0) {
        snd_pcm_close(pcm);
        return WAVERR_BADFORMAT;
    }
    snd_pcm_uframes_t bufferFrames = 0, periodFrames = 0;
    if (snd_pcm_get_params(pcm, &bufferFrames, &periodFrames) < 0) {
        snd_pcm_close(pcm);
        return WAVERR_BADFORMAT;
    }
    device.reset(new WaveOut(pcm, format.nBlockAlign, format.nSamplesPerSec, periodFrames));
    return MMSYSERR_NOERROR;
}

// The worker must be gone before the handle is closed, and reset joins it.
WaveOut::~WaveOut()
{
    if (m_pcm) {
        reset();
        snd_pcm_close(m_pcm);
    }
    if (m_worker.joinable())
        m_worker.join();
}

MMRESULT WaveOut::prepareHeader(WaveHeader& header)
{
    std::lock_guard lock(m_lock);
    if (!m_pcm)
        return MMSYSERR_INVALHANDLE;
    if (!header.lpData)
        return MMSYSERR_INVALPARAM;
    if (header.dwFlags & WHDR_INQUEUE)
        return WAVERR_STILLPLAYING;
    header.dwFlags |= WHDR_PREPARED;
    return MMSYSERR_NOERROR;
}

// The thread started here first blocks on m_lock, so it sees the header and m_playing only once
// this call has returned.
MMRESULT WaveOut::write(WaveHeader& header)
{
    std::lock_guard lock(m_lock);
    if (!m_pcm)
        return MMSYSERR_INVALHANDLE;
    if (!(header.dwFlags & WHDR_PREPARED))
        return WAVERR_UNPREPARED;
    if (m_playing)
        return WAVERR_STILLPLAYING;
    // A worker that has finished its buffer only has to return.
    if (m_worker.joinable())
        m_worker.join();
    // A drain or a drop leaves the device unprepared, so each buffer after the first usually needs
    // this.
    if (snd_pcm_state(m_pcm) != SND_PCM_STATE_PREPARED && snd_pcm_prepare(m_pcm) < 0)
        return MMSYSERR_ERROR;
    // Clearing WHDR_DONE lets a header be played again without an owner that polls seeing the
    // previous end.
    header.dwFlags = (header.dwFlags & ~WHDR_DONE) | WHDR_INQUEUE;
    m_playing = &header;
    try {
        m_worker = std::thread(&WaveOut::play, this, std::ref(header));
    } catch (const std::system_error&) {
        header.dwFlags &= ~WHDR_INQUEUE;
        m_playing = nullptr;
        return MMSYSERR_NOMEM;
    }
    return MMSYSERR_NOERROR;
}

// Runs on the worker thread and holds m_lock except during the waits, which are the owner's chance
// to get in.
void WaveOut::play(WaveHeader& header)
{
    std::unique_lock lock(m_lock);
    const uint8_t* data = header.lpData;
    // The division drops an incomplete last frame: 10 bytes at 4 bytes a frame play as 2 frames.
    const snd_pcm_uframes_t frames = header.dwBufferLength / m_frameBytes;
    snd_pcm_uframes_t written = 0;
    while (!m_stopping) {
        if (m_paused) {
            m_wake.wait_for(lock, kPollInterval);
            continue;
        }
        if (written < frames) {
            // A period at a time, so that a device that takes everything at
            // once still lets a stop in between.
            const snd_pcm_uframes_t count = std::min(frames - written, m_periodFrames);
            snd_pcm_sframes_t n = snd_pcm_writei(m_pcm, data + written * m_frameBytes, count);
            if (n == -EAGAIN) {
                m_wake.wait_for(lock, kPollInterval);
                continue;
            }
            if (n < 0) {
                // An underrun or a suspended device; anything else ends the buffer.
                if (snd_pcm_recover(m_pcm, int(n), 1) < 0)
                    break;
                // written has not moved, so the same frames are offered again to the recovered
                // device.
                continue;
            }
            // The device may take fewer frames than offered; the next turn goes on from what it
            // took.
            written += snd_pcm_uframes_t(n);
            // A sound shorter than the device buffer has not reached the start threshold.
            if (written == frames && snd_pcm_state(m_pcm) == SND_PCM_STATE_PREPARED)
                snd_pcm_start(m_pcm);
            continue;
        }
        // Everything is written: wait until the device has played what it holds.
        if (snd_pcm_state(m_pcm) != SND_PCM_STATE_RUNNING)
            break;
        // The delay is the number of frames still to be heard. 100 frames at 44100 Hz give 1 + 2 =
        // 3 ms of waiting; longer remainders are capped at kPollInterval and measured again.
        snd_pcm_sframes_t delay = 0;
        if (snd_pcm_delay(m_pcm, &delay) < 0 || delay <= 0)
            break;
        const auto left = std::chrono::milliseconds(1 + delay * 1000 / m_rate);
        m_wake.wait_for(lock, std::min<std::chrono::milliseconds>(left, kPollInterval));
    }
    // The header is left as it is, for reset to mark once it has joined this thread.
    if (m_stopping)
        return;
    // The device holds nothing more; plugins hand on what they have buffered.
    snd_pcm_nonblock(m_pcm, 0);
    // In non-blocking mode the drain would return at once, hence the switch around it.
    snd_pcm_drain(m_pcm);
    snd_pcm_nonblock(m_pcm, 1);
    // An owner may see WHDR_DONE before m_playing is cleared, but its next write waits for m_lock
    // and so finds both settled.
    header.dwFlags = (header.dwFlags & ~WHDR_INQUEUE) | WHDR_DONE;
    m_playing = nullptr;
}

MMRESULT WaveOut::pause()
{
    // Raised before the lock is requested, so the worker stops writing at its next turn. Only
    // reset lowers it again.
    m_paused = true;
    std::lock_guard lock(m_lock);
    if (!m_pcm)
        return MMSYSERR_INVALHANDLE;
    if (snd_pcm_state(m_pcm) == SND_PCM_STATE_RUNNING)
        snd_pcm_pause(m_pcm, 1);  // not every device can; the reset silences it then
    return MMSYSERR_NOERROR;
}

MMRESULT WaveOut::reset()
{
    if (!m_pcm)
        return MMSYSERR_INVALHANDLE;
    m_stopping = true;
    // A notification sent while the worker is not waiting is lost, but its waits are timed, which
    // costs at most one kPollInterval.
    m_wake.notify_all();
    // Joined without m_lock, because the worker needs the lock to come out of its wait and return;
    // holding it here would deadlock.
    if (m_worker.joinable())
        m_worker.join();
    std::lock_guard lock(m_lock);
    snd_pcm_drop(m_pcm);
    // Lowered only after the join, or the worker could miss the stop and play on.
    m_stopping = false;
    m_paused = false;
    if (m_playing) {
        m_playing->dwFlags = (m_playing->dwFlags & ~WHDR_INQUEUE) | WHDR_DONE;
        m_playing = nullptr;
    }
    return MMSYSERR_NOERROR;
}

MMRESULT WaveOut::unprepareHeader(WaveHeader& header)
{
    std::lock_guard lock(m_lock);
    if (!m_pcm)
        return MMSYSERR_INVALHANDLE;
    if (header.dwFlags & WHDR_INQUEUE)
        return WAVERR_STILLPLAYING;
    header.dwFlags &= ~WHDR_PREPARED;
    return MMSYSERR_NOERROR;
}

MMRESULT WaveOut::close()
{
    std::lock_guard lock(m_lock);
    if (!m_pcm)
        return MMSYSERR_INVALHANDLE;
    if (m_playing)
        return WAVERR_STILLPLAYING;
    // Joining under the lock works here: with m_playing null, the worker has already released
    // m_lock for the last time.
    if (m_worker.joinable())
        m_worker.join();
    const int result = snd_pcm_close(m_pcm);
    m_pcm = nullptr;
    return result < 0 ? MMSYSERR_ERROR : MMSYSERR_NOERROR;
}
