/*
 * Starts an office session and wraps it in an Application, and holds process-wide counts of what
 * link blocking left out.
 */
#include "platform/office/impress_server.h"

#include "platform/office/impress_objects.h"

#include <atomic>

namespace {

std::atomic<int> g_linksLeftOut{0};
std::atomic<int> g_addressesLeftOut{0};

}  // namespace

std::string defaultOfficeProgram()
{
    return SLIDORA_OFFICE_PROGRAM_DIR "/soffice.bin";
}

int officeLinksLeftOut()
{
    return g_linksLeftOut;
}

int officeAddressesLeftOut()
{
    return g_addressesLeftOut;
}

void noteOfficeLinksLeftOut(int links, int addresses)
{
    // Replaces the counts rather than adding to them: 3 links, then 1, reads as 1.
    g_linksLeftOut = links;
    g_addressesLeftOut = addresses;
}

ImpressServerOptions impressServerOptionsFor(const OfficeOptions& office)
{
    ImpressServerOptions options;
    // Assigns the time-limit base alone; program, profile cache, grace times and memory floor keep
    // their defaults.
    static_cast<OfficeTimeLimits&>(options) = office.timeLimits;
    options.blockLinks = office.blockLinks;
    return options;
}

AutoObjectOutcome createImpressApplication(const ImpressServerOptions& options)
{
    AutoOutcome<std::shared_ptr<ImpressSession>> session = ImpressSession::start(options);
    // The fault passes through unchanged, so a cancelled start still reads as cancelled.
    if (!session)
        return session.error();
    return std::shared_ptr<AutoDispatch>(std::make_shared<ImpressApplication>(std::move(session.value())));
}
