#include "ui/convert_dlg.h"

#include "convert/conversion_job.h"
#include "ui/dialog_builder.h"
#include "ui/message_box.h"

#include <QProgressBar>
#include <QTimerEvent>

namespace {

constexpr int IDD_CONVERT = 142;
constexpr int IDC_PROGRESS = 1050;
constexpr int kStartDelayMs = 100;

}  // namespace

CConvertDlg::CConvertDlg(const AppSettings& settings, QWidget* parent) : QDialog(parent), m_settings(settings)
{
    BuildFromTemplate(*this, IDD_CONVERT);
    m_pProgress = qobject_cast<QProgressBar*>(GetDlgItem(*this, IDC_PROGRESS));
}

// The timer starts as the dialog first appears, so that it has painted
// itself before the blocking job begins.
void CConvertDlg::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (!m_bStarted && !m_nStartTimer)
        m_nStartTimer = startTimer(kStartDelayMs);
}

void CConvertDlg::timerEvent(QTimerEvent* event)
{
    if (event->timerId() == m_nStartTimer) {
        killTimer(m_nStartTimer);
        m_nStartTimer = 0;
        if (!m_bStarted) {
            m_bStarted = true;
            RunJob();
        }
        return;
    }
    QDialog::timerEvent(event);
}

// No events are processed while the job runs: each change is painted at once.
void CConvertDlg::ShowProgress(int percent)
{
    if (m_pProgress)
        m_pProgress->setValue(percent);
    repaint();
    emit progressShown(percent);
}

void CConvertDlg::RunJob()
{
    if (m_pProgress)
        m_pProgress->setRange(0, 100);
    const ConversionOutcome outcome =
        RunConversionJob(m_settings, m_strOutputPath, [this](int percent) { ShowProgress(percent); });
    if (!outcome.ok) {
        AfxMessageBox(QString::fromStdString(outcome.message));
        reject();
        return;
    }
    accept();
}
