#include "convert/slide_export.h"

#include "convert/deck_interaction_read.h"
#include "convert/deck_show_read.h"
#include "convert/office_plan.h"
#include "convert/slide_density.h"
#include "convert/slide_show.h"
#include "convert/staged_file.h"
#include "convert/work_files.h"
#include "platform/automation/powerpoint.h"
#include "platform/cancel_token.h"
#include "platform/deck_size.h"
#include "platform/encrypted_deck.h"
#include "platform/machine_resources.h"
#include "platform/temp_files.h"

#include <sys/stat.h>
#include <sys/statvfs.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <memory>
#include <cstdio>
#include <filesystem>
#include <mutex>
#include <optional>
#include <system_error>
#include <thread>
#include <vector>

namespace {

struct Failure {
    SlideExportFault fault;
    std::string message;
    std::string detail;
};

Failure fail(SlideExportFault fault, std::string message, std::string detail = {})
{
    return {fault, std::move(message), std::move(detail)};
}

Failure passwordProtected(const std::string& path, std::string detail)
{
    return fail(SlideExportFault::PasswordProtected, "암호로 보호된 프레젠테이션은 열 수 없습니다: " + path,
                std::move(detail));
}

// Missing and empty files are turned away before the application is started;
// an empty file would open as a new blank presentation.
std::optional<Failure> checkPresentationFile(const std::string& path)
{
    struct stat info {};
    if (path.empty() || stat(path.c_str(), &info) != 0)
        return fail(SlideExportFault::FileMissing, "프레젠테이션 파일이 없습니다: " + path);
    if (!S_ISREG(info.st_mode))
        return fail(SlideExportFault::NotAPresentation, "프레젠테이션 파일이 아닙니다: " + path);
    if (info.st_size == 0)
        return fail(SlideExportFault::FileEmpty, "프레젠테이션 파일이 비어 있습니다: " + path);
    // The office reports some encrypted decks as damaged ones.
    if (IsEncryptedDeck(ClassifyDeck(path)))
        return passwordProtected(path, "encrypted, found before the office started");
    return std::nullopt;
}

// What the application was doing, for the messages of a hung or ended one:
// "... 중 응답이 없어 중단했습니다".
namespace step {
const std::string start = "시작하는";
const std::string open = "프레젠테이션 파일을 여는";
const std::string measure = "슬라이드 수와 크기를 읽는";
const std::string readShow = "슬라이드 쇼 설정을 읽는";
std::string exportSlide(int32_t slideNumber)
{
    return std::to_string(slideNumber) + "번 슬라이드를 내보내는";
}
}  // namespace step

// Below this much room on the disk of its temporary files an office cannot
// even keep its profile (about 700 KiB).
constexpr uint64_t kOfficeRoomBytes = 1 << 20;

// The office keeps its profile and temporary files in TMPDIR and tells
// nothing of a full disk: it ends, or calls the deck damaged. A failure
// while that disk is all but full is put down to it.
std::optional<Failure> officeDiskFull(const AutoError& error)
{
    const std::string root = TempRoot();
    struct statvfs disk {};
    if (statvfs(root.c_str(), &disk) != 0 || uint64_t(disk.f_bavail) * disk.f_frsize >= kOfficeRoomBytes)
        return std::nullopt;
    return fail(SlideExportFault::DiskFull,
                "디스크에 남은 공간이 없어 프레젠테이션 프로그램(LibreOffice Impress)이 작업하지 못했습니다: " + root,
                error.detail);
}

// A call that failed because the application went away under it, or for a
// full disk: the fault is named, not the file.
std::optional<Failure> applicationTrouble(const std::string& doing, const AutoError& error)
{
    switch (error.fault) {
    case AutoFault::TimedOut:
    case AutoFault::Cancelled:
    case AutoFault::FileNotFound:
    case AutoFault::FileEmpty:
    case AutoFault::PasswordProtected:
    case AutoFault::BadArguments:
    case AutoFault::UnknownMember:
    case AutoFault::IndexOutOfRange:
        break;
    default:
        if (auto full = officeDiskFull(error))
            return full;
    }
    switch (error.fault) {
    case AutoFault::TimedOut:
        return fail(SlideExportFault::TimedOut,
                    "프레젠테이션 프로그램(LibreOffice Impress)이 " + doing + " 중 응답이 없어 중단했습니다.",
                    error.detail);
    case AutoFault::Disconnected:
        return fail(SlideExportFault::ApplicationEnded,
                    "프레젠테이션 프로그램(LibreOffice Impress)이 " + doing +
                        " 중 멈추고 종료되었습니다. 다시 시도해 보세요.",
                    error.detail);
    case AutoFault::Cancelled:
        return fail(SlideExportFault::Cancelled, "변환을 취소했습니다.", error.detail);
    case AutoFault::OutOfMemory:
        return fail(SlideExportFault::OutOfMemory,
                    "프레젠테이션 프로그램(LibreOffice Impress)이 " + doing +
                        " 중 이 컴퓨터에서 쓸 수 있는 메모리를 거의 다 써서 중단했습니다. 이 프레젠테이션은 "
                        "메모리가 더 많은 컴퓨터에서 변환하세요.",
                    error.detail);
    default:
        return std::nullopt;
    }
}

Failure applicationUnavailable(const AutoError& error)
{
    if (auto trouble = applicationTrouble(step::start, error))
        return *trouble;
    return fail(SlideExportFault::ApplicationUnavailable,
                "프레젠테이션 프로그램(LibreOffice Impress)을 시작할 수 없습니다. 설치되어 있는지 확인하세요.",
                error.detail);
}

Failure automationFailed(const std::string& doing, const AutoError& error)
{
    if (auto trouble = applicationTrouble(doing, error))
        return *trouble;
    return fail(SlideExportFault::AutomationFailed, "프레젠테이션 프로그램과 통신하는 중에 오류가 났습니다.",
                error.detail);
}

Failure showUnreadable(const AutoError& error)
{
    if (auto trouble = applicationTrouble(step::readShow, error))
        return *trouble;
    return fail(SlideExportFault::AutomationFailed,
                "프레젠테이션의 슬라이드 쇼 설정(화면 전환, 시간, 숨긴 슬라이드)을 읽지 못했습니다.", error.detail);
}

Failure openFailed(const std::string& path, const AutoError& error)
{
    if (auto trouble = applicationTrouble(step::open, error))
        return *trouble;
    switch (error.fault) {
    case AutoFault::FileNotFound:
        return fail(SlideExportFault::FileMissing, "프레젠테이션 파일이 없습니다: " + path, error.detail);
    case AutoFault::FileEmpty:
        return fail(SlideExportFault::FileEmpty, "프레젠테이션 파일이 비어 있습니다: " + path, error.detail);
    case AutoFault::NotAPresentation:
        return fail(SlideExportFault::NotAPresentation,
                    "프레젠테이션 파일이 아니거나 파일이 손상되었습니다: " + path, error.detail);
    case AutoFault::PasswordProtected:
        // An encrypted compound file was found before the office started;
        // a password request for any other is the office misreading a damaged one.
        if (ClassifyDeck(path) == DeckKind::CompoundFile)
            return fail(SlideExportFault::NotAPresentation,
                        "프레젠테이션 파일이 아니거나 파일이 손상되었습니다: " + path, error.detail);
        return passwordProtected(path, error.detail);
    case AutoFault::ServerUnavailable:
        return applicationUnavailable(error);
    default:
        return fail(SlideExportFault::CannotOpen, "프레젠테이션 파일을 열 수 없습니다: " + path, error.detail);
    }
}

// imagePath: the file the slide was to be written to, when it was the writing that failed.
Failure exportFailed(int32_t slideNumber, const AutoError& error, const std::string& imagePath = {})
{
    if (error.systemError != 0 && !imagePath.empty()) {
        const std::string folder = std::filesystem::path(imagePath).parent_path().string();
        if (error.systemError == ENOSPC || error.systemError == EDQUOT)
            return fail(SlideExportFault::DiskFull,
                        "디스크에 남은 공간이 없어 " + std::to_string(slideNumber) +
                            "번 슬라이드 그림을 쓰지 못했습니다: " + folder,
                        error.detail);
        return fail(SlideExportFault::WorkFolder, FileProblem(imagePath, error.systemError), error.detail);
    }
    if (auto trouble = applicationTrouble(step::exportSlide(slideNumber), error))
        return *trouble;
    return fail(SlideExportFault::ExportFailed,
                std::to_string(slideNumber) + "번 슬라이드를 그림으로 내보내지 못했습니다.", error.detail);
}

Failure noSlides(const std::string& path)
{
    return fail(SlideExportFault::NoSlides, "프레젠테이션에 슬라이드가 없습니다: " + path);
}

// The folder for the working files; it stays visible (there is no hidden
// attribute to give it here).
std::optional<Failure> makeImageFolder(const AppSettings& settings)
{
    const std::string folder = ImageTempFolder(settings.m_strWorkDir);
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    if (ec || !std::filesystem::is_directory(folder, ec))
        return fail(SlideExportFault::WorkFolder, "작업 폴더를 만들 수 없습니다: " + folder, ec.message());
    return std::nullopt;
}

std::string slideImagePath(const AppSettings& settings, int32_t slideNumber)
{
    return SlideImagePath(settings.m_strWorkDir, slideNumber);
}

int32_t truncatePoints(float value)
{
    if (!std::isfinite(value) || value <= -2147483648.0f || value >= 2147483648.0f)
        return 0;
    return int32_t(value);
}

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
std::optional<Failure> startApplication(OpenedObjects& objects)
{
    AutoOutcome<PptApplication> application = PptApplication::create();
    if (!application)
        return applicationUnavailable(application.error());
    objects.application = std::move(application.value());
    return std::nullopt;
}

// Presentations; Presentation = Open(path, 0, 0, 0), on a started application.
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

std::optional<Failure> openPresentation(OpenedObjects& objects, const std::string& path)
{
    if (auto failure = startApplication(objects))
        return failure;
    return openDeck(objects, path);
}

// What the offices of an export render: known once the first office has
// counted the slides.
struct SlideShare {
    int32_t count = 0;
    int32_t width = 0;
    int32_t height = 0;
};

// The slides of one export handed out to its offices one at a time, so that
// an office that came up late or renders slowly takes fewer. The progress is
// reported as each slide is handed out, under the queue's lock, so it only
// moves forward and is never reported from two threads at once. The first
// failure is kept and ends the handing out. A helper is handed no more
// slides once the memory left runs short: rendering a heavy deck takes more
// than opening it did, and the first office renders the rest.
class SlideQueue {
public:
    explicit SlideQueue(const ExportProgress& progress) : m_progress(progress) {}

