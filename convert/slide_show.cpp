#include "convert/slide_show.h"

#include "convert/movie_file.h"
#include "convert/slide_show_steps.h"
#include "convert/work_files.h"
#include "movie/movie.h"

#include <unistd.h>

namespace {

// The movie under its temporary name, then what goes with it, the working
// copy and the movie in its place: a failure of any leaves the older files.
std::optional<std::string> stageAndCommit(const SlideShowRequest& request, SwfMovie& movie)
{
    const AppSettings& s = request.settings;
    // The build leaves the working folder's ImageTemp current, as the program
    // always has; nothing below relies on it, every path is a full one.
    const std::string imageTemp = ImageTempFolder(s.m_strWorkDir);
    if (chdir(imageTemp.c_str()) != 0)
        return "작업 폴더가 없습니다: " + imageTemp;

    const std::string preview = PreviewMoviePath(s.m_strWorkDir);
    StagedFile file(request.outputPath.empty() ? preview : request.outputPath);
    if (FileOutcome written = WriteStagedMovie(movie, file); !written)
        return written.message;
    if (request.beforeCommit) {
        if (FileOutcome staged = request.beforeCommit(s, file.tempPath()); !staged)
            return staged.message;
    }
    if (!request.outputPath.empty() && request.workingCopy) {
        if (FileOutcome copied = CopyFileReplacing(file.tempPath(), preview); !copied)
            return copied.message;
    }
    if (FileOutcome committed = file.commit(); !committed)
        return committed.message;
    return std::nullopt;
}

}  // namespace

BuildOutcome BuildSlideShow(SlideShowRequest request)
{
    const CheckedSlideShow checked = CheckSlideShow(request);
    if (checked.problem)
        return {false, *checked.problem};
    SlideShowParts parts;
    if (auto problem = LoadSlideShow(request, checked.plan, parts))
        return {false, *problem};
    SwfMovie movie;
    if (auto problem = ComposeSlideShow(request.settings, checked.plan, parts, movie))
        return {false, *problem};
    if (auto problem = stageAndCommit(request, movie))
        return {false, *problem};
    return {true, "", parts.unreadableSound};
}
