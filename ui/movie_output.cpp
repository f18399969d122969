#include "ui/movie_output.h"

#include "convert/html_page.h"
#include "convert/movie_file.h"
#include "convert/work_files.h"
#include "ui/desktop.h"
#include "ui/message_box.h"

#include <QFileInfo>

bool CopyWorkingMovie(const AppSettings& settings, const QString& moviePath)
{
    const FileOutcome copied =
        CopyFileReplacing(PreviewMoviePath(settings.m_strWorkDir), moviePath.toStdString());
    if (!copied.ok)
        AfxMessageBox(QString::fromUtf8("무비 파일을 저장하지 못했습니다: ") + moviePath + "\n" +
                      QString::fromStdString(copied.message));
    return copied.ok;
}

bool WriteMoviePage(const AppSettings& settings, const QString& moviePath, bool openAfterwards)
{
    const std::string pagePath = MakeHtmlPath(moviePath.toStdString());
    const std::string movieName = QFileInfo(moviePath).fileName().toStdString();
    // The page is opened here, through the desktop, not by the writer.
    if (!WriteHtmlPage(pagePath, movieName, false, settings.m_nMovieWidth, settings.m_nMovieHeight)) {
        AfxMessageBox(QString::fromUtf8("HTML 페이지를 쓰지 못했습니다: ") + QString::fromStdString(pagePath));
        return false;
    }
    if (openAfterwards && !TheDesktop().ShellOpen(QString::fromStdString(pagePath)))
        AfxMessageBox(QString::fromUtf8("HTML 페이지를 열 프로그램을 시작할 수 없습니다: ") +
                      QString::fromStdString(pagePath));
    return true;
}