    // The slides to hand out.
    void open(const SlideShare& share)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_share = share;
        m_opened = true;
        m_decided = true;
        m_changed.notify_all();
    }
    // No slide will be handed out: the export ended before its slides were known.
    void close()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_decided = true;
        m_changed.notify_all();
    }
    // Once decided: the slides, or none when none will be handed out.
    std::optional<SlideShare> wait()
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        m_changed.wait(lock, [&] { return m_decided; });
        if (!m_opened || m_failure)
            return std::nullopt;
        return m_share;
    }

    // The next slide number, or 0 when every slide is taken or one failed;
    // for a helper also when the memory runs short.
    int32_t take(bool helper)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (m_failure || m_next > m_share.count)
            return 0;
        if (helper && memoryShort())
            return 0;
        if (m_progress)
            m_progress(m_next, m_share.count);
        return m_next++;
    }
    void fail(Failure failure)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (!m_failure)
            m_failure = std::move(failure);
    }
    std::optional<Failure> failure()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_failure;
    }
    // An office rendered its first slide.
    void joined()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        ++m_offices;
    }
    int offices()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_offices;
    }
    // A helper renders no more; it may still be closing.
    void helperDone()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        ++m_helpersDone;
        m_changed.notify_all();
    }
    void waitForHelpers(int count)
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        m_changed.wait(lock, [&] { return m_helpersDone >= count; });
    }

