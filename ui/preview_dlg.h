// The preview window: the movie of the last build at its real size, and a
// save that copies it, with its HTML page, to a file the user chooses.
#pragma once

#include "convert/settings.h"
#include "ui/shockwave_flash.h"

#include <QDialog>

class QPushButton;

class CPreviewDlg : public QDialog {
    Q_OBJECT
public:
    explicit CPreviewDlg(const AppSettings& settings, QWidget* parent = nullptr);

    int DoModal() { return exec(); }

    void OnSave();
    void OnClose();

    CShockwaveFlash& GetFlash() { return m_flash; }

private:
    void OnInitDialog();

    const AppSettings& m_settings;
    CShockwaveFlash m_flash;  // control 1045
};
