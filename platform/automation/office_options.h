// How a program runs its offices: made once by each program (from its
// command line, or the desktop program's own choice) and handed down to every
// export and probe, and through the automation registry to the server.
#pragma once

// Time limits of the calls into an office: when one passes, the office is
// killed and the call fails with AutoFault::timedOut. 0: no limit.
struct OfficeTimeLimits {
    int connectTimeoutMs = 30000;  // start and connect, a fresh profile's restart included
    int openTimeoutMs = 120000;    // loading a presentation
    int exportTimeoutMs = 60000;   // rendering one slide image
    int callTimeoutMs = 30000;     // any other call: count, size, close, terminate

    // Every limit set to the same value.
    void setAllTimeouts(int ms) { connectTimeoutMs = openTimeoutMs = exportTimeoutMs = callTimeoutMs = ms; }
};

struct OfficeOptions {
    OfficeTimeLimits timeLimits = {};
    // Linked content of decks from others: when blocked, every office opens
    // a copy of the deck without its outside references (outside_links.h),
    // so it reads no file outside the deck and makes no network request for
    // it; linked content stays empty. Off by default (the user's own decks
    // show their links).
    bool blockLinks = false;
    // How many office processes an export may run side by side (ExportSlides).
    int offices = 1;
};
