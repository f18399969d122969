#include "platform/automation/slide_links.h"

namespace {

template <class Wrapper>
AutoOutcome<Wrapper> wrapped(AutoOutcome<std::shared_ptr<AutoDispatch>> object)
{
    if (!object)
        return object.error();
    return Wrapper(std::move(object.value()));
}

}  // namespace

AutoOutcome<PptSlideLinks> PptSlide::Links()
{
    return wrapped<PptSlideLinks>(getObject(PptDispId::Links, AutoInvokeKind::propertyGet));
}

AutoOutcome<int32_t> PptSlide::BuildSteps()
{
    return getInt32(PptDispId::BuildSteps);
}

AutoOutcome<AutoDone> PptSlide::ExportBuildStep(const std::string& fileName, const std::string& filterName,
                                                int32_t width, int32_t height, int32_t step)
{
    return callMethod(PptDispId::ExportBuildStep,
                      {AutoValue::string(fileName), AutoValue::string(filterName), AutoValue::int32(width),
                       AutoValue::int32(height), AutoValue::int32(step)});
}

AutoOutcome<int32_t> PptSlideLinks::Count()
{
    return getInt32(PptDispId::Count);
}

AutoOutcome<PptSlideLink> PptSlideLinks::Item(int32_t index)
{
    return wrapped<PptSlideLink>(getObject(PptDispId::Item, AutoInvokeKind::method, {AutoValue::int32(index)}));
}

AutoOutcome<int32_t> PptSlideLink::Kind()
{
    return getInt32(PptDispId::LinkKind);
}

AutoOutcome<std::string> PptSlideLink::Address()
{
    AutoResult result = invoke(PptDispId::LinkAddress, AutoInvokeKind::propertyGet);
    if (!result)
        return result.error();
    if (const std::string* text = result.value().asString())
        return *text;
    return autoError(AutoFault::callFailed, "expected a string, got " + result.value().describe());
}

AutoOutcome<int32_t> PptSlideLink::Slide()
{
    return getInt32(PptDispId::LinkSlide);
}

AutoOutcome<float> PptSlideLink::Left()
{
    return getReal(PptDispId::LinkLeft);
}

AutoOutcome<float> PptSlideLink::Top()
{
    return getReal(PptDispId::LinkTop);
}

AutoOutcome<float> PptSlideLink::Width()
{
    return getReal(PptDispId::LinkWidth);
}

AutoOutcome<int32_t> PptSlideLink::FromStep()
{
    return getInt32(PptDispId::LinkFromStep);
}

AutoOutcome<float> PptSlideLink::Height()
{
    return getReal(PptDispId::LinkHeight);
}
