/*
 * Walks the slides of an opened presentation through its automation objects and copies what they
 * tell into plain structs. readDeckShow and readDeckContent ask for slides 1 to count in order, so
 * entry i - 1 belongs to slide i. A failed call ends the walk, and its error is returned in place
 * of the partial result. A member the application does not know is milder: the speed then stands
 * in for the duration, and the words come back empty.
 */
#include "convert/deck_show_read.h"

namespace {

// The seconds of the object model's three speeds.
float secondsOfSpeed(int32_t speed)
{
    // Any value but Slow and Fast, not just the medium speed, gives 0.75 s.
    return speed == PptSpeed::Slow ? 1.0f : speed == PptSpeed::Fast ? 0.5f : 0.75f;
}

AutoOutcome<float> transitionSeconds(PptSlideShowTransition& transition)
{
    AutoOutcome<float> duration = transition.Duration();
    // Only an unknown member leads on to Speed; any other error is returned as it is.
    if (duration || duration.error().fault != AutoFault::unknownMember)
        return duration;
    // Older applications know only the three speeds.
    AutoOutcome<int32_t> speed = transition.Speed();
    if (!speed)
        return speed.error();
    return secondsOfSpeed(speed.value());
}

AutoOutcome<DeckSlideShow> readTransition(PptSlideShowTransition& transition)
{
    DeckSlideShow slide;
    AutoOutcome<int32_t> effect = transition.EntryEffect();
    if (!effect)
        return effect.error();
    slide.entryEffect = effect.value();
    AutoOutcome<float> seconds = transitionSeconds(transition);
    if (!seconds)
        return seconds.error();
    slide.duration = seconds.value();
    AutoOutcome<int32_t> onTime = transition.AdvanceOnTime();
    if (!onTime)
        return onTime.error();
    // Office's true is -1, not 1, so the test is against false.
    slide.advanceOnTime = onTime.value() != kMsoFalse;
    // A slide without a timer keeps advanceTime at 0.
    if (slide.advanceOnTime) {
        AutoOutcome<float> time = transition.AdvanceTime();
        if (!time)
            return time.error();
        slide.advanceTime = time.value();
    }
    AutoOutcome<int32_t> hidden = transition.Hidden();
    if (!hidden)
        return hidden.error();
    slide.hidden = hidden.value() != kMsoFalse;
    return slide;
}

AutoOutcome<DeckSlideShow> readSlide(PptSlides& slides, int32_t number)
{
    AutoOutcome<PptSlide> slide = slides.Item(AutoValue::int32(number));
    if (!slide)
        return slide.error();
    AutoOutcome<PptSlideShowTransition> transition = slide.value().SlideShowTransition();
    if (!transition)
        return transition.error();
    AutoOutcome<DeckSlideShow> read = readTransition(transition.value());
    // Released before the outcome is looked at, so a failed read lets go of both objects too.
    transition.value().release();
    slide.value().release();
    return read;
}

}  // namespace

AutoOutcome<DeckShow> readDeckShow(PptPresentation& presentation, PptSlides& slides, int32_t count)
{
    DeckShow show;
    for (int32_t i = 1; i <= count; ++i) {
        AutoOutcome<DeckSlideShow> slide = readSlide(slides, i);
        if (!slide)
            return slide.error();
        show.slides.push_back(slide.value());
    }
    AutoOutcome<PptSlideShowSettings> settings = presentation.SlideShowSettings();
    if (!settings)
        return settings.error();
    AutoOutcome<int32_t> loop = settings.value().LoopUntilStopped();
    if (!loop)
        return loop.error();
    show.loopUntilStopped = loop.value() != kMsoFalse;
    settings.value().release();
    return show;
}

AutoOutcome<std::vector<SlideContent>> readDeckContent(PptSlides& slides, int32_t count)
{
    std::vector<SlideContent> content;
    for (int32_t i = 1; i <= count; ++i) {
        AutoOutcome<PptSlide> slide = slides.Item(AutoValue::int32(i));
        if (!slide)
            return slide.error();
        AutoOutcome<SlideContent> read = slide.value().Content();
        slide.value().release();
        if (!read) {
            // The words gathered so far are dropped as well: the list covers every slide or none.
            if (read.error().fault == AutoFault::unknownMember)
                return std::vector<SlideContent>();
            return read.error();
        }
        content.push_back(std::move(read.value()));
    }
    return content;
}

std::string readDeckLanguage(PptPresentation& presentation)
{
    // An error and a missing tag look alike to the caller.
    AutoOutcome<std::string> tag = presentation.LanguageTag();
    return tag ? tag.value() : std::string();
}
