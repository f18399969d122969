// The presentation automation server of this platform: LibreOffice Impress in
// an soffice.bin process of its own, driven through UNO. Registered under the
// presentation ProgID; each created Application starts its own office, which
// its Quit (or its destruction) ends.
#pragma once

#include "platform/automation/registry.h"

#include <string>

// $XDG_CACHE_HOME/slidora, else ~/.cache/slidora; empty when neither is known.
std::string DefaultOfficeProfileCache();
// soffice.bin in the program folder of the LibreOffice the build was made for.
std::string DefaultOfficeProgram();

// Linked content of decks from others: when blocked, every office started
// afterwards opens a copy of the deck without its outside references
// (outside_links.h), so it reads no file outside the deck and makes no
// network request for it; linked content stays empty. Off by default (the
// user's own decks show their links).
void SetOfficeLinksBlocked(bool blocked);
bool OfficeLinksBlocked();
// How many outside references the deck opened last with links blocked had,
// all left out.
int OfficeLinksLeftOut();
void NoteOfficeLinksLeftOut(int links);

struct ImpressServerOptions {
    std::string program = DefaultOfficeProgram();
    // Where the user's profile template is kept (profile_template.h); empty:
    // every session starts on an empty profile.
    std::string profileCache = DefaultOfficeProfileCache();
    // Time limits of the calls into the office: when one passes, the office
    // is killed and the call fails with AutoFault::TimedOut. 0: no limit.
    int connectTimeoutMs = 30000;  // start and connect, a fresh profile's restart included
    int openTimeoutMs = 120000;    // loading a presentation
    int exportTimeoutMs = 60000;   // rendering one slide image
    int callTimeoutMs = 30000;     // any other call: count, size, close, terminate
    // How long a terminated office may take to exit before it is killed: the
    // grace for one whose profile is kept, and the wait for one whose profile
    // goes with it. Such an office exits in about 50 ms, but now and then
    // takes two seconds more, holding its end of the pipe.
    int quitGraceMs = 5000;
    int quitWaitMs = 500;
    // How long dropping the bridge to an office that has gone may take: it
    // waits for the bridge's own threads, which now and then never finish.
    int dropBridgeMs = 5000;
    // While a call is under way the office is ended (AutoFault::OutOfMemory)
    // once the memory the machine or a cgroup limit leaves falls below this,
    // or its address space comes near a `ulimit -v` limit, before the
    // kernel would end a process itself. 0: not watched.
    long long memoryFloorBytes = 256LL << 20;
    bool blockLinks = OfficeLinksBlocked();

    // Every limit but the quit grace set to the same value.
    void setAllTimeouts(int ms) { connectTimeoutMs = openTimeoutMs = exportTimeoutMs = callTimeoutMs = ms; }
};

AutoObjectOutcome createImpressApplication(const ImpressServerOptions& options = {});
