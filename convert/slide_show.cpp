#include "convert/slide_show.h"

#include "convert/movie_file.h"
#include "convert/navigation.h"
#include "convert/page_counter.h"
#include "convert/whole_file.h"
#include "movie/action_maker.h"
#include "movie/movie.h"
#include "movie/shape.h"
#include "movie/sound.h"
#include "platform/device_context.h"
#include "swf/tags.h"

#include <unistd.h>

#include <cstdio>
#include <optional>

SlideImageHolder::SlideImageHolder() = default;
SlideImageHolder::~SlideImageHolder() = default;
SlideImageHolder::SlideImageHolder(SlideImageHolder&&) noexcept = default;
SlideImageHolder& SlideImageHolder::operator=(SlideImageHolder&&) noexcept = default;

namespace {

constexpr int kMaxFrames = 65535;
constexpr uint32_t kMaxCharacters = 65535;

std::string slidePath(const AppSettings& s, int number)
{
    char name[64];
    std::snprintf(name, sizeof name, "/ImageTemp/Slide%d.jpg", number);
    return s.workPath(name);
}

// The incoming slide slides in from one side; the outgoing one stays put.
void slideIn(SwfMovie& movie, int a, const AppSettings& s, SwfImage& incoming)
{
    const int32_t w = s.m_nMovieWidth, h = s.m_nMovieHeight, frames = s.m_nEffectFrames;
    const bool horizontal = s.m_nEffect == EffectSlideFromLeft || s.m_nEffect == EffectSlideFromRight;
    const bool forward = s.m_nEffect == EffectSlideFromLeft || s.m_nEffect == EffectSlideFromTop;
    const double centre = horizontal ? 10.0 * w : 10.0 * h;
    const int32_t step = (horizontal ? 20 * w : 20 * h) / frames;
    double pos = forward ? centre - (horizontal ? 20.0 * w : 20.0 * h)
                         : centre + (horizontal ? 20.0 * w : 20.0 * h);
    for (int i = 1; i <= frames + 1; ++i) {
        const int f = a + i;
        if (i == frames + 1)
            pos = centre;
        else
            pos += forward ? step : -step;
        incoming.x = horizontal ? int32_t(pos) : int32_t(10.0 * w);
        incoming.y = horizontal ? int32_t(10.0 * h) : int32_t(pos);
        movie.getFrame(f).add(incoming);
        if (i <= frames)
            movie.getFrame(f + 1).remove(incoming);
    }
}

// Cross-fade: both slides placed again every step with opposite alpha additions.
void overlap(SwfMovie& movie, int a, const AppSettings& s, SwfImage& outgoing, SwfImage& incoming)
{
    const int32_t frames = s.m_nEffectFrames;
    int32_t in = 0, out = 0;
    for (int i = 1; i <= frames + 1; ++i) {
        const int f = a + i;
        in = i == 1 ? 0 : i == frames + 1 ? 255 : int32_t(255.0 / frames + in);
        out = i == 1 ? 255 : i == frames + 1 ? 510 : int32_t(255.0 / frames + out);
        incoming.setColorTransform(0, 0, 0, in - 255);
        outgoing.setColorTransform(0, 0, 0, 255 - out);
        outgoing.x = incoming.x = int32_t(10.0 * s.m_nMovieWidth);
        outgoing.y = incoming.y = int32_t(10.0 * s.m_nMovieHeight);
        movie.getFrame(f).add(outgoing);
        movie.getFrame(f).add(incoming);
        const int removal = i <= frames ? f + 1 : f + 10;
        movie.getFrame(removal).remove(outgoing);
        movie.getFrame(removal).remove(incoming);
    }
}

std::string stageLimitMessage(int32_t w, int32_t h)
{
    char text[160];
    std::snprintf(text, sizeof text,
                  "무비 크기는 가로, 세로 모두 1부터 %d 픽셀까지입니다 (지금 %d x %d).",
                  kMaxStagePixels, w, h);
    return text;
}

}  // namespace

