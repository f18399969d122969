#include "platform/office/impress_session.h"

#include "platform/cancel_token.h"
#include "platform/machine_resources.h"
#include "platform/office/profile_template.h"

#include <chrono>
#include <condition_variable>
#include <csignal>
#include <filesystem>
#include <mutex>
#include <system_error>
#include <thread>

namespace {

// The exit code of soffice.bin after it has created a fresh profile.
constexpr int kProfileCreatedExit = 81;

// How near its address space may come to a `ulimit -v` limit: allocations
// beyond it fail inside the office, which then crashes.
long long addressMargin(long long limit)
{
    return std::max(256LL << 20, limit / 8);
}

std::string megabytes(long long bytes)
{
    return std::to_string(bytes >> 20) + " MB";
}

css::uno::Reference<css::uno::XComponentContext> localContext(std::string& error)
{
    // Made once and kept to the end: UNO must not be torn down by static
    // destructors at exit. The offices of one export start from several threads.
    static std::mutex mutex;
    std::lock_guard<std::mutex> lock(mutex);
    // Held through a pointer that is never deleted, so no destructor runs at exit. After a failed
    // bootstrap the reference stays empty, and the next call tries again.
    static auto* context = new css::uno::Reference<css::uno::XComponentContext>;
    if (context->is())
        return *context;
    try {
        rtl::Bootstrap::set("URE_BOOTSTRAP", "vnd.sun.star.pathname:" SLIDORA_OFFICE_PROGRAM_DIR "/fundamentalrc");
        *context = cppu::defaultBootstrap_InitialComponentContext();
    } catch (const css::uno::Exception& e) {
        error = "UNO bootstrap failed: " + fromOUString(e.Message);
    }
    return *context;
}

}  // namespace

AutoOutcome<std::shared_ptr<ImpressSession>> ImpressSession::start(const ImpressServerOptions& options)
{
    const std::string profileTemplate = readyProfileTemplate(options);
    AutoOutcome<std::shared_ptr<ImpressSession>> session = startFrom(options, profileTemplate);
    // The office recreated a profile copied from the template: the template
    // is incomplete, and the next session makes a new one.
    if (session && !profileTemplate.empty() && session.value()->m_profileCreated)
        discardProfileTemplate(profileTemplate);
    return session;
}

AutoOutcome<std::shared_ptr<ImpressSession>> ImpressSession::startFrom(const ImpressServerOptions& options,
                                                                       const std::string& profileTemplate)
{
    // A write to a pipe whose office has died must come back as an error, not
    // end this program.
    std::signal(SIGPIPE, SIG_IGN);

    CancelToken* const cancel = CancelScope::current();
    if (cancel && cancel->cancelled())
        return autoError(AutoFault::cancelled, "cancelled before the office started");
    std::shared_ptr<ImpressSession> session(new ImpressSession(options));
    std::string error;
    std::unique_ptr<OfficeProcess> process = OfficeProcess::start(options.program, profileTemplate, error);
    if (!process)
        return autoError(AutoFault::serverUnavailable, error);
    {
        std::lock_guard<std::mutex> lock(session->m_processMutex);
        session->m_process = std::move(process);
    }
    if (cancel) {
        session->m_cancel = cancel;
        ImpressSession* const ending = session.get();
        session->m_cancelHook = cancel->addHook([ending] {
            ending->m_watchdog.endAfter(OfficeWatchdog::Cause::cancelled, ending->m_options.cancelGraceMs);
        });
    }
    const bool connected = [&] {
        const OfficeWatchdog::Watch watch(session->m_watchdog, "start", options.connectTimeoutMs);
        return session->connect(error);
    }();
    if (!connected) {
        const std::optional<AutoError> ended = session->officeEnded(autoError(AutoFault::serverUnavailable, error));
        session->quit();
        if (ended && ended->fault != AutoFault::disconnected)
            return *ended;
        // Not listening by the deadline is the same as not answering.
        if (session->m_startTimedOut)
            return autoError(AutoFault::timedOut, error);
        return autoError(AutoFault::serverUnavailable, error);
    }
    if (options.blockLinks) {
        if (std::optional<AutoError> refused = session->blockLinkedContent()) {
            session->quit();
            return *refused;
        }
    }
    return session;
}

