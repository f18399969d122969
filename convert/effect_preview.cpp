#include "convert/effect_preview.h"

#include "convert/transition_steps.h"
#include "convert/whole_file.h"

#include "movie/movie.h"
#include "movie/shape.h"
#include "swf/tags.h"

#include <unistd.h>

#include <cstdio>
#include <memory>
#include <vector>

namespace {

// A sample picture and the bytes it refers to, alive until the movie is written.
struct SamplePicture {
    std::vector<uint8_t> jpeg;
    std::unique_ptr<SwfImage> image;
};

bool loadSample(const AppSettings& s, const char* name, SamplePicture& picture)
{
    const int32_t w = s.m_rcScreenThumb.width(), h = s.m_rcScreenThumb.height();
    const bool ok = ReadWholeFile(s.workPath(std::string("/ImageTemp/") + name), picture.jpeg);
    if (ok)
        picture.image = std::make_unique<SwfImage>(-10 * w, -10 * h, 10 * w, 10 * h, w, h,
                                                   picture.jpeg.data(),
                                                   uint32_t(picture.jpeg.size()));
    return ok;
}

FileOutcome missingSample(const AppSettings& s, const char* name)
{
    resetCharacterIds();
    return {false, "예제 그림을 읽을 수 없습니다: " + s.workPath(std::string("/ImageTemp/") + name)};
}

FileOutcome writePreview(SwfMovie& movie, const AppSettings& s, const char* name)
{
    const std::string folder = s.workPath("/ImageTemp");
    if (chdir(folder.c_str()) != 0)
        return {false, "작업 폴더가 없습니다: " + folder};
    movie.width = 20 * s.m_rcScreenThumb.width();
    movie.height = 20 * s.m_rcScreenThumb.height();
    return WriteMovieFile(movie, folder + "/" + name);
}

}  // namespace

FileOutcome BuildDefaultEffectMovie(const AppSettings& s)
{
    const int32_t w = s.m_rcScreenThumb.width(), h = s.m_rcScreenThumb.height();
    resetCharacterIds();
    SwfMovie movie;
    SamplePicture a;
    if (!loadSample(s, "a.jpg", a))
        return missingSample(s, "a.jpg");
    a.image->x = 10 * w;
    a.image->y = 10 * h;
    movie.getFrame(0).add(*a.image);
    return writePreview(movie, s, "DefaultEffect.swf");
}

FileOutcome BuildEffectPreview(const AppSettings& s, int effect, int steps,
                               EffectPlayerHost* host)
{
    const int32_t w = s.m_rcScreenThumb.width(), h = s.m_rcScreenThumb.height();
    const int n = steps > 0 ? steps : 1;
    resetCharacterIds();
    SwfMovie movie;
    SamplePicture b, a;
    if (!loadSample(s, "b.jpg", b))
        return missingSample(s, "b.jpg");
    if (!loadSample(s, "a.jpg", a))
        return missingSample(s, "a.jpg");
    SwfImage& outgoing = *a.image;
    SwfImage& incoming = *b.image;

    // The outgoing sample rests under a slide-in and alone for no transition;
    // the cross-fade places it on every step.
    if (effect != EffectOverlap) {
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
    AddTransitionSteps(movie, transition, outgoing, incoming);

    FileOutcome written = writePreview(movie, s, "Effect.swf");
    if (written.ok && host)
        host->RecreatePlayer(s.workPath("/ImageTemp/Effect.swf"));
    return written;
}
