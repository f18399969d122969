#include "ui/movie_output.h"

#include "convert/killed_runs.h"
#include "convert/output_check.h"
#include "convert/publish.h"
#include "ui/convert_dlg.h"
#include "ui/desktop.h"
#include "ui/desktop_words.h"
#include "ui/message_box.h"
#include "ui/open_folder.h"
#include "words/page_words.h"

#include <QDir>
#include <QFileInfo>
#include <QStringList>

#include <filesystem>

namespace {

void tellFailure(const QString& moviePath, const Result<>& outcome)
{
    AfxMessageBox(
        DesktopWords(Word::appMovieNotSaved, {{"path", moviePath.toStdString()},
                                              {"reason", faultWords(outcome.fault(), kDesktopLanguage)}}));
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
            AfxMessageBox(DesktopWords(Word::appNoFileManager, {{"path", folder.toStdString()}}));
        });
        AfxMessageBox(DesktopWords(
            Word::appPublishOnServer,
            {{"path", folder.toStdString()},
             {"movie", QFileInfo(QString::fromStdString(publication.request().moviePath)).fileName().toStdString()},
             {"page", QFileInfo(page).fileName().toStdString()},
             {"player", kRufflePageFolder}}));
        return true;
    }
    TheDesktop().ShellOpen(page, [page, folder] {
        AfxMessageBox(DesktopWords(Word::appNoBrowser, {{"path", folder.toStdString()},
                                                        {"page", QFileInfo(page).fileName().toStdString()}}));
    });
    return true;
}

PublishRequest requestFor(const AppSettings& settings, const QString& moviePath)
{
    PublishRequest request = installedPublishRequest(moviePath.toStdString(), settings.m_pagePlayer);
    request.pageWords = pageWordsIn(Language::korean);
    return request;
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
    const std::optional<Fault> problem = outputsProblem(movie, publication.writesPage(), {settings.m_strPptPath});
    if (problem) {
        tellFailure(moviePath, *problem);
        return false;
    }
    removeLeftoversOfKilledRuns();
    return true;
}

}  // namespace

bool PublishWorkingCopy(const AppSettings& settings, const QString& moviePath, bool openAfterwards)
{
    MoviePublication publication(requestFor(settings, moviePath));
    if (!outputsAllowed(settings, moviePath, publication))
        return false;
    Result<> published = publication.prepare();
    if (published)
        published = publishWorkingMovie(settings, publication);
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
    if (Result<> prepared = publication.prepare(); !prepared) {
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
    if (Result<> committed = publication.commit(); !committed) {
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
    if (outputsProblem(publication.request().moviePath, publication.writesPage(), {settings.m_strPptPath}))
        return chosen;
    const QStringList replaced = replacedBy(settings, *chosen);
    if (!replaced.isEmpty() &&
        !AfxAskYesNo(
            DesktopWords(Word::appAskReplace,
                         {{"path", QDir::toNativeSeparators(QFileInfo(*chosen).absolutePath()).toStdString()},
                          {"files", replaced.join('\n').toStdString()}})))
        return std::nullopt;
    return chosen;
}
