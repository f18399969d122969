// The main window: six image buttons (open, settings, preview, convert,
// help, exit), the logo that opens the product web page, the first slide of
// the opened presentation, three information lines and the banner movie.
// However the window closes, the working files go with it.
#pragma once

#include "convert/settings.h"
#include "ui/image.h"
#include "ui/shockwave_flash.h"

#include <QDialog>
#include <QIcon>
#include <QString>

#include <cstdint>
#include <memory>
#include <string>

class QMenu;

// Every working file a run may have made below `workDir`, the slide images
// found by their names: for a run that ends without its window closing.
// Touches no window, so any thread may call it.
void DeleteWorkingFilesOfRun(const std::string& workDir);

class CMainDlg : public QDialog {
    Q_OBJECT
public:
    // The settings are the application's, borrowed for the window's life.
    explicit CMainDlg(AppSettings& settings, QWidget* parent = nullptr);
    ~CMainDlg() override;

    int DoModal() { return exec(); }

    void OnOpenPresentation();
    void OnSettings();
    void OnPreview();
    void OnConvert();
    void OnHelp();
    void OnLogo();
    void OnExit();
    // The entries of the window's own menu: 16 shows the About box.
    void OnSysCommand(int id);

    // Deletes the working files and ends the window; every way of closing
    // comes through here.
    void DestroyWindow();
    void done(int result) override;

    int32_t GetSlideCount() const { return m_nSlideCount; }
    const CImage* GetMainImage() const { return m_pMainImage.get(); }
    const CImage* GetScreenImage() const { return m_pScreenImage.get(); }
    CShockwaveFlash& GetFlash() { return m_flash; }
    // The context menu standing in for the system menu; null without string 101.
    QMenu* GetSystemMenu() const { return m_pSystemMenu; }

protected:
    // The keyboard filter: Return and Esc never reach the window.
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    // The close box during a conversion asks, cancels it, and closes the
    // window once the command has ended.
    void closeEvent(QCloseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    void OnInitDialog();
    // Writes the working files this run may make into its record before
    // they are made, so that a program killed outright leaves them to its
    // next start (convert/killed_runs.h).
    void RecordWorkingFiles();
    void DeleteWorkingFiles();
    void SetItemText(int id, const QString& text);
    // The size line: the movie size the settings hold.
    void ShowMovieSize();

    AppSettings& m_settings;
    std::unique_ptr<CImage> m_pMainImage;    // "/ImageTemp/MainSlide.jpg"
    std::unique_ptr<CImage> m_pScreenImage;  // "/ImageTemp/ScreenSlide.jpg", lent to the settings sheet
    int32_t m_nSlideCount = 0;
    bool m_bWorkingFilesRecorded = false;
    int32_t m_nRecordedSlides = 0;  // slide images 1..this are in the record
    QString m_strCountText;
    QString m_strFileTitle;
    QString m_strSizeText;
    CShockwaveFlash m_flash;  // the banner, control 1051
    QIcon m_hIcon;
    QMenu* m_pSystemMenu = nullptr;
    bool m_bCloseAfterCommand = false;
};
