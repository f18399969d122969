#include "ui/movie_output.h"

#include "convert/killed_runs.h"
#include "convert/output_check.h"
#include "convert/publish.h"
#include "ui/convert_dlg.h"
#include "ui/desktop.h"
#include "ui/message_box.h"
#include "ui/open_folder.h"

#include <QDir>
#include <QFileInfo>
#include <QStringList>

#include <filesystem>

namespace {

void tellFailure(const QString& moviePath, const FileOutcome& outcome)
{
    AfxMessageBox(QString::fromUtf8("무비 파일을 저장하지 못했습니다: ") + moviePath + "\n" +
                  QString::fromStdString(outcome.message));
}

QString playerFolderOf(const MoviePublication& publication)
{
    return QFileInfo(QString::fromStdString(publication.pagePath())).absolutePath() + "/" + kRufflePageFolder;
}

// Browsers run Ruffle on no page opened from the disk that fetches its
// files: the page for a web server is never opened, its folder is.
bool finish(MoviePublication& publication, bool openAfterwards)
{
    if (!openAfterwards || !publication.writesPage())
        return true;
    const QString page = QString::fromStdString(publication.pagePath());
    const QString folder = QFileInfo(page).absolutePath();
    if (publication.request().player == PagePlayer::ruffle) {
        TheDesktop().ShellOpen(folder, [folder] {
            AfxMessageBox(QString::fromUtf8("파일 관리자를 시작할 수 없어 폴더를 열지 못했습니다. 파일은 %1에 있습니다.")
                              .arg(folder));
        });
        AfxMessageBox(QString::fromUtf8("웹 서버용 페이지는 웹 서버에 올려야 재생됩니다: %1 폴더의 %2, %3과 %4/ 폴더를 "
                                        "함께 올리세요.")
                          .arg(folder, QFileInfo(QString::fromStdString(publication.request().moviePath)).fileName(),
                               QFileInfo(page).fileName(), QString::fromUtf8(kRufflePageFolder)));
        return true;
    }
    TheDesktop().ShellOpen(page, [page, folder] {
        AfxMessageBox(QString::fromUtf8("웹 브라우저를 시작할 수 없어 페이지를 열지 못했습니다. 파일은 %1에 있습니다: %2")
                          .arg(folder, QFileInfo(page).fileName()));
    });
    return true;
}

PublishRequest requestFor(const AppSettings& settings, const QString& moviePath)
{
    return InstalledPublishRequest(moviePath.toStdString(), settings.m_pagePlayer);
}

// A file (or a link, even a dangling one) that publishing would replace;
// a folder or device in its place is refused later, not asked about.
bool isReplacedFile(const QString& path)
{
    const QFileInfo info(path);
    return info.isSymLink() || info.isFile();
}

// What publishing at moviePath would replace, by name: the movie, its page
// and the player folder of a page for a web server.
QStringList replacedBy(const AppSettings& settings, const QString& moviePath)
{
    const MoviePublication publication(requestFor(settings, moviePath));
    QStringList replaced;
    if (isReplacedFile(moviePath))
        replaced << QFileInfo(moviePath).fileName();
    if (publication.writesPage()) {
        const QString page = QString::fromStdString(publication.pagePath());
        if (isReplacedFile(page))
            replaced << QFileInfo(page).fileName();
        if (publication.request().player == PagePlayer::ruffle && QFileInfo::exists(playerFolderOf(publication)))
            replaced << QString(kRufflePageFolder) + "/";
    }
    return replaced;
}

// The movie and its page replace neither the presentation nor anything that
// is not a file, checked before a build or a copy starts. What runs killed
// since the start left goes before this one stages its own files.
bool outputsAllowed(const AppSettings& settings, const QString& moviePath, const MoviePublication& publication)
{
    const std::string& movie = publication.request().moviePath;
    const std::optional<std::string> problem = OutputsProblem(movie, publication.writesPage(), {settings.m_strPptPath});
    if (problem) {
        tellFailure(moviePath, FileOutcome{false, *problem});
        return false;
    }
    RemoveLeftoversOfKilledRuns();
    return true;
}

}  // namespace

bool PublishWorkingCopy(const AppSettings& settings, const QString& moviePath, bool openAfterwards)
{
    MoviePublication publication(requestFor(settings, moviePath));
    if (!outputsAllowed(settings, moviePath, publication))
        return false;
    FileOutcome published = publication.prepare();
    if (published)
        published = PublishWorkingMovie(settings, publication);
    if (!published) {
        tellFailure(moviePath, published);
        return false;
    }
    return finish(publication, openAfterwards);
}

bool PublishMovie(QWidget* parent, AppSettings& settings, const QString& moviePath, bool openAfterwards)
{
    if (!settings.IsRebuildNeeded())
        return PublishWorkingCopy(settings, moviePath, openAfterwards);

    // The page and the player are staged before the build, so a folder
    // that cannot take them stops before the slow work.
    MoviePublication publication(requestFor(settings, moviePath));
    if (!outputsAllowed(settings, moviePath, publication))
        return false;
    if (FileOutcome prepared = publication.prepare(); !prepared) {
        tellFailure(moviePath, prepared);
        return false;
    }
    CConvertDlg convert(settings, parent);
    convert.SetOutputPath(moviePath.toStdString());
    convert.SetBeforeCommit(publication.beforeCommit());
    // A failed job has told its reason.
    if (convert.DoModal() != QDialog::Accepted)
        return false;
    settings.RememberLastBuild();
    settings.m_pageContent = convert.GetPageContent();
    if (FileOutcome committed = publication.commit(); !committed) {
        tellFailure(moviePath, committed);
        return false;
    }
    return finish(publication, openAfterwards);
}

std::optional<QString> ChooseMovieFile(QWidget* parent, const QString& title, const AppSettings& settings)
{
    FileDialogRequest request = MovieSaveRequest(title, settings.m_strPptPath);
    if (const QString kept = SaveDialogFolder(); !kept.isEmpty())
        request.directory = kept;
    // Asked below, about every file at once.
    request.promptOverwrite = false;
    const std::optional<QString> chosen = TheDesktop().GetSaveFileName(parent, request);
    if (!chosen)
        return std::nullopt;
    RememberSaveFolder(QFileInfo(*chosen).absolutePath());
    // A target that publishing refuses (the presentation itself) is told
    // then, not asked about first.
    const MoviePublication publication(requestFor(settings, *chosen));
    if (OutputsProblem(publication.request().moviePath, publication.writesPage(), {settings.m_strPptPath}))
        return chosen;
    const QStringList replaced = replacedBy(settings, *chosen);
    if (!replaced.isEmpty() &&
        !AfxAskYesNo(QString::fromUtf8("%1 폴더에 다음이 이미 있습니다.\n\n%2\n\n모두 새 것으로 바꾸시겠습니까?")
                         .arg(QDir::toNativeSeparators(QFileInfo(*chosen).absolutePath()), replaced.join('\n'))))
        return std::nullopt;
    return chosen;
}
