#include "convert/slide_show.h"

#include "convert/movie_file.h"
#include "convert/slide_show_steps.h"
#include "convert/work_files.h"
#include "movie/movie.h"

#include <filesystem>
#include <system_error>

namespace {

// The movie under its temporary name, then what goes with it, the working
// copy and the movie in its place: a failure of any leaves the older files.
std::optional<Fault> stageAndCommit(const SlideShowRequest& request, SwfMovie& movie)
{
    const AppSettings& s = request.settings;
    // Every path is a full one; the current folder is never changed, so that
    // two builds on two threads do not meet.
    const std::string imageTemp = imageTempFolder(s.m_strWorkDir);
    std::error_code ec;
    if (!std::filesystem::is_directory(imageTemp, ec))
        return makeFault(FaultKind::workFolderMissing, imageTemp);

    const std::string preview = previewMoviePath(s.m_strWorkDir);
    StagedFile file(request.outputPath.empty() ? preview : request.outputPath);
    if (Result<> written = writeStagedMovie(movie, file); !written)
        return written.fault();
    if (request.beforeCommit) {
        if (Result<> staged = request.beforeCommit(s, file.tempPath()); !staged)
            return staged.fault();
    }
    if (!request.outputPath.empty() && request.workingCopy) {
        if (Result<> copied = copyFileReplacing(file.tempPath(), preview); !copied)
            return copied.fault();
    }
    if (Result<> committed = file.commit(); !committed)
        return committed.fault();
    return std::nullopt;
}

}  // namespace

BuildOutcome BuildSlideShow(SlideShowRequest request)
{
    const CheckedSlideShow checked = checkSlideShow(request);
    if (checked.problem)
        return {false, *checked.problem};
    SlideShowParts parts;
    if (auto problem = loadSlideShow(request, checked.plan, parts))
        return {false, *problem};
    SwfMovie movie;
    if (auto problem = composeSlideShow(request.settings, checked.plan, parts, movie))
        return {false, *problem};
    if (auto problem = stageAndCommit(request, movie))
        return {false, *problem};
    return {true, {}, parts.unreadableSound};
}