BuildOutcome BuildSlideShow(const AppSettings& s, int n, const std::string& outputPath,
                            const SlideProgress& progress, const BeforeMovieCommit& beforeCommit)
{
    const int32_t w = s.m_nMovieWidth, h = s.m_nMovieHeight;
    if (w <= 0 || h <= 0 || w > kMaxStagePixels || h > kMaxStagePixels)
        return {false, stageLimitMessage(w, h)};
    if (n <= 0)
        return {false, "변환할 슬라이드가 없습니다."};
    const int32_t frames = s.m_nEffectFrames > 0 ? s.m_nEffectFrames : 1;
    const int p = frames + 1;

    std::optional<CounterFont> counterFont;
    DeviceContext dc;
    if (s.m_bShowPageCount) {
        counterFont = PrepareCounterFont(dc);
        if (!counterFont)
            return {false, "페이지 번호를 그릴 글꼴(한글 TrueType 글꼴)을 찾을 수 없습니다."};
    }

    // Ids start from 1 in every movie, whatever an abandoned build left.
    resetCharacterIds();

    std::vector<SlideImageHolder> holders;
    holders.reserve(size_t(n));
    for (int k = 1; k <= n; ++k) {
        if (progress)
            progress(k, n);
        SlideImageHolder holder;
        const std::string path = slidePath(s, k);
        if (!ReadWholeFile(path, holder.jpeg)) {
            resetCharacterIds();
            return {false, "슬라이드 그림을 읽을 수 없습니다: " + path};
        }
        holder.image = std::make_unique<SwfImage>(-10 * w, -10 * h, 10 * w, 10 * h, w, h,
                                                  holder.jpeg.data(),
                                                  uint32_t(holder.jpeg.size()));
        holders.push_back(std::move(holder));
    }

    SwfMovie movie;
    for (int k = 0; k < n; ++k) {
        SwfImage& slide = *holders[size_t(k)].image;
        const int a = k * p;

        slide.x = int32_t(10.0 * w);
        slide.y = int32_t(10.0 * h);
        movie.getFrame(a).add(slide);
        movie.getFrame(a + frames + 1).remove(slide);

        movie.getFrame(a).addAction(SwfStopMaker());

        const SwfGotoFrameMaker gotoNext(a + 1), gotoPrevious(a - frames - 1);
        const SwfPlayMaker play;
        const PageActions next{&gotoNext, &play}, previous{&gotoPrevious, &play};

        int32_t counterWidth = 0;
        if (counterFont)
            counterWidth = AddPageCounter(movie, a, k + 1, n, *counterFont, dc, s);
        AddNavigation(movie, a, k, n, k < n - 1 ? &next : nullptr, k > 0 ? &previous : nullptr,
                      counterWidth, s);

        if (s.m_nEffectSound != EffectSoundNone) {
            char name[64];
            std::snprintf(name, sizeof name, "/Effect Sound/%d.wav", s.m_nEffectSound);
            if (std::FILE* wav = std::fopen(s.workPath(name).c_str(), "rb")) {
                SwfSound sound(wav, 5);
                std::fclose(wav);
                movie.getFrame(a + 1).add(sound);
            }
        }

        if (k < n - 1) {
            SwfImage& incoming = *holders[size_t(k) + 1].image;
            switch (s.m_nEffect) {
            case EffectSlideFromLeft:
            case EffectSlideFromRight:
            case EffectSlideFromTop:
            case EffectSlideFromBottom:
                slideIn(movie, a, s, incoming);
                break;
            case EffectOverlap:
                overlap(movie, a, s, slide, incoming);
                break;
            default:
                break;
            }
        }
    }

    if (movie.frameCount() > kMaxFrames) {
        resetCharacterIds();
        return {false, "슬라이드가 너무 많습니다: 무비는 최대 65535 프레임입니다 (지금 " +
                           std::to_string(movie.frameCount()) + ")."};
    }
    if (characterIdsIssued() > kMaxCharacters) {
        resetCharacterIds();
        return {false, "슬라이드가 너무 많습니다: 무비는 최대 65535개의 캐릭터를 담습니다."};
    }

    const std::string imageTemp = s.workPath("/ImageTemp");
    if (chdir(imageTemp.c_str()) != 0)
        return {false, "작업 폴더가 없습니다: " + imageTemp};
    movie.width = 20 * w;
    movie.height = 20 * h;

    // The working copy is made from the finished movie before the movie
    // takes its place, so that a failure of either leaves both older files.
    const std::string preview = s.workPath("/ImageTemp/PreviewTemp.swf");
    StagedFile file(outputPath.empty() ? preview : outputPath);
    if (FileOutcome written = WriteStagedMovie(movie, file); !written) {
        resetCharacterIds();
        return {false, written.message};
    }
    if (beforeCommit) {
        if (FileOutcome staged = beforeCommit(s); !staged)
            return {false, staged.message};
    }
    if (!outputPath.empty()) {
        if (FileOutcome copied = CopyFileReplacing(file.tempPath(), preview); !copied)
            return {false, copied.message};
    }
    if (FileOutcome committed = file.commit(); !committed)
        return {false, committed.message};
    return {true, ""};
}
