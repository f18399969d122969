// The table from ProgID to automation server: creating "Powerpoint.Application"
// starts whatever server is registered under that name. Process-wide; the
// presentation server of this platform is registered from the start, and a
// test may put a server of its own in its place.
#pragma once

#include "platform/automation/dispatch.h"
#include "platform/automation/office_options.h"

#include <functional>
#include <memory>
#include <string>

using AutoObjectOutcome = AutoOutcome<std::shared_ptr<AutoDispatch>>;
// Made with the program's office options; a server that has none ignores them.
using AutoServerFactory = std::function<AutoObjectOutcome(const OfficeOptions& options)>;

// ProgIDs compare without regard to case. Returns the factory that was
// registered before (empty if none), so that a caller can put it back.
AutoServerFactory registerAutoServer(const std::string& progId, AutoServerFactory factory);

// A new instance of the server registered under progId.
AutoObjectOutcome createAutoObject(const std::string& progId, const OfficeOptions& options);
