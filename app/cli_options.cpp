/*
 * Turns the argument vector into either a filled set of options or one error with the value its
 * message names. Small helpers each read one value, answering true or false and writing through a
 * reference, and the parser turns a false into the error for that option. One pass over the
 * arguments stores what they say and stops at the first bad one. Rules about combinations wait
 * until that pass has ended, since options may come in any order.
 */
#include "app/cli_options.h"

#include "convert/color_value.h"
#include "convert/deck_show.h"
#include "convert/slide_show.h"
#include "words/catalogue.h"

#include <cerrno>
#include <cstdlib>
#include <map>

namespace {

// Accepts a whole decimal number and leaves the value alone on failure. "12" and "+12" pass, while
// "12x" fails because strtol stops at the x and *end is not the terminator.
bool parseInt(const std::string& text, int& value)
{
    // On empty text strtol stops at the terminator and returns 0, so without this test "" would
    // count as a valid 0.
    if (text.empty())
        return false;
    char* end = nullptr;
    // strtol sets errno on overflow but does not clear it on success; an old value would reject a
    // good number.
    errno = 0;
    const long v = std::strtol(text.c_str(), &end, 10);
    // The bounds lie inside a 32-bit int, so the narrowing below loses nothing.
    if (errno || *end || v < -1000000000 || v > 1000000000)
        return false;
    value = int(v);
    return true;
}

// Tries the names first, then a code from 1 to 6. Names are matched exactly, so "Left" is refused.
bool parseEffect(const std::string& text, int32_t& effect)
{
    static const std::map<std::string, int32_t> names = {
        {"left", effectSlideFromLeft}, {"right", effectSlideFromRight},
        {"top", effectSlideFromTop},   {"bottom", effectSlideFromBottom},
        {"overlap", effectOverlap},    {"none", effectNone},
        {"deck", effectDeck}};
    if (auto it = names.find(text); it != names.end()) {
        effect = it->second;
        return true;
    }
    int code = 0;
    if (parseInt(text, code) && code >= 1 && code <= 6) {
        effect = code;
        return true;
    }
    return false;
}

bool parseCorner(const std::string& text, int32_t& corner)
{
    static const std::map<std::string, int32_t> names = {{"top-left", navTopLeft},
                                                         {"top-right", navTopRight},
                                                         {"bottom-left", navBottomLeft},
                                                         {"bottom-right", navBottomRight}};
    if (auto it = names.find(text); it != names.end()) {
        corner = it->second;
        return true;
    }
    return false;
}

// Takes six hex digits with or without one leading #; short forms such as "#fff" are refused.
bool parseColor(const std::string& text, uint32_t& color)
{
    std::string hex = text;
    if (!hex.empty() && hex[0] == '#')
        hex.erase(0, 1);
    // The digits are checked here because strtoul would let other text through: "0x12ab" also has
    // six characters and would be read as 12ab.
    if (hex.size() != 6 || hex.find_first_not_of("0123456789abcdefABCDEF") != std::string::npos)
        return false;
    const uint32_t rgb = uint32_t(std::strtoul(hex.c_str(), nullptr, 16));
    // "#FF8000" gives rgb 0xFF8000, split by the shifts into 255, 128 and 0.
    color = joinColor({uint8_t(rgb >> 16), uint8_t(rgb >> 8), uint8_t(rgb)});
    return true;
}

// WxH, or W alone (height 0).
bool parseSize(const std::string& text, int& width, int& height)
{
    // Zero is refused for a side that is written out, so a height of 0 can only mean that W stood
    // alone: "1280" gives 1280 and 0, while "1280x0" and "1280x" fail.
    auto inRange = [](int v) { return v > 0 && v <= kMaxStagePixels; };
    const auto x = text.find_first_of("xX");
    if (x == std::string::npos) {
        height = 0;
        return parseInt(text, width) && inRange(width);
    }
    return parseInt(text.substr(0, x), width) && parseInt(text.substr(x + 1), height) && inRange(width) &&
           inRange(height);
}

}  // namespace

