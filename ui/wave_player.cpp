#include "ui/wave_player.h"

#include "ui/desktop_words.h"
#include "ui/message_box.h"

#include <QFile>

#include <algorithm>
#include <bit>
#include <new>

// The format record is read as it lies in the file.
static_assert(std::endian::native == std::endian::little);

CWavePlayer::~CWavePlayer()
{
    m_hWaveOut.reset();
    m_pData.reset();
    m_dwDataLength = 0;
    m_dStartPos = 0;
}

bool CWavePlayer::Load(const QString& fileName)
{
    m_strFileName = fileName;
    const std::unique_ptr<RiffReader> file = RiffReader::open(QFile::encodeName(fileName).toStdString());
    if (!file) {
        AfxMessageBox(DesktopWords(Word::playerFileMissing));
        return false;
    }

    m_mmckinfoParent.fccType = mmioFOURCC('W', 'A', 'V', 'E');
    if (!file->descend(m_mmckinfoParent, nullptr, MMIO_FINDRIFF)) {
        AfxMessageBox(DesktopWords(Word::playerNotWave));
        return false;
    }

    m_mmckinfoSubchunk.ckid = mmioFOURCC('f', 'm', 't', ' ');
    if (!file->descend(m_mmckinfoSubchunk, &m_mmckinfoParent, MMIO_FINDCHUNK)) {
        AfxMessageBox(DesktopWords(Word::playerFmtDescend));
        return false;
    }

    // Of a longer format chunk only the PCM record is kept; a format that is
    // not plain PCM is refused by the device when it plays. The preview thus
    // plays files the movie's reader (readWaveFile) refuses: other chunks
    // before or between "fmt " and "data", more than two channels, 24 or 32
    // bits, any rate the device takes. The build tells of those when it
    // makes the movie.
    m_pcmWaveFormat = {};
    const uint32_t formatBytes = std::min<uint32_t>(m_mmckinfoSubchunk.cksize, sizeof m_pcmWaveFormat);
    if (file->read(&m_pcmWaveFormat, formatBytes) <= 0) {
        AfxMessageBox(DesktopWords(Word::playerFormatRead));
        return false;
    }

    if (!file->ascend(m_mmckinfoSubchunk)) {
        AfxMessageBox(DesktopWords(Word::playerAscend));
        return false;
    }

    m_mmckinfoSubchunk.ckid = mmioFOURCC('d', 'a', 't', 'a');
    if (!file->descend(m_mmckinfoSubchunk, &m_mmckinfoParent, MMIO_FINDCHUNK)) {
        AfxMessageBox(DesktopWords(Word::playerNoData));
        return false;
    }

    m_dwDataLength = m_mmckinfoSubchunk.cksize;
    m_pData.reset(new (std::nothrow) uint8_t[m_dwDataLength]);
    if (!m_pData) {
        m_dwDataLength = 0;
        AfxMessageBox(DesktopWords(Word::playerNoMemory));
        return false;
    }

    if (file->read(m_pData.get(), m_dwDataLength) < int64_t(m_dwDataLength)) {
        // Half a sound is not played: the rest of the block would be noise.
        m_pData.reset();
        m_dwDataLength = 0;
        AfxMessageBox(DesktopWords(Word::playerReadFailed));
        return false;
    }

    SetupHeader();
    return true;
}

void CWavePlayer::SetupHeader()
{
    const double position = std::max(0.0, m_dStartPos * m_pcmWaveFormat.nAvgBytesPerSec);
    uint32_t offset = uint32_t(std::min<double>(position, m_dwDataLength));
    if (m_pcmWaveFormat.wBitsPerSample == 16 && offset % 2 != 0)
        offset -= 1;
    else if (m_pcmWaveFormat.wBitsPerSample == 32)
        offset -= offset % 4;
    m_waveHeader.lpData = m_pData ? m_pData.get() + offset : nullptr;
    m_waveHeader.dwBufferLength = m_dwDataLength - offset;
    m_waveHeader.dwBytesRecorded = m_dwDataLength - offset;
    m_waveHeader.dwFlags = 0;
    m_waveHeader.dwLoops = 0;
}

bool CWavePlayer::Play()
{
    // A device still playing this header must let go of it before it changes.
    m_hWaveOut.reset();
    SetupHeader();

    m_mmResult = WaveOut::open(m_hWaveOut, WAVE_MAPPER, m_pcmWaveFormat);
    if (m_mmResult != MMSYSERR_NOERROR) {
        AfxMessageBox(DesktopWords(Word::playerNoDevice));
        return false;
    }

    m_mmResult = m_hWaveOut->prepareHeader(m_waveHeader);
    if (m_mmResult != MMSYSERR_NOERROR) {
        AfxMessageBox(DesktopWords(Word::playerPrepareHeader));
        return false;
    }

    m_mmResult = m_hWaveOut->write(m_waveHeader);
    if (m_mmResult != MMSYSERR_NOERROR) {
        AfxMessageBox(DesktopWords(Word::playerPlayFailed));
        return false;
    }
    return true;
}

bool CWavePlayer::Stop()
{
    // No device: it never opened, and there is nothing to say.
    if (!m_hWaveOut)
        return false;
    m_mmResult = m_hWaveOut->pause();
    if (m_mmResult != MMSYSERR_NOERROR)
        return false;

    m_mmResult = m_hWaveOut->reset();
    if (m_mmResult != MMSYSERR_NOERROR) {
        AfxMessageBox(DesktopWords(Word::playerResetFailed));
        return false;
    }
    m_dStartPos = 0;

    m_mmResult = m_hWaveOut->unprepareHeader(m_waveHeader);
    if (m_mmResult != MMSYSERR_NOERROR)
        return false;

    m_mmResult = m_hWaveOut->close();
    if (m_mmResult != MMSYSERR_NOERROR) {
        AfxMessageBox(DesktopWords(Word::playerCloseFailed));
        return false;
    }
    m_hWaveOut.reset();
    return true;
}

bool CWavePlayer::IsDone() const
{
    return (m_waveHeader.dwFlags & WHDR_DONE) != 0;
}