ImpressSession::ImpressSession(const ImpressServerOptions& options) : m_options(options) {}

bool ImpressSession::connect(std::string& error)
{
    const css::uno::Reference<css::uno::XComponentContext> local = localContext(error);
    if (!local.is())
        return false;
    const int timeoutMs = m_options.connectTimeoutMs;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    const rtl::OUString where = toOUString("pipe,name=" + m_process->pipeName());
    int restarts = 0;
    for (;;) {
        if (m_watchdog.cause() != OfficeWatchdog::Cause::none) {
            error = "the office was ended while it started";
            return false;
        }
        int exitCode = 0;
        if (!m_process->running(exitCode)) {
            if (exitCode != kProfileCreatedExit || ++restarts > 2) {
                error = "the office exited with code " + std::to_string(exitCode) + " before it could be reached";
                return false;
            }
            m_profileCreated = true;
            if (!m_process->restart(error))
                return false;
        }
        try {
            const css::uno::Reference<css::connection::XConnection> connection =
                css::connection::Connector::create(local)->connect(where);
            const css::uno::Reference<css::bridge::XBridge> bridge =
                css::bridge::BridgeFactory::create(local)->createBridge("", "urp", connection, nullptr);
            m_bridge.set(bridge, css::uno::UNO_QUERY);
            m_context.set(bridge->getInstance("StarOffice.ComponentContext"), css::uno::UNO_QUERY);
            if (!m_context.is()) {
                error = "the office gave no component context";
                return false;
            }
            m_desktop = css::frame::Desktop::create(m_context);
            return true;
        } catch (const css::connection::NoConnectException&) {
            // not listening yet
        } catch (const css::uno::Exception& e) {
            error = "cannot connect to the office: " + fromOUString(e.Message);
            return false;
        }
        if (timeoutMs > 0 && std::chrono::steady_clock::now() >= deadline) {
            m_startTimedOut = true;
            error = "the office did not answer within " + std::to_string(timeoutMs) + " ms";
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
}

std::optional<AutoError> ImpressSession::blockLinkedContent()
{
    // The office loads linked pictures and documents at open, from paths and
    // from the network, unless the document's location is a trusted one:
    // with this set and no trusted locations, no document's links are.
    const OfficeWatchdog::Watch watch = this->watch(OfficeCall::other);
    try {
        const css::uno::Reference<css::lang::XMultiServiceFactory> provider =
            css::configuration::theDefaultProvider::get(m_context);
        css::beans::PropertyValue node;
        node.Name = "nodepath";
        node.Value <<= rtl::OUString("/org.openoffice.Office.Common/Security/Scripting");
        const css::uno::Any argument(node);
        const css::uno::Reference<css::container::XNameReplace> scripting(
            provider->createInstanceWithArguments("com.sun.star.configuration.ConfigurationUpdateAccess",
                                                  css::uno::Sequence<css::uno::Any>(&argument, 1)),
            css::uno::UNO_QUERY_THROW);
        scripting->replaceByName("BlockUntrustedRefererLinks", css::uno::Any(true));
        css::uno::Reference<css::util::XChangesBatch>(scripting, css::uno::UNO_QUERY_THROW)->commitChanges();
        m_blockLinks = true;
        return std::nullopt;
    } catch (const css::uno::Exception& e) {
        const AutoError failure = autoError(
            AutoFault::serverUnavailable, "cannot keep the office from loading links: " + fromOUString(e.Message));
        // A frozen office was ended by the watchdog: that is the cause to tell.
        return officeEnded(failure).value_or(failure);
    }
}

OfficeWatchdog::Watch ImpressSession::watch(OfficeCall call)
{
    switch (call) {
    case OfficeCall::open:
        return OfficeWatchdog::Watch(m_watchdog, "open", m_options.openTimeoutMs);
    case OfficeCall::exportSlide:
        return OfficeWatchdog::Watch(m_watchdog, "export", m_options.exportTimeoutMs);
    case OfficeCall::other:
        break;
    }
    return OfficeWatchdog::Watch(m_watchdog, "call", m_options.callTimeoutMs);
}

long long ImpressSession::residentBytes() const
{
    pid_t pid = -1;
    {
        std::lock_guard<std::mutex> lock(m_processMutex);
        if (m_process)
            pid = m_process->pid();
    }
    const std::optional<ProcessMemory> memory = pid > 0 ? readProcessMemory(pid) : std::nullopt;
    return memory ? memory->residentBytes : 0;
}

bool ImpressSession::outgrewMemory()
{
    const long long floor = m_options.memoryFloorBytes;
    if (floor <= 0)
        return false;
    pid_t pid = -1;
    {
        std::lock_guard<std::mutex> lock(m_processMutex);
        if (m_process)
            pid = m_process->pid();
    }
    const std::optional<ProcessMemory> office = pid > 0 ? readProcessMemory(pid) : std::nullopt;
    if (!office)
        return false;
    // The office inherited our address-space limit.
    bool near = false;
    std::string note;
    if (const std::optional<long long> limit = addressSpaceLimitBytes()) {
        const long long margin = addressMargin(*limit);
        near = office->addressBytes > *limit - 2 * margin;
        if (office->addressBytes > *limit - margin)
            note = "its address space " + megabytes(office->addressBytes) + " came near the limit of " +
                   megabytes(*limit);
    }
    if (const std::optional<long long> available = availableMemoryBytes()) {
        near = near || *available < 2 * floor;
        if (note.empty() && *available < floor)
            note = "it held " + megabytes(office->residentBytes) + " and the machine had " + megabytes(*available) +
                   " left";
    }
    if (!note.empty()) {
        std::lock_guard<std::mutex> lock(m_memoryNoteMutex);
        m_memoryNote = std::move(note);
        return true;
    }
    m_nearMemoryLimit = near;
    return false;
}

std::optional<AutoError> ImpressSession::officeEnded(const AutoError& failure) const
{
    switch (m_watchdog.cause()) {
    case OfficeWatchdog::Cause::timedOut:
        return autoError(AutoFault::timedOut, "the office did not answer: " + m_watchdog.timedOutCall());
    case OfficeWatchdog::Cause::cancelled:
        return autoError(AutoFault::cancelled, "the office was ended on request");
    case OfficeWatchdog::Cause::outOfMemory: {
        const std::lock_guard<std::mutex> lock(m_memoryNoteMutex);
        return autoError(AutoFault::outOfMemory, "the office was ended for memory: " + m_memoryNote);
    }
    case OfficeWatchdog::Cause::none:
        break;
    }
    if (!m_process)
        return std::nullopt;
    // A lost connection comes as the office goes: give it a moment to be gone.
    if (failure.fault == AutoFault::disconnected)
        m_process->endsWithin(2000);
    int exitCode = 0;
    if (m_process->running(exitCode))
        return std::nullopt;
    // An allocation that failed near a limit ends the office by a signal
    // of its own, or the kernel ends it, before the next look.
    if (exitCode < 0 && m_nearMemoryLimit)
        return autoError(AutoFault::outOfMemory, "the office was killed by a signal close to a memory limit");
    return autoError(AutoFault::disconnected, exitCode < 0
                                                  ? "the office was killed by a signal"
                                                  : "the office exited with code " + std::to_string(exitCode));
}

// Only sends the signal. The process object stays, so officeEnded can still read how the office
// ended.
void ImpressSession::killOffice()
{
    std::lock_guard<std::mutex> lock(m_processMutex);
    if (m_process)
        m_process->kill();
}

void ImpressSession::endProcess(int graceMs)
{
    // The hook first: a cancel under way finishes its kill before we go on.
    if (m_cancel) {
        m_cancel->removeHook(m_cancelHook);
        m_cancel = nullptr;
    }
    // Moved out under the lock but stopped outside it: the stop may last the whole grace period,
    // and a killOffice meanwhile finds no process and returns instead of waiting.
    std::unique_ptr<OfficeProcess> process;
    {
        std::lock_guard<std::mutex> lock(m_processMutex);
        process = std::move(m_process);
    }
    if (process)
        process->stop(graceMs);
}

bool ImpressSession::terminateDesktop()
{
    const OfficeWatchdog::Watch watch = this->watch(OfficeCall::other);
    bool terminating = false;
    // A cancelled office still takes the terminate, the orderly end; a
    // killed one is gone.
    if (m_desktop.is() && !m_watchdog.killed()) {
        try {
            terminating = m_desktop->terminate();
        } catch (const css::uno::Exception&) {
            // the connection drops as the office goes away
            terminating = true;
        }
    }
    return terminating;
}

void ImpressSession::dropBridge()
{
    if (!m_bridge.is() && !m_desktop.is() && !m_context.is())
        return;
    struct Dropping {
        std::mutex mutex;
        std::condition_variable changed;
        bool done = false;
        css::uno::Reference<css::lang::XComponent> bridge;
        css::uno::Reference<css::frame::XDesktop2> desktop;
        css::uno::Reference<css::uno::XComponentContext> context;
    };
    const auto dropping = std::make_shared<Dropping>();
    dropping->bridge = m_bridge;
    dropping->desktop = m_desktop;
    dropping->context = m_context;
    m_bridge.clear();
    m_desktop.clear();
    m_context.clear();
    const auto drop = [dropping] {
        if (dropping->bridge.is()) {
            try {
                dropping->bridge->dispose();
            } catch (const css::uno::Exception&) {
            }
            dropping->bridge.clear();
        }
        // Released only now, so terminate was the last message: releasing
        // the last remote object ends the bridge, and a release still being
        // written as the bridge or the office closes the pipe takes the
        // bridge's writer into an error path that now and then crashes
        // this process.
        dropping->desktop.clear();
        dropping->context.clear();
        std::lock_guard<std::mutex> lock(dropping->mutex);
        dropping->done = true;
        dropping->changed.notify_all();
    };
    // Disposing waits for the bridge's reader and writer, which now and
    // then wait for each other without end once the office has gone.
    std::thread thread;
    try {
        thread = std::thread(drop);
    } catch (const std::system_error&) {
        drop();  // no thread for it: here, as before
        return;
    }
    bool done = false;
    {
        std::unique_lock<std::mutex> lock(dropping->mutex);
        done = dropping->changed.wait_for(lock, std::chrono::milliseconds(std::max(0, m_options.dropBridgeMs)),
                                          [&] { return dropping->done; });
    }
    // Joined when it has finished, so that it has let go of the runtime's
    // thread data before the program may end; else left to itself.
    if (done)
        thread.join();
    else
        thread.detach();
}

bool ImpressSession::terminateOffice()
{
    const bool terminating = terminateDesktop();
    dropBridge();
    return terminating;
}

void ImpressSession::quit()
{
    if (!m_process)
        return;
    // The profile goes with the office, so a slow exit is not waited out.
    // The bridge goes last: disposing it waits for the office to close its
    // end of the pipe, which a slow exit holds too.
    const bool terminating = terminateDesktop();
    endProcess(terminating ? m_options.quitWaitMs : 0);
    dropBridge();
}

bool ImpressSession::quitKeepingProfile(const std::string& copyTo, std::string& error)
{
    if (!m_process) {
        error = "the office has quit";
        return false;
    }
    bool kept = false;
    if (!terminateOffice()) {
        error = "the office refused to terminate";
    } else if (!m_process->exitsCleanly(m_options.quitGraceMs)) {
        error = "the office did not end cleanly";
    } else {
        std::error_code ec;
        std::filesystem::copy(m_process->profileDir(), copyTo, std::filesystem::copy_options::recursive, ec);
        kept = !ec;
        if (ec)
            error = "cannot copy the profile to " + copyTo + ": " + ec.message();
    }
    // Comes after the copy, because stopping the process removes the folder the profile lies in.
    endProcess(0);
    return kept;
}

ImpressSession::~ImpressSession()
{
    // Does nothing after an earlier quit, which has already cleared m_process.
    quit();
}