CliParse parseCliOptions(const std::vector<std::string>& args)
{
    CliParse result;
    CliOptions o;
    if (args.empty()) {
        result.error = CliError{Word::cliNoCommand, {}};
        return result;
    }
    size_t i = 0;
    // As the first argument these answer at once, and whatever follows is not looked at.
    if (args[0] == "-h" || args[0] == "--help" || args[0] == "--version") {
        (args[0] == "--version" ? o.version : o.help) = true;
        result.options = o;
        return result;
    }
    if (args[0] != "convert") {
        result.error = CliError{Word::cliUnknownCommand, args[0]};
        return result;
    }
    ++i;

    auto fail = [&](Word word, std::string value = {}) {
        result.error = CliError{word, std::move(value)};
        return result;
    };
    bool optionsEnded = false;
    for (; i < args.size(); ++i) {
        const std::string& a = args[i];
        // After the first "--" an argument is a deck path even if it starts with a dash, so a file
        // named "-talk.pptx" can be given.
        if (!optionsEnded && a == "--") {
            optionsEnded = true;
            continue;
        }
        if (optionsEnded) {
            if (!o.deckPath.empty())
                return fail(Word::cliTwoDecks, a);
            o.deckPath = a;
            continue;
        }
        // Takes the next argument whatever it looks like and moves i past it, so the loop does not
        // read it again as an option. False means the command line ended first.
        auto value = [&](std::string& out) {
            if (i + 1 >= args.size())
                return false;
            out = args[++i];
            return true;
        };
        std::string v;
        if (a == "-h" || a == "--help") {
            o.help = true;
        } else if (a == "--version") {
            o.version = true;
        } else if (a == "--images") {
            if (!value(o.imagesDir))
                return fail(Word::cliImagesNeedsFolder);
        } else if (a == "-o" || a == "--output") {
            if (!value(o.outputPath))
                return fail(Word::cliOutputNeedsName);
        } else if (a == "--effect") {
            if (!value(v) || !parseEffect(v, o.settings.m_nEffect))
                return fail(Word::cliEffectValues);
        } else if (a == "--frames") {
            int n = 0;
            // Only even counts from 2 to 20 pass.
            if (!value(v) || !parseInt(v, n) || n < 2 || n > 20 || n % 2)
                return fail(Word::cliFramesValues);
            o.settings.m_nEffectFrames = n;
        } else if (a == "--sound") {
            int n = 0;
            if (!value(v))
                return fail(Word::cliSoundValues);
            if (v == "none")
                o.settings.m_nEffectSound = effectSoundNone;
            else if (parseInt(v, n) && n >= 1 && n <= 4)
                o.settings.m_nEffectSound = n;
            else
                return fail(Word::cliSoundValues);
        } else if (a == "--corner") {
            if (!value(v) || !parseCorner(v, o.settings.m_nNavCorner))
                return fail(Word::cliCornerValues);
        } else if (a == "--no-counter") {
            o.settings.m_bShowPageCount = 0;
        } else if (a == "--no-arrows") {
            o.settings.m_bShowNavButtons = 0;
        } else if (a == "--color") {
            if (!value(v) || !parseColor(v, o.settings.m_clrArrow))
                return fail(Word::cliColorValues);
        } else if (a == "--jobs") {
            if (!value(v) || !parseInt(v, o.jobs) || o.jobs < 1 || o.jobs > 16)
                return fail(Word::cliJobsValues);
        } else if (a == "--size") {
            // The largest side allowed goes along as the error's value, for the message to name.
            if (!value(v) || !parseSize(v, o.sizeWidth, o.sizeHeight))
                return fail(Word::cliSizeValues, std::to_string(kMaxStagePixels));
        } else if (a == "--stretch") {
            o.stretch = true;
        } else if (a == "--keys") {
            o.settings.m_bKeyNavigation = 1;
        } else if (a == "--no-keys") {
            o.settings.m_bKeyNavigation = 0;
        } else if (a == "--timings") {
            o.settings.m_bUseTimings = 1;
        } else if (a == "--skip-hidden") {
            o.settings.m_bSkipHidden = 1;
        } else if (a == "--loop") {
            o.settings.m_bLoop = 1;
        } else if (a == "--no-builds") {
            o.settings.m_bBuildSteps = 0;
        } else if (a == "--no-notes") {
            o.settings.m_bSpeakerNotes = false;
        } else if (a == "--no-html") {
            o.writeHtml = false;
        } else if (a == "--player") {
            // Unknown names are turned away here, so the last branch of the choice below can only
            // be "inline".
            if (!value(v) || (v != "plugin" && v != "ruffle" && v != "inline"))
                return fail(Word::cliPlayerValues);
            o.player = v == "ruffle"   ? PagePlayer::ruffle
                       : v == "plugin" ? PagePlayer::plugin
                                       : PagePlayer::inlined;
        } else if (a == "--no-links") {
            o.noLinks = true;
            o.settings.m_bWebLinks = 0;
        } else if (a == "--open") {
            o.openPage = true;
        } else if (a == "--timeout") {
            int n = 0;
            if (!value(v) || !parseInt(v, n) || n < 1 || n > 86400)
                return fail(Word::cliTimeoutValues);
            o.timeoutSeconds = n;
        } else if (a == "--report") {
            // An empty path later means that no report was asked for, so an empty name is refused
            // instead of being silently ignored.
            if (!value(o.reportPath) || o.reportPath.empty())
                return fail(Word::cliReportValue);
        } else if (a == "--quiet" || a == "-q") {
            o.quiet = true;
        } else if (!a.empty() && a[0] == '-') {
            return fail(Word::cliUnknownOption, a);
        } else if (o.deckPath.empty()) {
            o.deckPath = a;
        } else {
            return fail(Word::cliTwoDecks, a);
        }
    }
    // Help or version inside a convert command skips the combination rules, so "convert --help"
    // needs no deck or output. A bad option anywhere on the line has already returned its error by
    // now.
    if (o.help || o.version) {
        result.options = o;
        return result;
    }
    // When several of these rules are broken, the first in this order is the one reported.
    if (o.imagesDir.empty() && o.deckPath.empty())
        return fail(Word::cliNothingToConvert);
    if (!o.imagesDir.empty() && !o.deckPath.empty())
        return fail(Word::cliImagesOrDeck);
    if (o.sizeWidth > 0 && !o.imagesDir.empty())
        return fail(Word::cliSizeForDecks);
    // "--size 1280" leaves the height at 0, which gives stretching no shape to fill, so both sides
    // are required.
    if (o.stretch && (o.sizeWidth == 0 || o.sizeHeight == 0))
        return fail(Word::cliStretchNeedsSize);
    if (o.timeoutSeconds > 0 && !o.imagesDir.empty())
        return fail(Word::cliTimeoutForDecks);
    if (o.jobs > 0 && !o.imagesDir.empty())
        return fail(Word::cliJobsForDecks);
    if (!o.imagesDir.empty() && needsDeckShow(o.settings))
        return fail(Word::cliShowForDecks);
    if (o.outputPath.empty())
        return fail(Word::cliNoOutput);
    if (o.openPage && !o.writeHtml)
        return fail(Word::cliOpenNeedsPage);
    if (o.player == PagePlayer::ruffle && !o.writeHtml)
        return fail(Word::cliRuffleNeedsPage);
    if (o.player == PagePlayer::ruffle && o.openPage)
        return fail(Word::cliOpenRuffle);
    // The player is held twice: publishing reads it from the options, while the build is handed
    // only the settings. Copying it here keeps the two equal.
    o.settings.m_pagePlayer = o.player;
    result.options = o;
    return result;
}
