// The presentation automation server of this platform: LibreOffice Impress in
// an soffice.bin process of its own, driven through UNO. Registered under the
// presentation ProgID; each created Application starts its own office, which
// its Quit (or its destruction) ends.
#pragma once

#include "platform/automation/office_options.h"
#include "platform/automation/registry.h"

#include <string>

// $XDG_CACHE_HOME/slidora, else ~/.cache/slidora; empty when neither is known.
std::string defaultOfficeProfileCache();
// soffice.bin in the program folder of the LibreOffice the build was made for.
std::string defaultOfficeProgram();

// How many outside references the deck opened last with links blocked had,
// all left out; and how many clicks on its slides lost their web address
// in the copy the office opened, before the office could count them.
int officeLinksLeftOut();
int officeAddressesLeftOut();
void noteOfficeLinksLeftOut(int links, int addresses);

// The time limits are the program's (OfficeOptions); the rest is how this
// server starts and ends its offices.
struct ImpressServerOptions : OfficeTimeLimits {
    std::string program = defaultOfficeProgram();
    // Where the user's profile template is kept (profile_template.h); empty:
    // every session starts on an empty profile.
    std::string profileCache = defaultOfficeProfileCache();
    // How long a terminated office may take to exit before it is killed: the
    // grace for one whose profile is kept, and the wait for one whose profile
    // goes with it. Such an office exits in about 50 ms, but now and then
    // takes two seconds more, holding its end of the pipe.
    int quitGraceMs = 5000;
    int quitWaitMs = 500;
    // How long dropping the bridge to an office that has gone may take: it
    // waits for the bridge's own threads, which now and then never finish.
    int dropBridgeMs = 5000;
    // How long after a cancel the office is killed if its owner has not quit
    // it by then: the call under way is let come back first (endAfter).
    int cancelGraceMs = 5000;
    // While a call is under way the office is ended (AutoFault::outOfMemory)
    // once the memory the machine or a cgroup limit leaves falls below this,
    // or its address space comes near a `ulimit -v` limit, before the
    // kernel would end a process itself. 0: not watched.
    long long memoryFloorBytes = 256LL << 20;
    bool blockLinks = false;  // as OfficeOptions::blockLinks
};

// The server's options with the program's time limits and links.
ImpressServerOptions impressServerOptionsFor(const OfficeOptions& office);

AutoObjectOutcome createImpressApplication(const ImpressServerOptions& options = {});
