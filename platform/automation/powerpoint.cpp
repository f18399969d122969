/*
 * Gives typed methods to the late-bound presentation server. Each wrapper method names a dispatch
 * identifier and goes through a helper of AutoDriver, which makes the call, checks the type of the
 * answer and passes a failure on as a value. Control starts at PptApplication::create and descends
 * from object to object: presentations, a presentation, its slides, a slide, its transition. A
 * failure at one step yields no wrapper for the next, so callers test each outcome before going
 * on.
 */
#include "platform/automation/powerpoint.h"

#include "platform/automation/registry.h"

AutoResult AutoDriver::invoke(AutoDispId dispId, AutoInvokeKind kind, const std::vector<AutoValue>& args)
{
    // A wrapper without an object answers with a failure instead of dereferencing null, so a call
    // on it is reported like a lost server.
    if (!m_dispatch)
        return autoError(AutoFault::disconnected, "call on a released object");
    return m_dispatch->invoke(dispId, kind, args);
}

AutoOutcome<std::shared_ptr<AutoDispatch>> AutoDriver::getObject(AutoDispId dispId, AutoInvokeKind kind,
                                                                 const std::vector<AutoValue>& args)
{
    AutoResult result = invoke(dispId, kind, args);
    // The server's own error is passed on unchanged, so callers still see its fault, such as
    // passwordProtected or timedOut.
    if (!result)
        return result.error();
    std::shared_ptr<AutoDispatch> object = result.value().asObject();
    // Catches both an answer of another type and a null object, so a successful outcome holds an
    // object that can be called. The detail then reads, for example, "expected an object, got 12".
    if (!object)
        return autoError(AutoFault::callFailed, "expected an object, got " + result.value().describe());
    return object;
}

AutoOutcome<int32_t> AutoDriver::getInt32(AutoDispId dispId)
{
    AutoResult result = invoke(dispId, AutoInvokeKind::propertyGet);
    if (!result)
        return result.error();
    // Strict: a float is refused even when it is whole, unlike in getReal, which takes both number
    // types.
    if (const int32_t* number = result.value().asInt32())
        return *number;
    return autoError(AutoFault::callFailed, "expected an integer, got " + result.value().describe());
}

AutoOutcome<float> AutoDriver::getReal(AutoDispId dispId)
{
    AutoResult result = invoke(dispId, AutoInvokeKind::propertyGet);
    if (!result)
        return result.error();
    if (const float* number = result.value().asReal())
        return *number;
    // A whole number may arrive as an integer, so 540 is accepted as 540.0f. Integers beyond
    // 16777216 can lose their last digits in the float.
    if (const int32_t* number = result.value().asInt32())
        return float(*number);
    return autoError(AutoFault::callFailed, "expected a number, got " + result.value().describe());
}

// For calls made for their effect: whatever value the server returns is dropped, and AutoDone only
// says that the call succeeded.
AutoOutcome<AutoDone> AutoDriver::callMethod(AutoDispId dispId, const std::vector<AutoValue>& args)
{
    AutoResult result = invoke(dispId, AutoInvokeKind::method, args);
    if (!result)
        return result.error();
    return AutoDone{};
}

// Turns an object outcome into a typed wrapper, or passes its error on. The object's kind is not
// checked: a wrong one shows up only when a later call on the wrapper fails.
template <class Wrapper>
static AutoOutcome<Wrapper> wrap(AutoOutcome<std::shared_ptr<AutoDispatch>> object)
{
    if (!object)
        return object.error();
    return Wrapper(std::move(object.value()));
}

AutoOutcome<AutoDone> PptSlide::Export(const std::string& fileName, const std::string& filterName, int32_t width,
                                       int32_t height)
{
    // The arguments go by position, so their order here is part of the call: file name, filter,
    // width, height.
    return callMethod(PptDispId::Export, {AutoValue::string(fileName), AutoValue::string(filterName),
                                          AutoValue::int32(width), AutoValue::int32(height)});
}

AutoOutcome<PptSlideShowTransition> PptSlide::SlideShowTransition()
{
    return wrap<PptSlideShowTransition>(getObject(PptDispId::SlideShowTransition, AutoInvokeKind::propertyGet));
}

AutoOutcome<int32_t> PptSlideShowTransition::EntryEffect()
{
    // The integer is handed over as the server gave it, without a check against known values; the
    // same holds for the other integer properties below.
    return getInt32(PptDispId::EntryEffect);
}

AutoOutcome<float> PptSlideShowTransition::Duration()
{
    return getReal(PptDispId::Duration);
}

AutoOutcome<int32_t> PptSlideShowTransition::Speed()
{
    return getInt32(PptDispId::Speed);
}

AutoOutcome<int32_t> PptSlideShowTransition::AdvanceOnClick()
{
    return getInt32(PptDispId::AdvanceOnClick);
}

