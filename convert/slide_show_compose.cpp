#include "convert/slide_show_steps.h"

#include "convert/navigation.h"
#include "convert/slide_command.h"
#include "convert/slide_links.h"
#include "convert/transition_steps.h"
#include "movie/action_maker.h"
#include "movie/movie.h"
#include "movie/shape.h"
#include "movie/sound.h"

#include <memory>

std::optional<Fault> composeSlideShow(const AppSettings& s, const ShowPlan& plan, SlideShowParts& parts,
                                      SwfMovie& movie)
{
    const int32_t w = s.m_nMovieWidth, h = s.m_nMovieHeight;
    const int shown = int(plan.slides.size());

    std::vector<std::unique_ptr<SwfImage>> images;
    images.reserve(size_t(shown));
    for (SlideBitmap& bitmap : parts.slides)
        images.push_back(std::make_unique<SwfImage>(movie, -10 * w, -10 * h, 10 * w, 10 * h, bitmap.width,
                                                    bitmap.height, bitmap.jpeg.data(),
                                                    uint32_t(bitmap.jpeg.size())));
    // The first slide coming in again after the last one is a character of
    // its own: placed anew at the end it would lie below every later slide.
    std::unique_ptr<SwfImage> firstAgain;
    if (plan.loops)
        firstAgain = std::make_unique<SwfImage>(movie, -10 * w, -10 * h, 10 * w, 10 * h, images[0]->bitmapWidth,
                                                images[0]->bitmapHeight, parts.slides[0].jpeg.data(),
                                                uint32_t(parts.slides[0].jpeg.size()));

    for (int k = 0; k < shown; ++k) {
        const PlannedSlide& planned = plan.slides[size_t(k)];
        SwfImage& slide = *images[size_t(k)];
        const int a = int(planned.start);
        const int t = int(planned.transitionStart());
        const int32_t frames = planned.frames;
        const bool lastShown = k == shown - 1;
        const bool goesOn = !lastShown || plan.loops;

        slide.x = int32_t(10.0 * w);
        slide.y = int32_t(10.0 * h);
        movie.getFrame(a).add(slide);
        movie.getFrame(t + frames).remove(slide);

        if (planned.stops)
            movie.getFrame(a).addAction(SwfStopMaker());
        // Tells the page which slide is up (its announcement for screen readers).
        if (s.m_bKeyNavigation)
            movie.getFrame(a).addAction(
                SwfGetURLMaker(kSlideCommandUrl, slideCommandArgs(planned.ordinal, plan.shownSlides)));

        const SwfGotoFrameMaker gotoNext(t), gotoPrevious(k > 0 ? int(plan.slides[size_t(k) - 1].start) : 0);
        const SwfPlayMaker play;
        const PageActions next{&gotoNext, &play}, previous{&gotoPrevious, &play};
        const SwfGotoFrameMaker gotoFirst(0), gotoLast(int(plan.slides.back().start));
        const PageActions first{&gotoFirst, &play}, last{&gotoLast, &play};
        const PageJumps jumps{&first, &last};

        int32_t counterWidth = 0;
        if (parts.counterGlyphs)
            counterWidth = AddPageCounter(movie, a, planned.ordinal, plan.shownSlides, *parts.counterGlyphs, s);
        const SlideInteraction* links = parts.interaction ? parts.interaction->slide(planned.number) : nullptr;
        if (links && s.m_bShowNavButtons)
            addSlideLinks(movie, plan, size_t(k), *links, s);
        // In a loop the last slide's next arrow leads on to the first.
        AddNavigation(movie, a, k, shown, goesOn ? &next : nullptr, k > 0 ? &previous : nullptr, counterWidth, s,
                      &jumps, int(planned.rest));
        if (links && !s.m_bShowNavButtons)
            addSlideLinks(movie, plan, size_t(k), *links, s);

        if (parts.effectSound && !planned.isBuildStep()) {
            SwfSound sound(movie, *parts.effectSound);
            movie.getFrame(t).add(sound);
        }

        if (goesOn && planned.jumps) {
            // The jump frame is never drawn: its sound starts and its
            // actions go on before the player shows it (after the last
            // slide of a loop, straight back to the first).
            movie.getFrame(t).addAction(SwfGotoFrameMaker(lastShown ? 0 : t + frames));
            movie.getFrame(t).addAction(SwfPlayMaker());
        } else if (goesOn) {
            // Transition steps in frames t .. t+frames, the last one the
            // next slide's resting frame (or, after the last slide, the
            // frame that goes back to the first).
            const TransitionSteps steps{.effect = planned.effect,
                                        .stageWidth = w,
                                        .stageHeight = h,
                                        .firstFrame = t,
                                        .steps = frames + 1,
                                        .divisor = frames,
                                        .restRemovedAfter = planned.effect == effectOverlap ? 10 : 0,
                                        .incomingOnTop = true};
            addTransitionSteps(movie, steps, slide, lastShown ? *firstAgain : *images[size_t(k) + 1]);
            if (plan.countsPresses) {
                // A press during the transition counts from the slide coming
                // in: next goes on into that slide's own transition (or to it
                // at rest when it is the end), previous back to this slide.
                const size_t into = lastShown ? 0 : size_t(k) + 1;
                const PlannedSlide& incoming = plan.slides[into];
                const bool incomingEnds = into + 1 == plan.slides.size() && !plan.loops;
                const SwfGotoFrameMaker onward(int(incomingEnds ? incoming.start : incoming.transitionStart())),
                    back(a);
                const PageActions during{&onward, &play}, undo{&back, &play};
                addTransitionNavigation(movie, t, frames, during, undo, counterWidth, s, jumps);
            }
        }
    }
    if (plan.loops) {
        const int end = int(plan.loopFrame());
        movie.getFrame(end).addAction(SwfGotoFrameMaker(0));
        movie.getFrame(end).addAction(SwfPlayMaker());
    }

    if (movie.frameCount() > kMaxFrames)
        return tooManyFramesFault(movie.frameCount());
    if (movie.charactersIssued() > kMaxCharacters)
        return makeFault(FaultKind::tooManyCharacters);

    movie.width = 20 * w;
    movie.height = 20 * h;
    return std::nullopt;
}
