// The conversion dialog: a progress bar while one conversion job runs. The
// job starts from a one-shot timer once the dialog is on screen and then runs
// to its end on the user-interface thread; the bar stays current through
// forced repaints.
#pragma once

#include "convert/settings.h"

#include <QDialog>

#include <string>

class QProgressBar;

class CConvertDlg : public QDialog {
    Q_OBJECT
public:
    // Preview mode: the movie goes to the working copy only.
    explicit CConvertDlg(const AppSettings& settings, QWidget* parent = nullptr);

    // Convert mode: the movie goes to this full path and to the working copy.
    void SetOutputPath(const std::string& path) { m_strOutputPath = path; }
    const std::string& GetOutputPath() const { return m_strOutputPath; }

    // Accepted once the job has written the movie; a failed job has shown
    // its message and ends the dialog rejected.
    int DoModal() { return exec(); }

    QProgressBar* GetProgress() const { return m_pProgress; }

signals:
    // After each change of the bar, once it has been repainted.
    void progressShown(int percent);

protected:
    void showEvent(QShowEvent* event) override;
    void timerEvent(QTimerEvent* event) override;

private:
    void RunJob();
    void ShowProgress(int percent);

    const AppSettings& m_settings;
    std::string m_strOutputPath;
    QProgressBar* m_pProgress = nullptr;  // control 1050, owned by the dialog
    int m_nStartTimer = 0;
    bool m_bStarted = false;
};
