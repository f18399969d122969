#include "convert/effect_preview.h"

#include "convert/transition_steps.h"
#include "convert/work_files.h"
#include "platform/whole_file.h"

#include "movie/movie.h"
#include "movie/shape.h"
#include "swf/tags.h"

#include <cstdio>
#include <filesystem>
#include <memory>
#include <system_error>
#include <vector>

namespace {

// A sample picture and the bytes it refers to, alive until the movie is written.
struct SampleImage {
    std::vector<uint8_t> jpeg;
    std::unique_ptr<SwfImage> image;
};

bool loadSample(SwfMovie& movie, const AppSettings& s, SamplePicture which, SampleImage& picture)
{
    const int32_t w = s.m_rcScreenThumb.width(), h = s.m_rcScreenThumb.height();
    const bool ok = bool(readWholeFile(samplePicturePath(s.m_strWorkDir, which), picture.jpeg));
    if (ok)
        picture.image = std::make_unique<SwfImage>(movie, -10 * w, -10 * h, 10 * w, 10 * h, w, h,
                                                   picture.jpeg.data(), uint32_t(picture.jpeg.size()));
    return ok;
}

Result<> missingSample(const AppSettings& s, SamplePicture which)
{
    return makeFault(FaultKind::sampleUnreadable, samplePicturePath(s.m_strWorkDir, which));
}

Result<> writePreview(SwfMovie& movie, const AppSettings& s, const std::string& path)
{
    // The movie goes to its full path; the current folder stays as it is.
    const std::string folder = imageTempFolder(s.m_strWorkDir);
    std::error_code ec;
    if (!std::filesystem::is_directory(folder, ec))
        return makeFault(FaultKind::workFolderMissing, folder);
    movie.width = 20 * s.m_rcScreenThumb.width();
    movie.height = 20 * s.m_rcScreenThumb.height();
    return writeMovieFile(movie, path);
}

}  // namespace

Result<> BuildDefaultEffectMovie(const AppSettings& s)
{
    const int32_t w = s.m_rcScreenThumb.width(), h = s.m_rcScreenThumb.height();
    SwfMovie movie;
    SampleImage a;
    if (!loadSample(movie, s, SamplePicture::first, a))
        return missingSample(s, SamplePicture::first);
    a.image->x = 10 * w;
    a.image->y = 10 * h;
    movie.getFrame(0).add(*a.image);
    return writePreview(movie, s, defaultEffectMoviePath(s.m_strWorkDir));
}

Result<> BuildEffectPreview(const AppSettings& s, int effect, int steps, EffectPlayerHost* host)
{
    const int32_t w = s.m_rcScreenThumb.width(), h = s.m_rcScreenThumb.height();
    const int n = steps > 0 ? steps : 1;
    SwfMovie movie;
    SampleImage b, a;
    if (!loadSample(movie, s, SamplePicture::second, b))
        return missingSample(s, SamplePicture::second);
    if (!loadSample(movie, s, SamplePicture::first, a))
        return missingSample(s, SamplePicture::first);
    SwfImage& outgoing = *a.image;
    SwfImage& incoming = *b.image;

    // The outgoing sample rests under a slide-in and alone for no transition;
    // the cross-fade places it on every step.
    if (effect != effectOverlap) {
        outgoing.x = 10 * w;
        outgoing.y = 10 * h;
        movie.getFrame(0).add(outgoing);
    }
    // The preview loops: n steps from frame 0, the last at rest for ten frames.
    const TransitionSteps transition{.effect = effect,
                                     .stageWidth = w,
                                     .stageHeight = h,
                                     .firstFrame = 0,
                                     .steps = n,
                                     .divisor = n,
                                     .restRemovedAfter = 10,
                                     .incomingOnTop = false};
    addTransitionSteps(movie, transition, outgoing, incoming);
    // The cross-fade's last frame shows the outgoing sample whole, as the
    // slide-ins leave it: with both samples gone, the loop would flash the
    // empty stage once a round.
    if (effect == effectOverlap) {
        outgoing.setColorTransform(0, 0, 0, 0);
        movie.getFrame(transition.firstFrame + n - 1 + transition.restRemovedAfter).add(outgoing);
    }

    Result<> written = writePreview(movie, s, effectPreviewPath(s.m_strWorkDir));
    if (written.ok() && host)
        host->recreatePlayer(effectPreviewPath(s.m_strWorkDir));
    return written;
}
