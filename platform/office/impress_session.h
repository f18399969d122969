// One running office and the UNO bridge to it, shared by the automation
// objects of one Application. quit() ends the office in every case.
#pragma once

#include "platform/automation/dispatch.h"
#include "platform/office/impress_server.h"
#include "platform/office/office_process.h"
#include "platform/office/uno_headers.h"

#include <memory>
#include <string>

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
    const css::uno::Reference<css::uno::XComponentContext>& context() const { return m_context; }
    const css::uno::Reference<css::frame::XDesktop2>& desktop() const { return m_desktop; }
    // A scratch file of this instance, removed with the office's folder.
    std::string scratchFile(const std::string& name) const;

    // Asks the office to terminate, drops the bridge, waits the grace period,
    // kills the process group and removes the temporary folder.
    void quit();
    // Like quit, but first waits for the office to end cleanly and copies its
    // profile to copyTo; false and error when it did not end cleanly or the
    // copy failed. The office is gone afterwards in every case.
    bool quitKeepingProfile(const std::string& copyTo, std::string& error);

private:
    ImpressSession() = default;
    bool connect(int timeoutMs, std::string& error);
    // Asks the office to terminate and drops the bridge; false when it refused.
    bool terminateOffice();

    int m_quitGraceMs = 0;
    bool m_profileCreated = false;  // the office found its profile empty and made one
    std::unique_ptr<OfficeProcess> m_process;
    css::uno::Reference<css::lang::XComponent> m_bridge;
    css::uno::Reference<css::uno::XComponentContext> m_context;
    css::uno::Reference<css::frame::XDesktop2> m_desktop;
};
