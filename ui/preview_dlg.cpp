#include "ui/preview_dlg.h"

#include "convert/work_files.h"
#include "ui/desktop.h"
#include "ui/dialog_builder.h"
#include "ui/movie_output.h"

#include <QPushButton>
#include <QWebEngineView>

namespace {

constexpr int IDD_PREVIEW = 139;
constexpr int IDC_FLASH = 1045;
constexpr int IDC_SAVE = 1048;
constexpr int IDC_CLOSE = 1049;

// Below the movie: the button row, 25 px high with 5 px around it.
constexpr int kButtonRowHeight = 35;

}  // namespace

CPreviewDlg::CPreviewDlg(const AppSettings& settings, QWidget* parent) : QDialog(parent), m_settings(settings)
{
    BuildFromTemplate(*this, IDD_PREVIEW);
    m_flash.SubclassDlgItem(IDC_FLASH, this);
    if (auto* save = qobject_cast<QPushButton*>(GetDlgItem(*this, IDC_SAVE)))
        connect(save, &QPushButton::clicked, this, &CPreviewDlg::OnSave);
    if (auto* close = qobject_cast<QPushButton*>(GetDlgItem(*this, IDC_CLOSE)))
        connect(close, &QPushButton::clicked, this, &CPreviewDlg::OnClose);
    OnInitDialog();
}

// Everything is placed in pixels from the movie size; the window's own frame
// comes from the window manager around the client area.
void CPreviewDlg::OnInitDialog()
{
    const int w = m_settings.m_nMovieWidth;
    const int h = m_settings.m_nMovieHeight;
    m_flash.SetMovie(QString::fromStdString(PreviewMoviePath(m_settings.m_strWorkDir)));
    if (QWidget* view = m_flash.GetView())
        view->setGeometry(0, 0, w, h);
    if (QWidget* save = GetDlgItem(*this, IDC_SAVE)) {
        save->setGeometry(w - 150, h + 5, 70, 25);
        save->raise();
    }
    if (QWidget* close = GetDlgItem(*this, IDC_CLOSE)) {
        close->setGeometry(w - 80, h + 5, 70, 25);
        close->raise();
    }
    move(100, 100);
    setFixedSize(w, h + kButtonRowHeight);
    update();
}

void CPreviewDlg::OnSave()
{
    const std::optional<QString> chosen =
        TheDesktop().GetSaveFileName(this, MovieSaveRequest(QString::fromUtf8("저장하기")));
    if (!chosen)
        return;
    if (CopyWorkingMovie(m_settings, *chosen))
        WriteMoviePage(m_settings, *chosen, false);
}

void CPreviewDlg::OnClose()
{
    accept();
}