private:
    // Looked at no more than every kMemoryLookMs, under the lock.
    bool memoryShort()
    {
        const auto now = std::chrono::steady_clock::now();
        if (now >= m_nextMemoryLook) {
            m_nextMemoryLook = now + std::chrono::milliseconds(kMemoryLookMs);
            const std::optional<long long> available = AvailableMemoryBytes();
            m_memoryShort = available && *available < kHelperMemoryFloor;
        }
        return m_memoryShort;
    }
    static constexpr int kMemoryLookMs = 50;

    std::mutex m_mutex;
    std::condition_variable m_changed;
    const ExportProgress& m_progress;
    std::chrono::steady_clock::time_point m_nextMemoryLook;
    bool m_memoryShort = false;
    SlideShare m_share;
    bool m_opened = false;
    bool m_decided = false;
    int32_t m_next = 1;
    int m_offices = 0;
    int m_helpersDone = 0;
    std::optional<Failure> m_failure;
};

// Renders the slides the queue hands this office until none is left (or,
// for a helper, until the memory runs short).
void exportFromQueue(PptSlides& slides, const AppSettings& settings, const SlideShare& share, SlideQueue& queue,
                     bool helper)
{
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
        if (first)
            queue.joined();
    }
}

Failure deckChanged(const std::string& path)
{
    return fail(SlideExportFault::CannotOpen, "변환하는 동안 프레젠테이션 파일이 바뀌었습니다: " + path);
}

