// The conversion dialog: a progress bar while one conversion job runs. The
// job starts from a one-shot timer once the dialog is on screen and runs on a
// thread of its own, posting its progress to the dialog, so that the program
// keeps painting and answering. Esc and the close box cancel it: the office
// is ended and nothing is written.
#pragma once

#include "convert/conversion_job.h"
#include "convert/settings.h"
#include "convert/slide_show.h"
#include "platform/cancel_token.h"

#include <QDialog>

#include <string>
#include <thread>

class QProgressBar;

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
    // and ends the dialog rejected, a cancelled one too, without a message.
    int DoModal() { return exec(); }

    QProgressBar* GetProgress() const { return m_pProgress; }

public slots:
    // Esc and the close box: a running job is cancelled, and the dialog ends
    // once it has stopped.
    void reject() override;

signals:
    // After each change of the bar, once it has been repainted.
    void progressShown(int percent);

protected:
    void showEvent(QShowEvent* event) override;
    void timerEvent(QTimerEvent* event) override;

private:
    void RunJob();
    void ShowProgress(int percent);
    void FinishJob(const ConversionOutcome& outcome);

    const AppSettings& m_settings;
    std::string m_strOutputPath;
    BeforeMovieCommit m_beforeCommit;
    QProgressBar* m_pProgress = nullptr;  // control 1050, owned by the dialog
    int m_nStartTimer = 0;
    bool m_bStarted = false;
    bool m_bRunning = false;
    CancelToken m_cancel;
    std::thread m_worker;
};
