#include "convert/slide_show_steps.h"

#include "convert/slide_jpeg.h"
#include "convert/work_files.h"
#include "platform/device_context.h"
#include "platform/whole_file.h"

#include <cstdio>

namespace {

const char* waveProblemWords(WaveProblem problem)
{
    switch (problem) {
    case WaveProblem::none: return "읽을 수 있는 파일입니다";
    case WaveProblem::missing: return "파일이 없거나 열 수 없습니다";
    case WaveProblem::notRiff: return "RIFF 파일이 아닙니다";
    case WaveProblem::notWave: return "웨이브 파일이 아닙니다";
    case WaveProblem::notPcm: return "압축된 형식입니다 (PCM만 읽습니다)";
    case WaveProblem::channels: return "모노나 스테레오가 아닙니다";
    case WaveProblem::sampleRate: return "샘플링 주파수가 5.5, 11, 22, 44 kHz가 아닙니다";
    case WaveProblem::sampleBits: return "샘플 크기가 8비트나 16비트가 아닙니다";
    case WaveProblem::noFormat: return "첫 청크가 fmt 청크가 아닙니다";
    case WaveProblem::noData: return "fmt 청크 바로 뒤에 data 청크가 없습니다";
    case WaveProblem::truncated: return "파일이 중간에 끝납니다";
    }
    return "읽을 수 없습니다";
}


}  // namespace

std::string UnreadableSoundMessage(const UnreadableSound& sound)
{
    return "전환 효과음을 읽을 수 없어 효과음 없이 무비를 만들었습니다.\n" + sound.path + ": " +
           waveProblemWords(sound.problem) + ".";
}

std::optional<std::string> LoadSlideShow(SlideShowRequest& request, const ShowPlan& plan, SlideShowParts& parts)
{
    const AppSettings& s = request.settings;
    std::vector<std::vector<uint8_t>>* given = request.jpegs.empty() ? nullptr : &request.jpegs;
    const int32_t w = s.m_nMovieWidth, h = s.m_nMovieHeight;
    const int shown = int(plan.slides.size());
    if (request.deck)
        parts.interaction = &request.deck->interaction;

    if (s.m_bShowPageCount) {
        DeviceContext dc;
        const std::optional<CounterFont> counterFont = PrepareCounterFont(dc);
        if (!counterFont)
            return "페이지 번호를 그릴 글꼴(한글 TrueType 글꼴)을 찾을 수 없습니다.";
        parts.counterGlyphs.emplace(*counterFont);
    }

    parts.slides.reserve(size_t(shown));
    for (int k = 1; k <= shown; ++k) {
        if (request.progress)
            request.progress(k, shown);
        SlideBitmap slide;
        const PlannedSlide& entry = plan.slides[size_t(k) - 1];
        const int number = entry.number;
        if (given) {
            slide.jpeg = std::move((*given)[size_t(number) - 1]);
        } else {
            const std::string path = entry.isBuildStep() ? SlideStepImagePath(s.m_strWorkDir, number, entry.step)
                                                         : SlideImagePath(s.m_strWorkDir, number);
            if (!ReadWholeFile(path, slide.jpeg))
                return "슬라이드 그림을 읽을 수 없습니다: " + path;
        }
        // The office renders slides for the pages of today's browsers
        // denser than the stage (slide_density.h): the fill matrix places
        // the JPEG's own pixels on the stage-sized shape.
        slide.width = w;
        slide.height = h;
        if (!given) {
            const JpegPixelSize pixels = ReadJpegPixelSize(slide.jpeg.data(), slide.jpeg.size());
            if (pixels.width > 0 && pixels.height > 0) {
                slide.width = pixels.width;
                slide.height = pixels.height;
            }
        }
        parts.slides.push_back(std::move(slide));
    }

    // Every slide's transition sound defines the same samples again: they
    // are read and encoded once. A file that does not open leaves the slides
    // without sounds, one that does not read gives them silent ones; the
    // outcome tells of either.
    if (s.m_nEffectSound != EffectSoundNone) {
        const std::string path = EffectSoundPath(s.m_strWorkDir, s.m_nEffectSound);
        if (std::FILE* wav = std::fopen(path.c_str(), "rb")) {
            parts.effectSound = EncodeWaveFile(wav, 5);
            std::fclose(wav);
            if (parts.effectSound->problem != WaveProblem::none)
                parts.unreadableSound = UnreadableSound{path, parts.effectSound->problem};
        } else {
            parts.unreadableSound = UnreadableSound{path, WaveProblem::missing};
        }
    }
    return std::nullopt;
}