// One more office for an export, on a thread of its own: its own
// application (with its own watchdog) and the deck open, then rendering from
// the queue. One started with the first office, before the slides are
// counted, overlaps its start and open with the first one's; one not needed
// then finishes the step it is in and quits: an office ended in the middle
// of a call takes the bridge into its error paths, which now and then crash
// this process. An export that fails or is cancelled before the slides are
// counted ends it at once through its own token, which the job's token
// cancels too. An office that cannot be started or cannot open the deck
// leaves its share to the others; one that fails later fails the export. It
// quits in every case.
class HelperOffice : public OfficeShutdown::Closing {
public:
    HelperOffice(CancelToken* job, const AppSettings& settings, SlideQueue& queue) : m_job(job)
    {
        if (m_job)
            m_hook = m_job->addHook([this] { m_own.cancel(); });
        m_thread = std::thread([this, &settings, &queue] { run(settings, queue); });
    }
    ~HelperOffice() override
    {
        m_thread.join();
        if (m_job)
            m_job->removeHook(m_hook);
    }
    // Not needed: it quits after the step it is in.
    void finish() { m_notNeeded = true; }
    // Its office is ended where it stands.
    void end() { m_own.cancel(); }

private:
    void run(const AppSettings& settings, SlideQueue& queue)
    {
        const CancelScope scope(&m_own);
        OpenedObjects objects;
        [&] {
            if (startApplication(objects) || m_notNeeded)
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
    HelperOffices(const AppSettings& settings, SlideQueue& queue) : m_settings(settings), m_queue(queue) {}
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
                m_helpers.push_back(std::make_unique<HelperOffice>(CancelScope::current(), m_settings, m_queue));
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
    SlideQueue& m_queue;
    std::vector<std::unique_ptr<HelperOffice>> m_helpers;
    bool m_begun = false;
    OfficeShutdown* m_shutdown = nullptr;
};

// The first office's share of step 4, with the helpers the plan allows.
std::optional<Failure> exportWithHelpers(OpenedObjects& objects, const AppSettings& settings,
                                         const SlideShare& share, HelperOffices& helpers, const OfficePlan& plan,
                                         SlideQueue& queue, int& rendering)
{
    helpers.begin(share, plan.helpers, plan.helpers < std::min(plan.helpersForSlides, helpers.started()));
    exportFromQueue(objects.slides, settings, share, queue, false);
    helpers.waitForRendering();
    rendering = queue.offices();
    return queue.failure();
}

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
    ExportOffices(const ExportProgress& progress, int offices, OfficeShutdown& shutdown)
        : queue(progress), wanted(offices), closing(shutdown)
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
            helpers.emplace(settings, queue);
            DeckSize deck = MeasureDeckFile(settings.m_strPptPath);
            // Before the deck is open, its slides' pixel size is what the
            // stage asked for gives them.
            if (deck.slides) {
                const SlideBitmapSize render = SlideBitmapSizeFor(settings.m_nMovieWidth, settings.m_nMovieHeight,
                                                                  *deck.slides, settings.m_pagePlayer);
                deck.slides = SlideWork(*deck.slides, render.width, render.height);
            }
            helpers->start(HelpersBeforeOpening(deck, wanted, AvailableMemoryBytes()));
        }
        return startApplication(*first);
    }

    // Once the first office has opened the deck, whose slides cost
    // `slides` (SlideWork): how many helpers take part, and the line for the
    // user when its memory allows fewer than the slides would use.
    OfficePlan helpersTaking(int32_t slides, std::string& notice)
    {
        AutoOutcome<int32_t> megabytes = first->application.ResidentMegabytes();
        const OfficePlan plan = HelpersAfterOpening(slides, wanted, helpers->started(),
                                                    megabytes ? std::optional<long long>(
                                                                    (long long)(megabytes.value()) << 20)
                                                              : std::nullopt,
                                                    AvailableMemoryBytes());
        if (plan.helpers < plan.helpersForSlides)
            notice = MemoryNotice(plan);
        return plan;
    }

    std::unique_ptr<OpenedObjects> first = std::make_unique<OpenedObjects>();
    SlideQueue queue;
    std::optional<HelperOffices> helpers;
    const int wanted;
    OfficeShutdown& closing;
};

