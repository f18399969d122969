// The offices of one export: the first, which opens the deck, and the
// helpers that render beside it, taking slides from one queue; and their
// closing, after the export or on threads of their own.
#pragma once

#include "convert/export_failure.h"
#include "convert/office_plan.h"
#include "convert/slide_density.h"
#include "convert/slide_export.h"
#include "convert/slide_queue.h"
#include "platform/automation/powerpoint.h"
#include "platform/cancel_token.h"
#include "platform/deck_size.h"
#include "platform/machine_resources.h"

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

namespace slide_export {

// The objects every sequence holds from opening to the end. Closing releases
// them in the order the application expects: the presentation's collections,
// then Close (only when a presentation was obtained), then Quit, always.
struct OpenedObjects {
    PptApplication application;
    PptPresentations presentations;
    PptPresentation presentation;
    PptSlides slides;
    PptPageSetup pageSetup;

    OpenedObjects() = default;
    ~OpenedObjects() { closeAll(); }
    OpenedObjects(const OpenedObjects&) = delete;
    OpenedObjects& operator=(const OpenedObjects&) = delete;

private:
    void closeAll()
    {
        slides.release();
        pageSetup.release();
        if (presentation.attached())
            presentation.Close();
        presentation.release();
        presentations.release();
        application.Quit();
        application.release();
    }
};

// Application = CreateObject(ProgID).
std::optional<Failure> startApplication(OpenedObjects& objects, const OfficeOptions& office);
// Presentations; Presentation = Open(path, 0, 0, 0), on a started application.
std::optional<Failure> openDeck(OpenedObjects& objects, const std::string& path);
std::optional<Failure> openPresentation(OpenedObjects& objects, const std::string& path,
                                        const OfficeOptions& office);

std::string slideImagePath(const AppSettings& settings, int32_t slideNumber);

// Renders the slides the queue hands this office until none is left (or,
// for a helper, until the memory runs short).
void exportFromQueue(PptSlides& slides, const AppSettings& settings, const SlideShare& share, SlideQueue& queue,
                     bool helper);

// One more office for an export, on a thread of its own: its own
// application (with its own watchdog) and the deck open, then rendering from
// the queue. One started with the first office, before the slides are
// counted, overlaps its start and open with the first one's; one not needed
// then finishes the step it is in and quits: an office ended in the middle
// of a call takes the bridge into its error paths, which now and then crash
// this process. An export that fails or is cancelled before the slides are
// counted ends it through its own token, which the job's token cancels too:
// the call under way comes back, and it quits. An office that cannot be started or cannot open the deck
// leaves its share to the others; one that fails later fails the export. It
// quits in every case.
class HelperOffice : public OfficeShutdown::Closing {
public:
    HelperOffice(CancelToken* job, const AppSettings& settings, const OfficeOptions& office, SlideQueue& queue)
        : m_job(job)
    {
        if (m_job)
            m_hook = m_job->addHook([this] { m_own.cancel(); });
        m_thread = std::thread([this, &settings, &office, &queue] { run(settings, office, queue); });
    }
    ~HelperOffice() override
    {
        m_thread.join();
        if (m_job)
            m_job->removeHook(m_hook);
    }
    // Not needed: it quits after the step it is in.
    void finish() { m_notNeeded = true; }
    // Its office is ended: no call after the one under way.
    void end() { m_own.cancel(); }

private:
    void run(const AppSettings& settings, const OfficeOptions& office, SlideQueue& queue)
    {
        const CancelScope scope(&m_own);
        OpenedObjects objects;
        [&] {
            if (startApplication(objects, office) || m_notNeeded)
                return;
            if (openDeck(objects, settings.m_strPptPath) || m_notNeeded)
                return;
            AutoOutcome<PptSlides> slides = objects.presentation.Slides();
            if (!slides)
                return;
            objects.slides = std::move(slides.value());
            AutoOutcome<int32_t> own = objects.slides.Count();
            const std::optional<SlideShare> share = queue.wait();
            if (!own || !share || m_notNeeded)
                return;
            if (own.value() != share->count)
                queue.fail(deckChanged(settings.m_strPptPath));
            else
                exportFromQueue(objects.slides, settings, *share, queue, true);
        }();
        queue.helperDone();
        // The objects close and quit as they go, inside the cancel scope.
    }

    CancelToken* const m_job;
    int m_hook = 0;
    CancelToken m_own;
    std::atomic<bool> m_notNeeded = false;
    std::thread m_thread;
};

// The offices after the first: those started with it, and those started
// once it has opened the deck and counted the slides, when the deck's
// memory leaves room for them; it decides how many take part.
class HelperOffices {
public:
    HelperOffices(const AppSettings& settings, const OfficeOptions& office, SlideQueue& queue)
        : m_settings(settings), m_office(office), m_queue(queue)
    {
    }
    // Ends them when the slides were never handed out, and waits until none
    // uses the queue any more; their closing is waited for, or handed to the
    // shutdown.
    ~HelperOffices()
    {
        m_queue.close();
        if (!m_begun)
            for (std::unique_ptr<HelperOffice>& helper : m_helpers)
                helper->end();
        m_queue.waitForHelpers(int(m_helpers.size()));
        for (std::unique_ptr<HelperOffice>& helper : m_helpers)
            if (m_shutdown)
                m_shutdown->add(std::move(helper));
    }
    HelperOffices(const HelperOffices&) = delete;
    HelperOffices& operator=(const HelperOffices&) = delete;

