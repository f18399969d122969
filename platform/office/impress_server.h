// The presentation automation server of this platform: LibreOffice Impress in
// an soffice.bin process of its own, driven through UNO. Registered under the
// presentation ProgID; each created Application starts its own office, which
// its Quit (or its destruction) ends.
#pragma once

#include "platform/automation/registry.h"

#include <string>

// $XDG_CACHE_HOME/slidora, else ~/.cache/slidora; empty when neither is known.
std::string DefaultOfficeProfileCache();

struct ImpressServerOptions {
    std::string program = "/usr/lib/libreoffice/program/soffice.bin";
    // Where the user's profile template is kept (profile_template.h); empty:
    // every session starts on an empty profile.
    std::string profileCache = DefaultOfficeProfileCache();
    int connectTimeoutMs = 30000;  // start and connect, a fresh profile's restart included
    int quitGraceMs = 5000;        // how long a terminated office may take to exit before it is killed
};

AutoObjectOutcome createImpressApplication(const ImpressServerOptions& options = {});