// Steps 3 to 5 of the export, on a presentation whose slides were obtained.
std::optional<Failure> exportEverySlide(ExportOffices& offices, const AppSettings& settings, int32_t width,
                                        int32_t height, const ExportProgress& progress, int32_t& slideCount,
                                        int& rendering, DeckShow& show, std::string& notice,
                                        const SlideCountCheck& check)
{
    OpenedObjects& objects = *offices.first;
    // Limits known from the count and size refuse the deck before the slow part.
    if (check) {
        AutoOutcome<int32_t> count = objects.slides.Count();
        if (!count)
            return automationFailed(step::measure, count.error());
        if (std::optional<std::string> problem = check(count.value(), width, height))
            return fail(SlideExportFault::Refused, *problem);
    }

    // 3: the image folder.
    if (auto failure = makeImageFolder(settings))
        return failure;

    if (offices.helpers) {
        // 4, with the work shared: the count once, then every slide.
        AutoOutcome<int32_t> count = objects.slides.Count();
        if (!count)
            return automationFailed(step::exportSlide(1), count.error());
        if (count.value() > 0) {
            const SlideBitmapSize render = SlideBitmapSizeFor(width, height, count.value(), settings.m_pagePlayer);
            const OfficePlan plan =
                offices.helpersTaking(SlideWork(count.value(), render.width, render.height), notice);
            if (auto failure = exportWithHelpers(objects, settings, {count.value(), render.width, render.height},
                                                 *offices.helpers, plan, offices.queue, rendering))
                return failure;
        }
    } else {
        rendering = 1;
        // 4: every slide, with the count asked again before every pass; the
        // first count decides the slides' pixel size.
        SlideBitmapSize render;
        for (int32_t i = 1;; ++i) {
            AutoOutcome<int32_t> count = objects.slides.Count();
            if (!count)
                return automationFailed(step::exportSlide(i), count.error());
            if (i > count.value())
                break;
            if (i == 1)
                render = SlideBitmapSizeFor(width, height, count.value(), settings.m_pagePlayer);
            if (progress)
                progress(i, count.value());
            AutoValue index = AutoValue::int32(i);
            AutoOutcome<PptSlide> slide = objects.slides.Item(index);
            if (!slide)
                return exportFailed(i, slide.error());
            const std::string imagePath = slideImagePath(settings, i);
            AutoOutcome<AutoDone> exported = slide.value().Export(imagePath, "JPG", render.width, render.height);
            if (!exported)
                return exportFailed(i, exported.error(), imagePath);
            slide.value().release();
            index = AutoValue();
        }
    }

    // 5: the count once more; the build uses this one.
    AutoOutcome<int32_t> count = objects.slides.Count();
    if (!count)
        return automationFailed(step::measure, count.error());
    if (count.value() < 1)
        return noSlides(settings.m_strPptPath);
    slideCount = count.value();

    // The presentation's own show, once, by this office, for the slides counted last.
    if (NeedsDeckShow(settings)) {
        AutoOutcome<DeckShow> read = ReadDeckShow(objects.presentation, objects.slides, slideCount);
        if (!read)
            return showUnreadable(read.error());
        show = std::move(read.value());
    }
    show.language = ReadDeckLanguage(objects.presentation);
    const SlideBitmapSize render = SlideBitmapSizeFor(width, height, slideCount, settings.m_pagePlayer);
    InteractionReadResult read =
        ReadDeckInteraction(objects.presentation, objects.slides, slideCount, settings, render.width, render.height);
    if (read.failure)
        return read.failure->imagePath.empty() ? showUnreadable(read.failure->error)
                                               : exportFailed(read.failure->slide, read.failure->error, read.failure->imagePath);
    show.interaction = std::move(read.interaction);
    return std::nullopt;
}

