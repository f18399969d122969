// The desktop program's start in a terminal: the toolkit's and the web
// engine's diagnostics (its start-up report, console lines of the player
// page) are for a developer, shown only with SLIDORA_DEBUG=1.
#pragma once

// Before the application object exists. Critical messages always show.
void QuietStartUnlessDebugging();
