// One running office and the UNO bridge to it, shared by the automation
// objects of one Application. quit() ends the office in every case. Every
// call into it runs under a watch of its watchdog; a session started inside
// a CancelScope refuses its calls once that scope's token is cancelled, and
// its office is killed if it has not been quit cancelGraceMs later.
#pragma once

#include "platform/automation/dispatch.h"
#include "platform/office/impress_server.h"
#include "platform/office/office_process.h"
#include "platform/office/office_watchdog.h"
#include "platform/office/uno_headers.h"

#include <atomic>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

class CancelToken;

// The kinds of call with a time limit of their own.
enum class OfficeCall {
    open,
    exportSlide,
    other,
};

class ImpressSession {
public:
    // An office on a fresh private profile, copied from the user's profile
    // template (made first when there is none, see profile_template.h).
    static AutoOutcome<std::shared_ptr<ImpressSession>> start(const ImpressServerOptions& options);
    // The same from the given template; an empty one gives an empty profile.
    static AutoOutcome<std::shared_ptr<ImpressSession>> startFrom(const ImpressServerOptions& options,
                                                                  const std::string& profileTemplate);
    ~ImpressSession();
    ImpressSession(const ImpressSession&) = delete;
    ImpressSession& operator=(const ImpressSession&) = delete;

    bool alive() const { return m_process != nullptr; }
    // Its watchdog has ended the office (a time limit) or is to end it (a
    // cancel): no call may go over the bridge any more, as the connection is
    // going down under it, or is to go down once the call under way is back.
    bool ended() const { return m_watchdog.cause() != OfficeWatchdog::Cause::none; }
    // This office loads no linked content (ImpressServerOptions::blockLinks).
    bool blocksLinks() const { return m_blockLinks; }
    // From now on the decks it opens load no linked content; the failure
    // otherwise, TimedOut when the office did not answer within the limit
    // of a call. A session started with blockLinks has done this.
    std::optional<AutoError> blockLinkedContent();
    const css::uno::Reference<css::uno::XComponentContext>& context() const { return m_context; }
    const css::uno::Reference<css::frame::XDesktop2>& desktop() const { return m_desktop; }
    // The office's resident memory now; 0 once it has gone.
    long long residentBytes() const;
    // The time limit of one call, from here to the end of the scope.
    OfficeWatchdog::Watch watch(OfficeCall call);
    // Why a call that failed with `failure` failed, when the office went
    // away under it: killed by the watchdog (TimedOut, OutOfMemory), ended
    // on request (Cancelled), or ended by itself (Disconnected; OutOfMemory
    // when it was close to a memory limit). Nothing when the office is
    // still there.
    std::optional<AutoError> officeEnded(const AutoError& failure) const;

    // Asks the office to terminate, waits a moment for it to exit, kills the
    // process group, drops the bridge and removes the temporary folder.
    void quit();
    // Like quit, but first waits for the office to end cleanly and copies its
    // profile to copyTo; false and error when it did not end cleanly or the
    // copy failed. The office is gone afterwards in every case.
    bool quitKeepingProfile(const std::string& copyTo, std::string& error);

private:
    explicit ImpressSession(const ImpressServerOptions& options);
    bool connect(std::string& error);
    // Asks the office to terminate; false when it refused.
    bool terminateDesktop();
    // Disposes the bridge, then lets go of the desktop and the context, on a
    // thread of its own that is waited for dropBridgeMs at most: after
    // that it is left to itself with them, and the session goes on.
    void dropBridge();
    // For the watchdog: the office has outgrown the memory left to it.
    bool outgrewMemory();
    // terminateDesktop, then dropBridge.
    bool terminateOffice();
    // Ends the process group now; any thread.
    void killOffice();
    // Stops and forgets the process: no watchdog or cancel can reach it after.
    void endProcess(int graceMs);

    ImpressServerOptions m_options;
    bool m_blockLinks = false;
    bool m_profileCreated = false;      // the office found its profile empty and made one
    bool m_startTimedOut = false;       // it was not listening by the start's deadline
    mutable std::mutex m_processMutex;  // m_process against a kill from another thread
    std::unique_ptr<OfficeProcess> m_process;
    css::uno::Reference<css::lang::XComponent> m_bridge;
    css::uno::Reference<css::uno::XComponentContext> m_context;
    css::uno::Reference<css::frame::XDesktop2> m_desktop;
    CancelToken* m_cancel = nullptr;
    int m_cancelHook = 0;
    std::atomic<bool> m_nearMemoryLimit = false;  // the last look found it close to one
    mutable std::mutex m_memoryNoteMutex;
    std::string m_memoryNote;  // what the look that ended it found
    // Last: its thread may kill until it is gone.
    OfficeWatchdog m_watchdog{[this] { killOffice(); }, [this] { return outgrewMemory(); }};
};
