#include "platform/office/impress_server.h"

#include "platform/office/impress_objects.h"

#include <atomic>

namespace {

std::atomic<int> linksLeftOut{0};

}  // namespace

std::string DefaultOfficeProgram()
{
    return SLIDORA_OFFICE_PROGRAM_DIR "/soffice.bin";
}

int OfficeLinksLeftOut()
{
    return linksLeftOut;
}

void NoteOfficeLinksLeftOut(int links)
{
    linksLeftOut = links;
}

ImpressServerOptions ImpressServerOptionsFor(const OfficeOptions& office)
{
    ImpressServerOptions options;
    static_cast<OfficeTimeLimits&>(options) = office.timeLimits;
    options.blockLinks = office.blockLinks;
    return options;
}

AutoObjectOutcome createImpressApplication(const ImpressServerOptions& options)
{
    AutoOutcome<std::shared_ptr<ImpressSession>> session = ImpressSession::start(options);
    if (!session)
        return session.error();
    return std::shared_ptr<AutoDispatch>(std::make_shared<ImpressApplication>(std::move(session.value())));
}
