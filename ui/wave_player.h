// The sound preview of the transition page: plays one RIFF WAVE file once
// through the default output device. The whole sample data is loaded into
// memory and queued as one buffer; the owner polls IsDone. Every failure is
// told to the user in a message box with a fixed text.
#pragma once

#include "platform/riff_reader.h"
#include "platform/wave_out.h"

#include <QString>

#include <cstdint>
#include <memory>

class CWavePlayer {
public:
    CWavePlayer() = default;
    // Also silences a player whose owner did not stop it.
    virtual ~CWavePlayer();
    CWavePlayer(const CWavePlayer&) = delete;
    CWavePlayer& operator=(const CWavePlayer&) = delete;

    // Reads the file into memory; the name is used as it stands, so a
    // relative one resolves against the current directory.
    bool Load(const QString& fileName);
    // Queues the loaded data for playback from the start position; returns
    // at once while the device plays.
    bool Play();
    // Ends playback at once and closes the device.
    bool Stop();
    // The device has played the whole queued buffer.
    bool IsDone() const;

private:
    void SetupHeader();

    MMRESULT m_mmResult = MMSYSERR_NOERROR;
    WaveHeader m_waveHeader;
    PcmWaveFormat m_pcmWaveFormat;
    uint32_t m_dwDataLength = 0;
    double m_dStartPos = 0;  // seconds
    QString m_strFileName;
    std::unique_ptr<uint8_t[]> m_pData;
    ChunkInfo m_mmckinfoParent;
    ChunkInfo m_mmckinfoSubchunk;
    // Declared last so that it goes first: its worker may still read m_pData.
    std::unique_ptr<WaveOut> m_hWaveOut;
};
