#include "platform/office/impress_server.h"

#include "platform/office/impress_objects.h"

AutoObjectOutcome createImpressApplication(const ImpressServerOptions& options)
{
    AutoOutcome<std::shared_ptr<ImpressSession>> session = ImpressSession::start(options);
    if (!session)
        return session.error();
    return std::shared_ptr<AutoDispatch>(std::make_shared<ImpressApplication>(std::move(session.value())));
}
