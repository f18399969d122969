#include "ui/convert_dlg.h"

#include "ui/converter_app.h"
#include "ui/desktop_words.h"
#include "ui/dialog_builder.h"
#include "ui/message_box.h"

#include <QApplication>
#include <QEventLoop>
#include <QLabel>
#include <QMetaObject>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QTimerEvent>

namespace {

constexpr int IDD_CONVERT = 142;
constexpr int IDC_PROGRESS = 1050;
constexpr int IDC_STEP = 1052;
constexpr int IDC_COUNT = 1053;
constexpr int IDCANCEL = 2;
constexpr int kStartDelayMs = 100;

QString StepText(JobStep step)
{
    switch (step) {
    case JobStep::opening:
        return DesktopWords(Word::appStepOpening);
    case JobStep::exporting:
        return DesktopWords(Word::appStepExporting);
    case JobStep::building:
        return DesktopWords(Word::appStepBuilding);
    case JobStep::done:
        break;
    }
    return DesktopWords(Word::appStepDone);
}

bool IsInput(const QEvent* event)
{
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::Wheel:
    case QEvent::Shortcut:
    case QEvent::ContextMenu:
        return true;
    default:
        return false;
    }
}

}  // namespace

CConvertDlg::CConvertDlg(const AppSettings& settings, QWidget* parent) : QDialog(parent), m_settings(settings)
{
    BuildFromTemplate(*this, IDD_CONVERT);
    m_pProgress = qobject_cast<QProgressBar*>(GetDlgItem(*this, IDC_PROGRESS));
    m_pStep = qobject_cast<QLabel*>(GetDlgItem(*this, IDC_STEP));
    m_pCount = qobject_cast<QLabel*>(GetDlgItem(*this, IDC_COUNT));
    m_pCancel = qobject_cast<QPushButton*>(GetDlgItem(*this, IDCANCEL));
    if (m_pStep)
        m_pStep->setText(StepText(JobStep::opening));
    if (m_pCancel)
        connect(m_pCancel, &QPushButton::clicked, this, &CConvertDlg::reject);
}

// A dialog destroyed while its job runs ends the job first: the job posts to
// this object and reads its settings.
CConvertDlg::~CConvertDlg()
{
    qApp->removeEventFilter(this);
    if (m_worker.joinable()) {
        m_cancel.cancel();
        m_worker.join();
    }
}

// Modal by hand rather than by the toolkit, which would keep the close box
// of the window below from reaching it: that window asks whether to cancel.
int CConvertDlg::DoModal()
{
    setWindowModality(Qt::NonModal);
    QEventLoop loop;
    connect(this, &QDialog::finished, &loop, &QEventLoop::quit);
    qApp->installEventFilter(this);
    show();
    if (isVisible())
        loop.exec();
    qApp->removeEventFilter(this);
    return result();
}

// Input for any other window is dropped, except for the toolkit's own modal
// dialogs (a message box this dialog shows).
bool CConvertDlg::eventFilter(QObject* watched, QEvent* event)
{
    if (isVisible() && IsInput(event))
        if (auto* widget = qobject_cast<QWidget*>(watched);
            widget && widget->window() != this && !widget->window()->isModal())
            return true;
    return QDialog::eventFilter(watched, event);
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

void CConvertDlg::ShowStatus(const JobStatus& status)
{
    if (m_pProgress)
        m_pProgress->setValue(status.percent);
    if (m_pStep && !m_cancel.cancelled())
        m_pStep->setText(StepText(status.step));
    if (m_pCount)
        m_pCount->setText(status.total > 0 ? QStringLiteral("%1 / %2").arg(status.done).arg(status.total)
                                           : QString());
    repaint();
    emit progressShown(status.percent);
}

void CConvertDlg::RunJob()
{
    if (m_pProgress)
        m_pProgress->setRange(0, 100);
    m_bRunning = true;
    // The job gets its own copy of the settings and posts everything it has
    // to say to this dialog's thread; nothing of Qt runs on the worker.
    m_worker = std::thread([this, settings = m_settings, output = m_strOutputPath, beforeCommit = m_beforeCommit] {
        const ConversionOutcome outcome = runConversionJob(
            settings, DesktopOfficeOptions(), output, JobStatusReport([this](const JobStatus& status) {
                QMetaObject::invokeMethod(
                    this, [this, status] { ShowStatus(status); }, Qt::QueuedConnection);
            }),
            beforeCommit, &m_cancel);
        QMetaObject::invokeMethod(
            this, [this, outcome] { FinishJob(outcome); }, Qt::QueuedConnection);
    });
}

void CConvertDlg::FinishJob(const ConversionOutcome& outcome)
{
    m_worker.join();
    m_bRunning = false;
    if (outcome.ok) {
        m_pageContent = outcome.pageContent;
        if (outcome.unreadableSound)
            AfxMessageBox(UnreadableSoundWords(*outcome.unreadableSound));
        accept();
        return;
    }
    if (!outcome.cancelled) {
        AfxMessageBox(DesktopWords(outcome.fault));
        QDialog::reject();
        return;
    }
    if (m_bCloseWhenStopped) {
        QDialog::reject();
        return;
    }
    // Said in the dialog, which stays until it is closed.
    if (m_pStep)
        m_pStep->setText(DesktopWords(Word::appCancelled));
    if (m_pCount)
        m_pCount->clear();
    if (m_pCancel) {
        m_pCancel->setText(DesktopWords(Word::appClose));
        m_pCancel->setEnabled(true);
        m_pCancel->setFocus();
    }
}

void CConvertDlg::reject()
{
    if (m_bRunning) {
        if (!m_cancel.cancelled()) {
            m_cancel.cancel();
            if (m_pStep)
                m_pStep->setText(DesktopWords(Word::appCancelling));
            if (m_pCancel)
                m_pCancel->setEnabled(false);
        }
        return;  // FinishJob says so once the job has stopped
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

void CConvertDlg::CancelAndClose()
{
    m_bCloseWhenStopped = true;
    reject();
}
