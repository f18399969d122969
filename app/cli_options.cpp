#include "app/cli_options.h"

#include "convert/color_value.h"
#include "convert/deck_show.h"
#include "convert/slide_show.h"

#include <cerrno>
#include <cstdlib>
#include <map>

const char* const kCliUsage =
    "usage: slidora-cli convert DECK -o OUT.swf [options]\n"
    "       slidora-cli convert --images DIR -o OUT.swf [options]\n"
    "\n"
    "Turns the slides of a presentation, or a folder of slide images, into one\n"
    "Flash (SWF) slide-show movie and an HTML page that embeds it, written next\n"
    "to the movie: a three-letter extension is replaced (show.swf gives show.htm),\n"
    "any other name gets .htm added (show gives show.htm, show.flash show.flash.htm).\n"
    "\n"
    "  DECK           a presentation LibreOffice Impress opens (.ppt, .pptx, .odp,\n"
    "                 .fodp); the movie size is the slide size in points\n"
    "  --size WxH     movie size in pixels for DECK instead, each 1..1638: the\n"
    "                 slides keep their shape, as large as fits inside WxH (a line\n"
    "                 says the size); --size W gives the width, the height follows\n"
    "  --stretch      with --size WxH: the slides fill WxH exactly, stretched to\n"
    "                 its shape\n"
    "  --images DIR   folder with the slide JPEGs: Slide1.jpg .. SlideN.jpg, or else\n"
    "                 every *.jpg in natural order; all of one pixel size, which\n"
    "                 becomes the movie size\n"
    "  --no-links     for a deck you did not make: no file outside the deck is\n"
    "                 read and no network request made for its linked (not\n"
    "                 embedded) pictures, fills, sounds, videos, fonts and\n"
    "                 documents, which stay empty; and links to web addresses do\n"
    "                 nothing in the movie. A line says how many links were left\n"
    "                 out. ODF and OOXML decks only (not .ppt)\n"
    "  -o OUT.swf     the movie to write; an existing file is replaced (through a\n"
    "                 link, the file it names), and so are its page (OUT.htm) and,\n"
    "                 with --player ruffle, the ruffle/ folder beside it; never\n"
    "                 the presentation, a slide image, a folder, a device or a FIFO\n"
    "  --jobs N       office processes rendering DECK side by side, 1..16 (default:\n"
    "                 one per processor as the memory allows, at most 8; a short\n"
    "                 deck, or one that takes much memory, uses fewer)\n"
    "  --             ends the options: a DECK named -x.fodp follows it\n"
    "\n"
    "Build settings:\n"
    "  --effect E     transition: none, left, right, top, bottom (the side the next\n"
    "                 slide enters from) or overlap (cross-fade); or the codes 1..6\n"
    "                 (default none); or deck: each slide's own transition in the\n"
    "                 presentation, as the nearest of these, its length from the\n"
    "                 presentation's duration\n"
    "  --frames N     frames per transition, even, 2..20 (default 10; 12 frames a second)\n"
    "  --sound S      transition sound 1, 2, 3, 4 or none (default none)\n"
    "  --corner C     arrows and page counter: top-left, top-right, bottom-left,\n"
    "                 bottom-right (default bottom-right)\n"
    "  --no-counter   no \"n/N\" page counter\n"
    "  --no-arrows    no arrow buttons: clicking the right or left half of a slide pages\n"
    "  --color RRGGBB colour of the arrows and the counter (default FF0000)\n"
    "  --no-keys      the classic movie: paging by the mouse alone, and a press\n"
    "                 during a transition is lost. By default the movie also pages\n"
    "                 from the keyboard or a presenter remote (PageDown, Right,\n"
    "                 Down, Space, Enter next; PageUp, Left, Up, Backspace back;\n"
    "                 Home the first slide, End the last), every press counts (one\n"
    "                 during a transition ends it and goes on) and a slide without\n"
    "                 a transition effect shows at once. --keys: the default\n"
    "\n"
    "The presentation's own show:\n"
    "  --timings      slides set to move on after N seconds do so by themselves\n"
    "                 (a click still pages at once); the presentation's endless\n"
    "                 show setting loops the movie\n"
    "  --skip-hidden  leave hidden slides out; the counter counts the slides shown\n"
    "  --loop         after the last slide go on to the first\n"
    "  --no-builds    each slide whole at once; by default a slide whose shapes\n"
    "                 appear on clicks rests once per click, \"next\" showing the\n"
    "                 next of them (as it ends) before the next slide\n"
    "\n"
    "Output:\n"
    "  --no-html      write no HTML page\n"
    "  --player P     the page, by what plays the movie in it:\n"
    "                   inline  (the default) one page that holds the Ruffle player\n"
    "                           and the movie: opens from the disk, an e-mail or a\n"
    "                           web server, offline, in any current browser\n"
    "                   ruffle  a page that loads the Ruffle player from a ruffle/\n"
    "                           folder copied next to it: for a web server (browsers\n"
    "                           do not run it from a file); smaller when several\n"
    "                           movies share one folder\n"
    "                   plugin  the classic page for the browser's Flash plug-in,\n"
    "                           which no current browser has\n"
    "  --open         open the page in the browser afterwards (inline and plugin pages)\n"
    "  --timeout S    time limit in seconds for each step of LibreOffice (start,\n"
    "                 open, each slide, close) instead of the built-in ones; a\n"
    "                 step that takes longer ends LibreOffice and the conversion\n"
    "  --quiet        print nothing but errors and warnings\n"
    "  -h, --help     this text\n"
    "  --version      the program's version\n"
    "\n"
    "Exit status: 0 done, 1 usage error, 2 the conversion failed.\n";

