#include "platform/automation/registry.h"

#include "platform/automation/powerpoint.h"
#include "platform/office/impress_server.h"

#include <algorithm>
#include <cctype>
#include <map>

namespace {

std::string foldCase(std::string text)
{
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    return text;
}

std::map<std::string, AutoServerFactory>& servers()
{
    static std::map<std::string, AutoServerFactory> table = {
        {foldCase(kPresentationProgId),
         [](const OfficeOptions& options) { return createImpressApplication(impressServerOptionsFor(options)); }},
    };
    return table;
}

}  // namespace

AutoServerFactory registerAutoServer(const std::string& progId, AutoServerFactory factory)
{
    // A new ProgID gets an empty slot here, so the caller receives an empty factory. Registering
    // that again leaves an entry that createAutoObject treats as absent.
    auto& slot = servers()[foldCase(progId)];
    AutoServerFactory previous = std::move(slot);
    slot = std::move(factory);
    return previous;
}

AutoObjectOutcome createAutoObject(const std::string& progId, const OfficeOptions& options)
{
    const auto it = servers().find(foldCase(progId));
    if (it == servers().end() || !it->second)
        return autoError(AutoFault::serverUnavailable, "no automation server registered as " + progId);
    AutoObjectOutcome created = it->second(options);
    if (created && !created.value())
        return autoError(AutoFault::serverUnavailable, progId + " gave no object");
    return created;
}