std::optional<Failure> exportAllSlides(ExportOffices& offices, const AppSettings& settings,
                                       const ExportProgress& progress, SlideExportResult& result,
                                       const SlideCountCheck& check)
{
    // 1, 2: the application, the presentation and its slides.
    if (auto failure = offices.start(settings))
        return failure;
    OpenedObjects& objects = *offices.first;
    if (auto failure = openDeck(objects, settings.m_strPptPath))
        return failure;
    AutoOutcome<PptSlides> slides = objects.presentation.Slides();
    if (!slides)
        return automationFailed(step::open, slides.error());
    objects.slides = std::move(slides.value());

    return exportEverySlide(offices, settings, settings.m_nMovieWidth, settings.m_nMovieHeight, progress,
                            result.slideCount, result.officesRendering, result.show, result.notice, check);
}

// The probe's page setup, slides, count and size (its step 2), once the
// presentation is open.
std::optional<Failure> measure(OpenedObjects& objects, const std::string& path, PresentationProbeResult& result)
{
    AutoOutcome<PptPageSetup> pageSetup = objects.presentation.PageSetup();
    if (!pageSetup)
        return automationFailed(step::measure, pageSetup.error());
    objects.pageSetup = std::move(pageSetup.value());
    AutoOutcome<PptSlides> slides = objects.presentation.Slides();
    if (!slides)
        return automationFailed(step::measure, slides.error());
    objects.slides = std::move(slides.value());

    AutoOutcome<int32_t> count = objects.slides.Count();
    if (!count)
        return automationFailed(step::measure, count.error());
    AutoOutcome<float> width = objects.pageSetup.SlideWidth();
    if (!width)
        return automationFailed(step::measure, width.error());
    AutoOutcome<float> height = objects.pageSetup.SlideHeight();
    if (!height)
        return automationFailed(step::measure, height.error());
    result.slideCount = count.value();
    result.slideWidth = truncatePoints(width.value());
    result.slideHeight = truncatePoints(height.value());
    if (count.value() < 1)
        return noSlides(path);
    return std::nullopt;
}

std::optional<Failure> probe(OpenedObjects& objects, const std::string& path, const AppSettings& settings,
                             PresentationProbeResult& result)
{
    // 1, 2: the application, the presentation, its page setup and slides; count and size.
    if (auto failure = openPresentation(objects, path))
        return failure;
    if (auto failure = measure(objects, path, result))
        return failure;

    // 3: the two thumbnails of the first slide.
    AutoOutcome<PptSlide> slide = objects.slides.Item(AutoValue::int32(1));
    if (!slide)
        return exportFailed(1, slide.error());
    if (auto failure = makeImageFolder(settings))
        return failure;
    const std::string mainThumb = MainThumbPath(settings.m_strWorkDir);
    AutoOutcome<AutoDone> main = slide.value().Export(mainThumb, "JPG", settings.m_rcMainThumb.width(),
                                                      settings.m_rcMainThumb.height());
    if (!main)
        return exportFailed(1, main.error(), mainThumb);
    const std::string screenThumb = ScreenThumbPath(settings.m_strWorkDir);
    AutoOutcome<AutoDone> screen = slide.value().Export(screenThumb, "JPG", settings.m_rcScreenThumb.width(),
                                                        settings.m_rcScreenThumb.height());
    if (!screen)
        return exportFailed(1, screen.error(), screenThumb);
    slide.value().release();

    // 4: the count once more.
    AutoOutcome<int32_t> count = objects.slides.Count();
    if (!count)
        return automationFailed(step::measure, count.error());
    result.slideCount = count.value();
    return std::nullopt;
}

std::optional<Failure> exportAtSlideSize(ExportOffices& offices, const AppSettings& settings,
                                         const ExportProgress& progress, PresentationProbeResult& result,
                                         const SlideCountCheck& check, ImageSize box)
{
    if (auto failure = offices.start(settings))
        return failure;
    if (auto failure = openDeck(*offices.first, settings.m_strPptPath))
        return failure;
    if (auto failure = measure(*offices.first, settings.m_strPptPath, result))
        return failure;
    // Fitted before any rendering: the office is never asked for an image
    // larger than the movie.
    const ImageSize image = box.width > 0 ? FitWithinBox(result.slideWidth, result.slideHeight, box)
                                          : FitWithinStage(result.slideWidth, result.slideHeight);
    result.imageWidth = image.width;
    result.imageHeight = image.height;
    int rendering = 0;
    return exportEverySlide(offices, settings, image.width, image.height, progress, result.slideCount, rendering,
                            result.show, result.notice, check);
}

}  // namespace

