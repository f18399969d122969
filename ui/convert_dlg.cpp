#include "ui/convert_dlg.h"

#include "ui/dialog_builder.h"
#include "ui/message_box.h"

#include <QMetaObject>
#include <QPointer>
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

// A dialog destroyed while its job runs ends the job first: the job posts to
// this object and reads its settings.
CConvertDlg::~CConvertDlg()
{
    if (m_worker.joinable()) {
        m_cancel.cancel();
        m_worker.join();
    }
}

// The timer starts as the dialog first appears, so that it has painted
// itself before the job begins.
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
    m_bRunning = true;
    // The job gets its own copy of the settings and posts everything it has
    // to say to this dialog's thread; nothing of Qt runs on the worker.
    m_worker = std::thread([this, settings = m_settings, output = m_strOutputPath,
                            beforeCommit = m_beforeCommit] {
        const ConversionOutcome outcome = RunConversionJob(
            settings, output,
            [this](int percent) {
                QMetaObject::invokeMethod(this, [this, percent] { ShowProgress(percent); }, Qt::QueuedConnection);
            },
            beforeCommit, &m_cancel);
        QMetaObject::invokeMethod(this, [this, outcome] { FinishJob(outcome); }, Qt::QueuedConnection);
    });
}

void CConvertDlg::FinishJob(const ConversionOutcome& outcome)
{
    m_worker.join();
    m_bRunning = false;
    if (outcome.ok) {
        if (outcome.unreadableSound)
            AfxMessageBox(QString::fromStdString(UnreadableSoundMessage(*outcome.unreadableSound)));
        accept();
        return;
    }
    if (!outcome.cancelled)
        AfxMessageBox(QString::fromStdString(outcome.message));
    QDialog::reject();
}

void CConvertDlg::reject()
{
    if (m_bRunning) {
        m_cancel.cancel();
        return;  // FinishJob ends the dialog once the job has stopped
    }
    if (!m_bStarted) {
        // Cancelled before the job started: it never runs.
        m_bStarted = true;
        if (m_nStartTimer)
            killTimer(m_nStartTimer);
        m_nStartTimer = 0;
    }
    QDialog::reject();
}
