// The conversion dialog: the step, the slides done ("N / M") and a bar while
// one conversion job runs, and a 취소 button. The job starts from a one-shot
// timer once the dialog is on screen and runs on a thread of its own,
// posting its progress to the dialog, so that the program keeps painting and
// answering. 취소, Esc and the close box cancel it: the office is ended,
// nothing is written, and the dialog says so until it is closed.
#pragma once

#include "convert/conversion_job.h"
#include "convert/settings.h"
#include "convert/slide_show.h"
#include "platform/cancel_token.h"

#include <QDialog>

#include <string>
#include <thread>

class QLabel;
class QProgressBar;
class QPushButton;

class CConvertDlg : public QDialog {
    Q_OBJECT
public:
    // Preview mode: the movie goes to the working copy only.
    explicit CConvertDlg(const AppSettings& settings, QWidget* parent = nullptr);
    ~CConvertDlg() override;

    // Convert mode: the movie goes to this full path and to the working copy.
    void SetOutputPath(const std::string& path) { m_strOutputPath = path; }
    const std::string& GetOutputPath() const { return m_strOutputPath; }
    // Convert mode: stages what goes with the movie (its page) before the
    // movie takes its place; a failure stops the job with its message.
    void SetBeforeCommit(BeforeMovieCommit beforeCommit) { m_beforeCommit = std::move(beforeCommit); }

    // Accepted once the job has written the movie, after telling of a
    // transition sound it could not read; a failed job has shown its message
    // and ends the dialog rejected, a cancelled one too, once closed. Every
    // other window takes no input meanwhile, but the close box of the
    // dialog's window still reaches it (see CancelAndClose).
    int DoModal();

    // The job is between its start and its end.
    bool IsRunning() const { return m_bRunning; }
    // Cancels a running job and ends the dialog as soon as it has stopped,
    // without waiting for 닫기.
    void CancelAndClose();

    // Once accepted: the slides' words the movie's page was written with.
    std::shared_ptr<const PageContent> GetPageContent() const { return m_pageContent; }

    QProgressBar* GetProgress() const { return m_pProgress; }
    QLabel* GetStepText() const { return m_pStep; }
    QLabel* GetCountText() const { return m_pCount; }
    QPushButton* GetCancelButton() const { return m_pCancel; }

public slots:
    // 취소, Esc and the close box: a running job is cancelled; once it has
    // stopped, or when none runs, the dialog ends.
    void reject() override;

signals:
    // After each change of the bar, once it has been repainted.
    void progressShown(int percent);

protected:
    void showEvent(QShowEvent* event) override;
    void timerEvent(QTimerEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void RunJob();
    void ShowStatus(const JobStatus& status);
    void FinishJob(const ConversionOutcome& outcome);

    const AppSettings& m_settings;
    std::string m_strOutputPath;
    BeforeMovieCommit m_beforeCommit;
    std::shared_ptr<const PageContent> m_pageContent;
    QProgressBar* m_pProgress = nullptr;  // control 1050, owned by the dialog
    QLabel* m_pStep = nullptr;            // 1052
    QLabel* m_pCount = nullptr;           // 1053
    QPushButton* m_pCancel = nullptr;     // 2
    int m_nStartTimer = 0;
    bool m_bStarted = false;
    bool m_bRunning = false;
    bool m_bCloseWhenStopped = false;
    CancelToken m_cancel;
    std::thread m_worker;
};
