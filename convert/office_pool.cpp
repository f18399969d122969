/*
 * Opens the deck in an office and exports its slides as JPG pictures, shared with helper offices
 * through one queue. startApplication and openDeck fill OpenedObjects in turn, the second needing
 * the application from the first. The first office and the helpers both run exportFromQueue, whose
 * failures go to the queue instead of a return value. exportWithHelpers collects the outcome once
 * the helpers are done.
 */
#include "convert/office_pool.h"

#include "convert/deck_interaction_read.h"

#include "convert/work_files.h"

namespace slide_export {

std::optional<Failure> startApplication(OpenedObjects& objects, const OfficeOptions& office)
{
    AutoOutcome<PptApplication> application = PptApplication::create(office);
    if (!application)
        return applicationUnavailable(application.error());
    objects.application = std::move(application.value());
    return std::nullopt;
}

std::optional<Failure> openDeck(OpenedObjects& objects, const std::string& path)
{
    AutoOutcome<PptPresentations> presentations = objects.application.Presentations();
    if (!presentations)
        return automationFailed(step::open, presentations.error());
    objects.presentations = std::move(presentations.value());

    AutoOutcome<PptPresentation> presentation = objects.presentations.Open(path, 0, 0, 0);
    if (!presentation)
        return openFailed(path, presentation.error());
    objects.presentation = std::move(presentation.value());
    return std::nullopt;
}

std::optional<Failure> openPresentation(OpenedObjects& objects, const std::string& path,
                                        const OfficeOptions& office)
{
    if (auto failure = startApplication(objects, office))
        return failure;
    return openDeck(objects, path);
}

std::string slideImagePath(const AppSettings& settings, int32_t slideNumber)
{
    return slideImagePathIn(settings.m_strWorkDir, slideNumber);
}

void exportFromQueue(PptSlides& slides, const AppSettings& settings, const SlideShare& share, SlideQueue& queue,
                     bool helper)
{
    // A 0 from the queue ends the loop, so no slide can bear that number.
    for (bool first = true; const int32_t i = queue.take(helper); first = false) {
        AutoValue index = AutoValue::int32(i);
        AutoOutcome<PptSlide> slide = slides.Item(index);
        if (!slide) {
            queue.fail(exportFailed(i, slide.error()));
            return;
        }
        const std::string imagePath = slideImagePath(settings, i);
        AutoOutcome<AutoDone> exported = slide.value().Export(imagePath, "JPG", share.width, share.height);
        if (!exported) {
            queue.fail(exportFailed(i, exported.error(), imagePath));
            return;
        }
        const int32_t steps = share.stepsOf(i);
        // True marks a slide's last picture: with 3 steps the reports are false, false, false,
        // true; with none, a single true.
        queue.rendered(steps == 0);
        int32_t stepsDone = 0;
        if (auto failure = renderBuildSteps(slide.value(), i, settings, share.width, share.height, steps,
                                            [&] { queue.rendered(++stepsDone == steps); })) {
            queue.fail(exportFailed(i, failure->error, failure->imagePath));
            return;
        }
        if (first)
            queue.joined();
    }
}

std::optional<Failure> exportWithHelpers(OpenedObjects& objects, const AppSettings& settings,
                                         const SlideShare& share, HelperOffices& helpers, const OfficePlan& plan,
                                         SlideQueue& queue, int& rendering)
{
    // Surplus helpers are ended at once only when memory is the limit: with 4 usable, 3 started
    // and 1 taking part, 1 < 3 holds. With 1 usable it does not, and they finish their step first.
    helpers.begin(share, plan.helpers, plan.helpers < std::min(plan.helpersForSlides, helpers.started()));
    exportFromQueue(objects.slides, settings, share, queue, false);
    // A helper can still fail or join while it renders, so the count and the failure are read only
    // after this.
    helpers.waitForRendering();
    rendering = queue.offices();
    return queue.failure();
}

}  // namespace slide_export

OfficeShutdown::~OfficeShutdown()
{
    wait();
}

void OfficeShutdown::add(std::unique_ptr<Closing> closing)
{
    m_closing.push_back(std::move(closing));
}

void OfficeShutdown::wait()
{
    // Destroying a closing office joins its thread, so this blocks until each has quit. A second
    // call finds the list empty.
    m_closing.clear();
}