    // More offices, each on its way at once.
    void start(int count)
    {
        for (int j = 0; j < count; ++j) {
            try {
                m_helpers.push_back(
                    std::make_unique<HelperOffice>(CancelScope::current(), m_settings, m_office, m_queue));
            } catch (const std::system_error&) {
                break;  // no thread for it: the offices running do its share
            }
        }
    }
    int started() const { return int(m_helpers.size()); }

    // Hands the slides out: this many helpers take part, those started
    // beyond them quit (after the step they are in, or at once when the
    // memory has no room for them), and those missing start now.
    void begin(const SlideShare& share, int taking, bool noRoom)
    {
        m_begun = true;
        for (size_t j = size_t(std::max(0, taking)); j < m_helpers.size(); ++j) {
            if (noRoom)
                m_helpers[j]->end();
            else
                m_helpers[j]->finish();
        }
        m_queue.open(share);
        if (taking > started())
            start(taking - started());
    }
    // Once every helper renders no more.
    void waitForRendering() { m_queue.waitForHelpers(int(m_helpers.size())); }
    void closeInto(OfficeShutdown* shutdown) { m_shutdown = shutdown; }

private:
    const AppSettings& m_settings;
    const OfficeOptions& m_office;
    SlideQueue& m_queue;
    std::vector<std::unique_ptr<HelperOffice>> m_helpers;
    bool m_begun = false;
    OfficeShutdown* m_shutdown = nullptr;
};

// The first office of an export closing and quitting on a thread of its own.
class FirstOfficeClosing : public OfficeShutdown::Closing {
public:
    explicit FirstOfficeClosing(std::unique_ptr<OpenedObjects> objects) : m_objects(std::move(objects))
    {
        m_thread = std::thread([this] { m_objects.reset(); });
    }
    ~FirstOfficeClosing() override { m_thread.join(); }

private:
    std::unique_ptr<OpenedObjects> m_objects;
    std::thread m_thread;
};

// The offices of one export: the first, which opens the deck, counts the
// slides and reads the show, and with offices > 1 the helpers. Those the
// deck's file promises to be light start just before the first and open the
// deck alongside it; the rest start once the first has opened it, if its
// memory leaves room for them (OfficePlan). When it goes, every office
// closes and quits at once, on threads of `shutdown`.
struct ExportOffices {
    ExportOffices(const ExportProgress& progress, const OfficeOptions& options, OfficeShutdown& shutdown)
        : queue(progress), office(options), wanted(options.offices), closing(shutdown)
    {
    }
    ~ExportOffices()
    {
        if (helpers)
            helpers->closeInto(&closing);
        helpers.reset();
        try {
            closing.add(std::make_unique<FirstOfficeClosing>(std::move(first)));
        } catch (const std::system_error&) {
            first.reset();  // no thread for it: closed here
        }
    }
    ExportOffices(const ExportOffices&) = delete;
    ExportOffices& operator=(const ExportOffices&) = delete;

    // Step 1: the helpers the deck's file allows set off, then the first
    // application starts alongside them.
    std::optional<Failure> start(const AppSettings& settings)
    {
        if (wanted > 1) {
            helpers.emplace(settings, office, queue);
            DeckSize deck = measureDeckFile(settings.m_strPptPath);
            // Before the deck is open, its slides' pixel size is what the
            // stage asked for gives them.
            if (deck.slides) {
                const SlideBitmapSize render = slideBitmapSizeFor(settings.m_nMovieWidth, settings.m_nMovieHeight,
                                                                  *deck.slides, settings.m_pagePlayer);
                deck.slides = slideWork(*deck.slides, render.width, render.height);
            }
            helpers->start(helpersBeforeOpening(deck, wanted, availableMemoryBytes()));
        }
        return startApplication(*first, office);
    }

    // Once the first office has opened the deck, whose pictures (its slides
    // and their build steps) cost `work` (slideWork): how many helpers take
    // part, and the line for the user when its memory allows fewer than the
    // work would use. An office renders a slide with all its steps, so no
    // more offices than slides take part.
    OfficePlan helpersTaking(int32_t work, int32_t slides, std::optional<Note>& memoryNote)
    {
        AutoOutcome<int32_t> megabytes = first->application.ResidentMegabytes();
        const OfficePlan plan = helpersAfterOpening(
            work, std::clamp(slides, 1, wanted), helpers->started(),
            megabytes ? std::optional<long long>((long long)(megabytes.value()) << 20) : std::nullopt,
            availableMemoryBytes());
        if (plan.helpers < plan.helpersForSlides)
            memoryNote = memoryNoteFor(plan);
        return plan;
    }

    std::unique_ptr<OpenedObjects> first = std::make_unique<OpenedObjects>();
    SlideQueue queue;
    const OfficeOptions office;  // before the helpers, which refer to it
    std::optional<HelperOffices> helpers;
    const int wanted;
    OfficeShutdown& closing;
};

// The first office's share of step 4, with the helpers the plan allows.
std::optional<Failure> exportWithHelpers(OpenedObjects& objects, const AppSettings& settings,
                                         const SlideShare& share, HelperOffices& helpers, const OfficePlan& plan,
                                         SlideQueue& queue, int& rendering);

}  // namespace slide_export