AutoOutcome<int32_t> PptSlideShowTransition::AdvanceOnTime()
{
    return getInt32(PptDispId::AdvanceOnTime);
}

AutoOutcome<float> PptSlideShowTransition::AdvanceTime()
{
    return getReal(PptDispId::AdvanceTime);
}

AutoOutcome<int32_t> PptSlideShowTransition::Hidden()
{
    return getInt32(PptDispId::Hidden);
}

AutoOutcome<int32_t> PptSlideShowSettings::LoopUntilStopped()
{
    return getInt32(PptDispId::LoopUntilStopped);
}

AutoOutcome<int32_t> PptSlides::Count()
{
    // A count of 0 is a success, while a failed count is an error; calling value() on the latter
    // ends the program, so ok() comes first.
    return getInt32(PptDispId::Count);
}

AutoOutcome<PptSlide> PptSlides::Item(const AutoValue& index)
{
    // Invoked as a method, not as a property, because it takes an argument. The index is passed on
    // as it is, and the server decides which types and range it accepts.
    return wrap<PptSlide>(getObject(PptDispId::Item, AutoInvokeKind::method, {index}));
}

AutoOutcome<float> PptPageSetup::SlideHeight()
{
    return getReal(PptDispId::SlideHeight);
}

AutoOutcome<float> PptPageSetup::SlideWidth()
{
    return getReal(PptDispId::SlideWidth);
}

AutoOutcome<PptSlides> PptPresentation::Slides()
{
    return wrap<PptSlides>(getObject(PptDispId::Slides, AutoInvokeKind::propertyGet));
}

AutoOutcome<PptPageSetup> PptPresentation::PageSetup()
{
    return wrap<PptPageSetup>(getObject(PptDispId::PageSetup, AutoInvokeKind::propertyGet));
}

AutoOutcome<PptSlideShowSettings> PptPresentation::SlideShowSettings()
{
    return wrap<PptSlideShowSettings>(getObject(PptDispId::SlideShowSettings, AutoInvokeKind::propertyGet));
}

AutoOutcome<std::string> PptPresentation::LanguageTag()
{
    // AutoDriver has helpers for objects and numbers but not for strings, so the call and the type
    // check are written out here and in Content.
    AutoResult result = invoke(PptDispId::LanguageTag, AutoInvokeKind::propertyGet);
    if (!result)
        return result.error();
    if (const std::string* text = result.value().asString())
        return *text;
    return autoError(AutoFault::callFailed, "expected a string, got " + result.value().describe());
}

AutoOutcome<SlideContent> PptSlide::Content()
{
    AutoResult result = invoke(PptDispId::Content, AutoInvokeKind::propertyGet);
    if (!result)
        return result.error();
    const std::string* text = result.value().asString();
    if (!text)
        return autoError(AutoFault::callFailed, "expected a string, got " + result.value().describe());
    // The content travels as one encoded string. A failed call keeps its own error, while an
    // answer of another type and a string that cannot be decoded both become callFailed, told
    // apart by their detail.
    std::optional<SlideContent> content = decodeSlideContent(*text);
    if (!content)
        return autoError(AutoFault::callFailed, "the slide's content is not in the expected form");
    return std::move(*content);
}

AutoOutcome<AutoDone> PptPresentation::Close()
{
    // The outcome may be dropped by a caller that is only cleaning up; AutoOutcome allows it.
    return callMethod(PptDispId::Close);
}

AutoOutcome<PptPresentation> PptPresentations::Open(const std::string& fileName, int32_t readOnly, int32_t untitled,
                                                    int32_t withWindow)
{
    // The three switches are sent as integers in this order, with the values the caller chose.
    return wrap<PptPresentation>(getObject(PptDispId::Open, AutoInvokeKind::method,
                                           {AutoValue::string(fileName), AutoValue::int32(readOnly),
                                            AutoValue::int32(untitled), AutoValue::int32(withWindow)}));
}

AutoOutcome<PptApplication> PptApplication::create(const OfficeOptions& options)
{
    // The one step that starts from no existing object: the registry creates the server, and the
    // options, time limits included, reach it here.
    return wrap<PptApplication>(createAutoObject(kPresentationProgId, options));
}

AutoOutcome<PptPresentations> PptApplication::Presentations()
{
    return wrap<PptPresentations>(getObject(PptDispId::Presentations, AutoInvokeKind::propertyGet));
}

AutoOutcome<AutoDone> PptApplication::Quit()
{
    return callMethod(PptDispId::Quit);
}

AutoOutcome<int32_t> PptApplication::ResidentMegabytes()
{
    // An ordinary call to the server, so it fails like any other once the server is gone.
    return getInt32(PptDispId::ResidentMegabytes);
}