ImageSize FitWithinStage(int32_t width, int32_t height)
{
    const int32_t longer = std::max(width, height);
    if (longer <= kMaxStagePixels || width < 1 || height < 1)
        return {width, height};
    auto scaled = [&](int32_t side) {
        return std::max<int32_t>(1, int32_t(std::lround(double(side) * kMaxStagePixels / longer)));
    };
    return {scaled(width), scaled(height)};
}

ImageSize FitWithinBox(int32_t width, int32_t height, ImageSize box)
{
    if (width < 1 || height < 1 || box.width < 1)
        return FitWithinStage(width, height);
    auto scaled = [](int32_t side, int32_t to, int32_t from) {
        return std::max<int32_t>(1, int32_t(std::lround(double(side) * to / from)));
    };
    // The slide is taller than the box when w / h < W / H.
    const bool byHeight = box.height > 0 && int64_t(width) * box.height < int64_t(height) * box.width;
    const ImageSize fitted = byHeight ? ImageSize{scaled(width, box.height, height), box.height}
                                      : ImageSize{box.width, scaled(height, box.width, width)};
    return FitWithinStage(fitted.width, fitted.height);
}

int DefaultExportOffices()
{
    // About what an office takes on a long deck (420 MB), with room to spare.
    constexpr long long kOfficeBytes = 1LL << 30;
    // The processors and memory this process may use: under `taskset` or in
    // a container with a CPU quota, offices beyond them only slow each other.
    long long offices = UsableProcessors();
    if (const std::optional<long long> memory = AvailableMemoryBytes())
        offices = std::min(offices, *memory / kOfficeBytes);
    return int(std::clamp(offices, 1LL, 8LL));
}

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
    m_closing.clear();
}

SlideExportResult ExportSlides(const AppSettings& settings, const ExportProgress& progress, int offices,
                               const SlideCountCheck& check, OfficeShutdown* shutdown)
{
    SlideExportResult result;
    std::optional<Failure> failure = checkPresentationFile(settings.m_strPptPath);
    if (!failure) {
        OfficeShutdown here;
        // Closed and quit when it goes, also after a failure.
        ExportOffices run(progress, offices, shutdown ? *shutdown : here);
        failure = exportAllSlides(run, settings, progress, result, check);
    }
    if (failure) {
        result.fault = failure->fault;
        result.message = std::move(failure->message);
        result.detail = std::move(failure->detail);
        result.slideCount = 0;
        result.show = {};
        result.notice.clear();
    }
    return result;
}

namespace {

PresentationProbeResult probeFailure(Failure failure)
{
    PresentationProbeResult result;
    result.fault = failure.fault;
    result.message = std::move(failure.message);
    result.detail = std::move(failure.detail);
    return result;
}

}  // namespace

PresentationProbeResult ProbePresentation(const std::string& path, const AppSettings& settings)
{
    PresentationProbeResult result;
    std::optional<Failure> failure = checkPresentationFile(path);
    if (!failure) {
        // Closed and quit when it goes, also after a failure.
        OpenedObjects objects;
        failure = probe(objects, path, settings, result);
    }
    return failure ? probeFailure(std::move(*failure)) : result;
}

PresentationProbeResult ExportSlidesAtSlideSize(const AppSettings& settings, const ExportProgress& progress,
                                                int offices, const SlideCountCheck& check, OfficeShutdown* shutdown,
                                                ImageSize box)
{
    PresentationProbeResult result;
    std::optional<Failure> failure = checkPresentationFile(settings.m_strPptPath);
    if (!failure) {
        OfficeShutdown here;
        // Closed and quit when it goes, also after a failure.
        ExportOffices run(progress, offices, shutdown ? *shutdown : here);
        failure = exportAtSlideSize(run, settings, progress, result, check, box);
    }
    return failure ? probeFailure(std::move(*failure)) : result;
}
