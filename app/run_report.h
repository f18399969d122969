// The report of one slidora-cli run for a batch that reads it (--report
// FILE): what was converted, what came of it, the warnings and the failure
// by a kind that stays the same whatever language the words are in. Written
// as JSON, staged beside its target and renamed over it once complete.
#pragma once

#include "platform/fault.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

struct RunWarning {
    std::string
        kind;  // "slides-scaled-down", "size-fitted", "fewer-offices", "sound-unreadable", "links-left-out", ...
    std::string words;  // for a person
};

struct RunFailure {
    std::string kind;    // faultKindName: the same in every release and language
    std::string words;   // the line the run printed
    std::string signal;  // "SIGTERM" for a run a signal ended, else empty
};

struct RunReport {
    std::string deck;      // absolute; empty for an image folder
    std::string images;    // the image folder, absolute; empty for a deck
    std::string movie;     // absolute; empty when the command line gave none
    std::string page;      // empty when no page is written
    std::string player;    // the ruffle/ folder of --player ruffle, else empty
    bool written = false;  // the movie and the page are in place
    int slides = 0;
    int32_t width = 0, height = 0;  // the stage in pixels
    uint64_t movieBytes = 0, pageBytes = 0;
    double seconds = 0;
    int offices = 0;  // office processes that rendered slides
    std::vector<RunWarning> warnings;
    std::optional<RunFailure> failure;
    int exitStatus = 0;
};

// The report as one JSON object and a newline.
std::string runReportJson(const RunReport& report);

// A JSON string literal of text: quotes, backslashes and control characters
// escaped, UTF-8 kept as it is, a byte that is no UTF-8 given as U+FFFD.
std::string jsonQuoted(const std::string& text);

// Writes the report at path: the older file or the whole new one, never a part.
Result<> writeRunReport(const std::string& path, const RunReport& report);

// The file --report names in args, absolute, when the option can be read
// there even though the rest of the command line cannot: before "--", with
// a value, and neither another argument (nor its page) nor an existing file
// other than a .json one.
std::optional<std::string> reportPathIn(const std::vector<std::string>& args);