namespace {

bool parseInt(const std::string& text, int& value)
{
    if (text.empty())
        return false;
    char* end = nullptr;
    errno = 0;
    const long v = std::strtol(text.c_str(), &end, 10);
    if (errno || *end || v < -1000000000 || v > 1000000000)
        return false;
    value = int(v);
    return true;
}

bool parseEffect(const std::string& text, int32_t& effect)
{
    static const std::map<std::string, int32_t> names = {
        {"left", EffectSlideFromLeft}, {"right", EffectSlideFromRight},
        {"top", EffectSlideFromTop},   {"bottom", EffectSlideFromBottom},
        {"overlap", EffectOverlap},    {"none", EffectNone},
        {"deck", EffectDeck}};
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
    static const std::map<std::string, int32_t> names = {{"top-left", NavTopLeft},
                                                         {"top-right", NavTopRight},
                                                         {"bottom-left", NavBottomLeft},
                                                         {"bottom-right", NavBottomRight}};
    if (auto it = names.find(text); it != names.end()) {
        corner = it->second;
        return true;
    }
    return false;
}

bool parseColor(const std::string& text, uint32_t& color)
{
    std::string hex = text;
    if (!hex.empty() && hex[0] == '#')
        hex.erase(0, 1);
    if (hex.size() != 6 || hex.find_first_not_of("0123456789abcdefABCDEF") != std::string::npos)
        return false;
    const uint32_t rgb = uint32_t(std::strtoul(hex.c_str(), nullptr, 16));
    color = JoinColor({uint8_t(rgb >> 16), uint8_t(rgb >> 8), uint8_t(rgb)});
    return true;
}

// WxH, or W alone (height 0).
bool parseSize(const std::string& text, int& width, int& height)
{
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

CliParse ParseCliOptions(const std::vector<std::string>& args)
{
    CliParse result;
    CliOptions o;
    if (args.empty()) {
        result.error = "no command given (try --help)";
        return result;
    }
    size_t i = 0;
    if (args[0] == "-h" || args[0] == "--help" || args[0] == "--version") {
        (args[0] == "--version" ? o.version : o.help) = true;
        result.options = o;
        return result;
    }
    if (args[0] != "convert") {
        result.error = "unknown command '" + args[0] + "' (try --help)";
        return result;
    }
    ++i;

    auto fail = [&](const std::string& message) {
        result.error = message;
        return result;
    };
    bool optionsEnded = false;
    for (; i < args.size(); ++i) {
        const std::string& a = args[i];
        if (!optionsEnded && a == "--") {
            optionsEnded = true;
            continue;
        }
        if (optionsEnded) {
            if (!o.deckPath.empty())
                return fail("more than one presentation given: '" + a + "'");
            o.deckPath = a;
            continue;
        }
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
                return fail("--images needs a folder");
        } else if (a == "-o" || a == "--output") {
            if (!value(o.outputPath))
                return fail("-o needs a file name");
        } else if (a == "--effect") {
            if (!value(v) || !parseEffect(v, o.settings.m_nEffect))
                return fail("--effect takes none, left, right, top, bottom, overlap, deck or 1..6");
        } else if (a == "--frames") {
            int n = 0;
            if (!value(v) || !parseInt(v, n) || n < 2 || n > 20 || n % 2)
                return fail("--frames takes an even number from 2 to 20");
            o.settings.m_nEffectFrames = n;
        } else if (a == "--sound") {
            int n = 0;
            if (!value(v))
                return fail("--sound takes 1, 2, 3, 4 or none");
            if (v == "none")
                o.settings.m_nEffectSound = EffectSoundNone;
            else if (parseInt(v, n) && n >= 1 && n <= 4)
                o.settings.m_nEffectSound = n;
            else
                return fail("--sound takes 1, 2, 3, 4 or none");
        } else if (a == "--corner") {
            if (!value(v) || !parseCorner(v, o.settings.m_nNavCorner))
                return fail("--corner takes top-left, top-right, bottom-left or bottom-right");
        } else if (a == "--no-counter") {
            o.settings.m_bShowPageCount = 0;
        } else if (a == "--no-arrows") {
            o.settings.m_bShowNavButtons = 0;
        } else if (a == "--color") {
            if (!value(v) || !parseColor(v, o.settings.m_clrArrow))
                return fail("--color takes a colour as RRGGBB, e.g. FF0000");
        } else if (a == "--jobs") {
            if (!value(v) || !parseInt(v, o.jobs) || o.jobs < 1 || o.jobs > 16)
                return fail("--jobs takes a number of offices from 1 to 16");
        } else if (a == "--size") {
            if (!value(v) || !parseSize(v, o.sizeWidth, o.sizeHeight))
                return fail("--size takes WIDTHxHEIGHT or WIDTH in pixels, each 1.." +
                            std::to_string(kMaxStagePixels) + ", e.g. 800x600 or 800");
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
        } else if (a == "--no-html") {
            o.writeHtml = false;
        } else if (a == "--player") {
            if (!value(v) || (v != "plugin" && v != "ruffle" && v != "inline"))
                return fail("--player takes inline, ruffle or plugin");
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
                return fail("--timeout takes a number of seconds from 1 to 86400");
            o.timeoutSeconds = n;
        } else if (a == "--quiet" || a == "-q") {
            o.quiet = true;
        } else if (!a.empty() && a[0] == '-') {
            return fail("unknown option '" + a + "' (try --help)");
        } else if (o.deckPath.empty()) {
            o.deckPath = a;
        } else {
            return fail("more than one presentation given: '" + a + "'");
        }
    }
    if (o.help || o.version) {
        result.options = o;
        return result;
    }
    if (o.imagesDir.empty() && o.deckPath.empty())
        return fail("nothing to convert: give a presentation or --images DIR");
    if (!o.imagesDir.empty() && !o.deckPath.empty())
        return fail("give either --images DIR or a presentation, not both");
    if (o.sizeWidth > 0 && !o.imagesDir.empty())
        return fail("--size is for presentations; slide images keep their own size");
    if (o.stretch && (o.sizeWidth == 0 || o.sizeHeight == 0))
        return fail("--stretch needs --size WIDTHxHEIGHT to fill");
    if (o.timeoutSeconds > 0 && !o.imagesDir.empty())
        return fail("--timeout is for presentations; slide images need no office");
    if (o.jobs > 0 && !o.imagesDir.empty())
        return fail("--jobs is for presentations; slide images need no office");
    if (!o.imagesDir.empty() && NeedsDeckShow(o.settings))
        return fail("--effect deck, --timings and --skip-hidden read the show of a presentation; "
                    "slide images have none");
    if (o.outputPath.empty())
        return fail("no output file: give -o OUT.swf");
    if (o.openPage && !o.writeHtml)
        return fail("--open needs the HTML page; drop --no-html");
    if (o.player == PagePlayer::ruffle && !o.writeHtml)
        return fail("--player ruffle needs the HTML page; drop --no-html");
    if (o.player == PagePlayer::ruffle && o.openPage)
        return fail("--open shows the page from a file, where browsers do not run Ruffle: "
                    "publish the folder on a web server instead");
    o.settings.m_pagePlayer = o.player;
    result.options = o;
    return result;
}
