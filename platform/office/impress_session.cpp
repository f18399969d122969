#include "platform/office/impress_session.h"

#include "platform/office/profile_template.h"

#include <chrono>
#include <csignal>
#include <filesystem>
#include <thread>

namespace {

// The exit code of soffice.bin after it has created a fresh profile.
constexpr int kProfileCreatedExit = 81;

css::uno::Reference<css::uno::XComponentContext> localContext(std::string& error)
{
    // Made once and kept to the end: UNO must not be torn down by static
    // destructors at exit.
    static auto* context = new css::uno::Reference<css::uno::XComponentContext>;
    if (context->is())
        return *context;
    try {
        rtl::Bootstrap::set("URE_BOOTSTRAP", "vnd.sun.star.pathname:/usr/lib/libreoffice/program/fundamentalrc");
        *context = cppu::defaultBootstrap_InitialComponentContext();
    } catch (const css::uno::Exception& e) {
        error = "UNO bootstrap failed: " + fromOUString(e.Message);
    }
    return *context;
}

}  // namespace

AutoOutcome<std::shared_ptr<ImpressSession>> ImpressSession::start(const ImpressServerOptions& options)
{
    const std::string profileTemplate = ReadyProfileTemplate(options);
    AutoOutcome<std::shared_ptr<ImpressSession>> session = startFrom(options, profileTemplate);
    // The office recreated a profile copied from the template: the template
    // is incomplete, and the next session makes a new one.
    if (session && !profileTemplate.empty() && session.value()->m_profileCreated)
        DiscardProfileTemplate(profileTemplate);
    return session;
}

AutoOutcome<std::shared_ptr<ImpressSession>> ImpressSession::startFrom(const ImpressServerOptions& options,
                                                                     const std::string& profileTemplate)
{
    // A write to a pipe whose office has died must come back as an error, not
    // end this program.
    std::signal(SIGPIPE, SIG_IGN);

    std::shared_ptr<ImpressSession> session(new ImpressSession);
    session->m_quitGraceMs = options.quitGraceMs;
    std::string error;
    session->m_process = OfficeProcess::start(options.program, profileTemplate, error);
    if (!session->m_process)
        return autoError(AutoFault::ServerUnavailable, error);
    if (!session->connect(options.connectTimeoutMs, error)) {
        session->quit();
        return autoError(AutoFault::ServerUnavailable, error);
    }
    return session;
}

bool ImpressSession::connect(int timeoutMs, std::string& error)
{
    const css::uno::Reference<css::uno::XComponentContext> local = localContext(error);
    if (!local.is())
        return false;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    const rtl::OUString where = toOUString("pipe,name=" + m_process->pipeName());
    int restarts = 0;
    for (;;) {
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
        if (std::chrono::steady_clock::now() >= deadline) {
            error = "the office did not answer within " + std::to_string(timeoutMs) + " ms";
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
}

std::string ImpressSession::scratchFile(const std::string& name) const
{
    return m_process ? m_process->scratchDir() + "/" + name : std::string();
}

bool ImpressSession::terminateOffice()
{
    bool terminating = false;
    if (m_desktop.is()) {
        try {
            terminating = m_desktop->terminate();
        } catch (const css::uno::Exception&) {
            // the connection drops as the office goes away
            terminating = true;
        }
    }
    m_desktop.clear();
    m_context.clear();
    if (m_bridge.is()) {
        try {
            m_bridge->dispose();
        } catch (const css::uno::Exception&) {
        }
        m_bridge.clear();
    }
    return terminating;
}

void ImpressSession::quit()
{
    if (!m_process)
        return;
    const bool terminating = terminateOffice();
    m_process->stop(terminating ? m_quitGraceMs : 0);
    m_process.reset();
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
    } else if (!m_process->exitsCleanly(m_quitGraceMs)) {
        error = "the office did not end cleanly";
    } else {
        std::error_code ec;
        std::filesystem::copy(m_process->profileDir(), copyTo, std::filesystem::copy_options::recursive, ec);
        kept = !ec;
        if (ec)
            error = "cannot copy the profile to " + copyTo + ": " + ec.message();
    }
    m_process->stop(0);
    m_process.reset();
    return kept;
}

ImpressSession::~ImpressSession()
{
    quit();
}
