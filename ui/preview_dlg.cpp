#include "ui/preview_dlg.h"

#include "convert/work_files.h"
#include "ui/desktop.h"
#include "ui/desktop_words.h"
#include "ui/dialog_builder.h"
#include "ui/movie_output.h"

#include <QMargins>
#include <QPushButton>
#include <QScreen>
#include <QWebEngineView>

#include <algorithm>

namespace {

constexpr int IDD_PREVIEW = 139;
constexpr int IDC_FLASH = 1045;
constexpr int IDC_SAVE = 1048;
constexpr int IDC_CLOSE = 1049;

// Below the movie: the button row, 25 px high with 5 px around it.
constexpr int kButtonRowHeight = 35;
// Room left for the window manager's frame (title bar and borders), which is
// not known before the window is shown.
constexpr QMargins kFrameAllowance(8, 40, 8, 8);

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
// comes from the window manager around the client area. A movie larger than
// the screen's free area is shown smaller, scaled to fit by the player's
// "ShowAll", so that the buttons and the close box stay on the screen.
void CPreviewDlg::OnInitDialog()
{
    QSize shown(m_settings.m_nMovieWidth, m_settings.m_nMovieHeight);
    const QRect area = screen() ? screen()->availableGeometry() : QRect();
    const QSize room = area.size().shrunkBy(kFrameAllowance) - QSize(0, kButtonRowHeight);
    if (!area.isEmpty() && !shown.isEmpty() && (shown.width() > room.width() || shown.height() > room.height()))
        shown = shown.scaled(room.expandedTo(QSize(1, 1)), Qt::KeepAspectRatio);
    const int w = shown.width();
    const int h = shown.height();

    m_flash.SetMovie(QString::fromStdString(previewMoviePath(m_settings.m_strWorkDir)));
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
    setFixedSize(w, h + kButtonRowHeight);
    // At (100, 100) unless the window would reach past the free area there.
    QPoint at(100, 100);
    if (!area.isEmpty()) {
        const QSize outer = size().grownBy(kFrameAllowance);
        at.setX(std::max(area.left(), std::min(at.x(), area.right() + 1 - outer.width())));
        at.setY(std::max(area.top(), std::min(at.y(), area.bottom() + 1 - outer.height())));
    }
    move(at);
    update();
}

void CPreviewDlg::OnSave()
{
    const std::optional<QString> chosen = ChooseMovieFile(this, DesktopWords(Word::appSaveTitle), m_settings);
    if (!chosen)
        return;
    PublishWorkingCopy(m_settings, *chosen, false);
}

void CPreviewDlg::OnClose()
{
    accept();
}
