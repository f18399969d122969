// Command-line options of slidora-cli, parsed into the build settings.
#pragma once

#include "convert/html_page.h"
#include "convert/settings.h"
#include "words/catalogue.h"

#include <optional>
#include <string>
#include <vector>

struct CliOptions {
    std::string imagesDir;   // --images DIR
    std::string deckPath;    // a presentation file instead of --images
    std::string outputPath;  // -o OUT.swf
    int sizeWidth = 0;       // --size WxH, 0 when not given
    int sizeHeight = 0;      // 0 also for --size W: the height follows the slides' shape
    bool stretch = false;    // --stretch: the slides fill WxH whatever their shape
    int jobs = 0;            // --jobs N, 0 when not given
    bool writeHtml = true;
    PagePlayer player = PagePlayer::inlined;  // --player
    bool openPage = false;
    int timeoutSeconds = 0;  // --timeout: every office call's limit instead of the built-in ones
    bool noLinks = false;    // --no-links: a deck's linked pictures and documents are left out
    std::string reportPath;  // --report FILE: the run's outcome as JSON
    bool quiet = false;
    bool help = false;
    bool version = false;

    // Only the build values are set here; the working folder is the job's.
    AppSettings settings;
};

// A usage error: its words, and the argument or limit they name ({arg}, {limit}).
struct CliError {
    Word word;
    std::string value;
};

struct CliParse {
    std::optional<CliOptions> options;
    std::optional<CliError> error;  // when options is empty
};

CliParse parseCliOptions(const std::vector<std::string>& args);
