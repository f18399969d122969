#include "convert/slide_show_steps.h"

#include "convert/slide_jpeg.h"
#include "convert/work_files.h"
#include "platform/device_context.h"
#include "platform/whole_file.h"

#include <cstdio>

std::optional<Fault> loadSlideShow(SlideShowRequest& request, const ShowPlan& plan, SlideShowParts& parts)
{
    const AppSettings& s = request.settings;
    std::vector<std::vector<uint8_t>>* given = request.jpegs.empty() ? nullptr : &request.jpegs;
    const int32_t w = s.m_nMovieWidth, h = s.m_nMovieHeight;
    const int shown = int(plan.slides.size());
    if (request.deck)
        parts.interaction = &request.deck->interaction;

    if (s.m_bShowPageCount) {
        DeviceContext dc;
        const std::optional<CounterFont> counterFont = prepareCounterFont(dc);
        if (!counterFont)
            return makeFault(FaultKind::noFont);
        parts.counterGlyphs.emplace(*counterFont);
    }

    parts.slides.reserve(size_t(shown));
    int slidesDone = 0;
    for (int k = 1; k <= shown; ++k) {
        const PlannedSlide& entry = plan.slides[size_t(k) - 1];
        if (request.progress)
            request.progress({k - 1, shown, slidesDone, plan.shownSlides});
        if (!entry.isBuildStep())
            ++slidesDone;
        SlideBitmap slide;
        const int number = entry.number;
        if (given) {
            slide.jpeg = std::move((*given)[size_t(number) - 1]);
        } else {
            const std::string path = entry.isBuildStep() ? slideStepImagePath(s.m_strWorkDir, number, entry.step)
                                                         : slideImagePathIn(s.m_strWorkDir, number);
            if (!readWholeFile(path, slide.jpeg))
                return makeFault(FaultKind::imageUnreadable, path);
        }
        // The office renders slides for the pages of today's browsers
        // denser than the stage (slide_density.h): the fill matrix places
        // the JPEG's own pixels on the stage-sized shape.
        slide.width = w;
        slide.height = h;
        if (!given) {
            const JpegPixelSize pixels = readJpegPixelSize(slide.jpeg.data(), slide.jpeg.size());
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
    if (s.m_nEffectSound != effectSoundNone) {
        const std::string path = effectSoundPath(s.m_strWorkDir, s.m_nEffectSound);
        if (std::FILE* wav = std::fopen(path.c_str(), "rb")) {
            parts.effectSound = encodeWaveFile(wav, 5);
            std::fclose(wav);
            if (parts.effectSound->problem != WaveProblem::none)
                parts.unreadableSound = UnreadableSound{path, parts.effectSound->problem};
        } else {
            parts.unreadableSound = UnreadableSound{path, WaveProblem::missing};
        }
    }
    return std::nullopt;
}
