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
    static AutoOutcome<std::shared_ptr<ImpressSession>> start(const ImpressServerOptions& options);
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

private:
    ImpressSession() = default;
    bool connect(int timeoutMs, std::string& error);

    int m_quitGraceMs = 0;
    std::unique_ptr<OfficeProcess> m_process;
    css::uno::Reference<css::lang::XComponent> m_bridge;
    css::uno::Reference<css::uno::XComponentContext> m_context;
    css::uno::Reference<css::frame::XDesktop2> m_desktop;
};
