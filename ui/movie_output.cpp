#include "ui/movie_output.h"

#include "convert/killed_runs.h"
#include "convert/output_check.h"
#include "convert/publish.h"
#include "ui/convert_dlg.h"
#include "ui/desktop.h"
#include "ui/message_box.h"

#include <filesystem>

namespace {

void tellFailure(const QString& moviePath, const FileOutcome& outcome)
{
    AfxMessageBox(QString::fromUtf8("무비 파일을 저장하지 못했습니다: ") + moviePath + "\n" +
                  QString::fromStdString(outcome.message));
}

bool finish(MoviePublication& publication, bool openAfterwards)
{
    if (!openAfterwards || !publication.writesPage())
        return true;
    const QString page = QString::fromStdString(publication.pagePath());
    if (!TheDesktop().ShellOpen(page))
        AfxMessageBox(QString::fromUtf8("HTML 페이지를 열 프로그램을 시작할 수 없습니다: ") + page);
    return true;
}

PublishRequest requestFor(const AppSettings& settings, const QString& moviePath)
{
    return InstalledPublishRequest(moviePath.toStdString(), settings.m_pagePlayer);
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
    if (FileOutcome committed = publication.commit(); !committed) {
        tellFailure(moviePath, committed);
        return false;
    }
    return finish(publication, openAfterwards);
}
