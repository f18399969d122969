#include "convert/browser_page.h"

#include "convert/html_page.h"
#include "convert/page_content.h"
#include "convert/slide_command.h"
#include "platform/url.h"

#include <algorithm>

namespace {

// Text inside a script element ends at the first "</script"; "<!--" there
// changes how the element is parsed. Both are spelled with an escape, which
// means the same in a script's strings, expressions and comments.
void appendScriptData(std::string& out, const std::string& text)
{
    size_t done = 0;
    for (size_t i = text.find('<'); i != std::string::npos; i = text.find('<', i + 1)) {
        if (i + 1 >= text.size())
            break;
        const char next = text[i + 1];
        bool escape = false;
        if (next == '/' && i + 8 <= text.size()) {
            std::string word = text.substr(i + 2, 6);
            for (char& ch : word)
                ch = char(ch | 0x20);
            escape = word == "script";
        } else if (next == '!') {
            escape = text.compare(i, 4, "<!--") == 0;
        }
        if (escape) {
            // "<" and a backslash, then the rest from the second character on.
            out.append(text, done, i + 1 - done);
            out += '\\';
            done = i + 1;
        }
    }
    out.append(text, done, std::string::npos);
}

// Read before ruffle.js runs. autoplay "on" starts slide 1 at once where a
// first visit blocks audible autoplay; the canvas renderer has no
// "hardware acceleration" notice to take the first click (slides are
// bitmaps: it loses nothing); Ruffle resumes sound on the first click.
// Ruffle hands the movie's FSCommands to the page only with script access;
// the page plays no movie but its own.
constexpr const char* kRuffleConfig =
    "<script>window.RufflePlayer = {config: {autoplay: \"on\", unmuteOverlay: \"hidden\", "
    "splashScreen: false, preferredRenderer: \"canvas\", letterbox: \"on\", "
    "warnOnUnsupportedContent: false, showSwfDownload: false, contextMenu: \"rightClickOnly\", "
    "allowScriptAccess: true}};"
    "</script>\n";

// The language of the product's own words.
constexpr const char* kProductLanguage = "ko";

// The deck's language, else the program's own.
std::string pageLanguage(const BrowserPageShow& show)
{
    return show.language.empty() ? kProductLanguage : show.language;
}

// lang="ko" on the product's own texts where the page speaks another
// language ("ko-KR" is Korean too).
std::string productLang(const BrowserPageShow& show)
{
    const std::string language = pageLanguage(show);
    const std::string primary = language.substr(0, language.find('-'));
    if (primary.size() == 2 && (primary[0] | 0x20) == 'k' && (primary[1] | 0x20) == 'o')
        return "";
    return std::string(" lang=\"") + kProductLanguage + "\"";
}

// The loading cover's bar: a share of the page's bytes as they come in
// (loadingShare), then full once slide 1 is up (or, for a page opened at
// another slide's address, once that slide is: hold until release). A bar
// without a value is the browser's own "working" animation.
constexpr const char* kLoadingScript =
    "<script>\n"
    "window.slidoraLoading = (() => {\n"
    "  let shown = -1, held = false, waiting = false;\n"
    "  return {\n"
    "    hold() { held = true; },\n"
    "    release() {\n"
    "      held = false;\n"
    "      if (waiting) this.done();\n"
    "    },\n"
    "    progress(fraction) {\n"
    "      const bar = document.getElementById(\"slidora-progress\");\n"
    "      const percent = Math.max(0, Math.min(99, Math.floor(fraction * 100)));\n"
    "      if (!bar || percent <= shown) return;\n"
    "      shown = percent;\n"
    "      bar.value = percent;\n"
    "    },\n"
    "    done() {\n"
    "      waiting = held;\n"
    "      if (held) return;\n"
    "      const show = document.getElementById(\"slidora-show\");\n"
    "      if (!show.classList.contains(\"slidora-loading\")) return;\n"
    "      document.getElementById(\"slidora-progress\").value = 100;\n"
    "      show.classList.remove(\"slidora-loading\");\n"
    "      document.getElementById(\"slidora-loading\").hidden = true;\n"
    "    },\n"
    "  };\n"
    "})();\n"
    "</script>\n";

// The served page counts the bytes of the two big fetches, Ruffle's
// WebAssembly build and the movie, on a copy of each response (the one
// Ruffle reads stays as the server sent it). A compressed build tells only
// its compressed length: the bar then just shows that it works.
std::string fetchCounterScript(uint64_t movieBytes)
{
    return "<script>\n"
           "(() => {\n"
           "  const movieBytes = " +
           std::to_string(movieBytes) +
           ";\n"
           "  let received = 0, wasmBytes = 0;\n"
           "  const fetchFromNetwork = window.fetch.bind(window);\n"
           "  window.fetch = async (input, init) => {\n"
           "    const response = await fetchFromNetwork(input, init);\n"
           "    const url = typeof input === \"string\" ? input : input instanceof URL ? input.href : input.url;\n"
           "    const wasm = /\\.wasm(?:[?#]|$)/.test(url);\n"
           "    if (!response.ok || !response.body || !(wasm || /\\.swf(?:[?#]|$)/i.test(url))) return response;\n"
           "    if (wasm && !response.headers.get(\"Content-Encoding\"))\n"
           "      wasmBytes = Number(response.headers.get(\"Content-Length\")) || 0;\n"
           "    const reader = response.clone().body.getReader();\n"
           "    (async () => {\n"
           "      for (let part; !(part = await reader.read()).done;) {\n"
           "        received += part.value.byteLength;\n"
           "        if (wasmBytes && movieBytes) window.slidoraLoading.progress(0.95 * received / (wasmBytes + movieBytes));\n"
           "      }\n"
           "    })().catch(() => {});\n"
           "    return response;\n"
           "  };\n"
           "})();\n"
           "</script>\n";
}

std::string head(const BrowserPageShow& show)
{
    const std::string w = std::to_string(show.width), h = std::to_string(show.height);
    std::string page;
    page += "<!DOCTYPE html>\n<html lang=\"" + htmlEscaped(pageLanguage(show)) +
            "\"><head>\n<meta charset=\"utf-8\">\n";
    // Pinch zoom stays possible.
    page += "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n";
    page += "<title>" + htmlEscaped(show.title) + "</title>\n";
    // The movie as large as the window (or the screen, in full screen) allows,
    // keeping its aspect ratio; over it, until slide 1 is up, the cover with
    // the deck's name and the bar. Texts only a screen reader needs are kept
    // out of sight, not out of the page.
    page += "<style>html, body { margin: 0; height: 100%; overflow: hidden; background: #FFFFFF; }\n"
            "#slidora-show { position: fixed; inset: 0; display: flex; align-items: center; "
            "justify-content: center; }\n"
            "#slideshow { display: block; flex: none; width: min(100vw, calc(100vh * " +
            w + " / " + h + ")); height: min(100vh, calc(100vw * " + h + " / " + w +
            ")); touch-action: manipulation; }\n"
            "#slidora-cover { position: absolute; inset: 0; z-index: 1; display: flex; flex-direction: column; "
            "align-items: center; justify-content: center; gap: 1em; padding: 1em; background: #FFFFFF; "
            "color: #222222; font-family: sans-serif; text-align: center; }\n"
            "#slidora-title { margin: 0; font-size: 1.6em; font-weight: normal; overflow-wrap: anywhere; }\n"
            "#slidora-loading p { margin: 0.5em 0 0 0; }\n"
            "#slidora-progress { width: min(20em, 80vw); }\n"
            ".slidora-unseen, #slidora-show:not(.slidora-loading) #slidora-cover { position: absolute; "
            "width: 1px; height: 1px; margin: -1px; padding: 0; overflow: hidden; clip-path: inset(50%); "
            "white-space: nowrap; border: 0; }</style>\n";
    page += "<noscript><style>#slidora-progress, .slidora-working { display: none; }</style></noscript>\n";
    page += pageContentStyle(show.width, show.height);
    if (show.content)
        page += pageContentNoScriptStyle();
    page += kRuffleConfig;
    page += kLoadingScript;
    return page;
}

// The visible part of the page, before anything big: the deck's name and the
// bar from the first paint on; the words for a browser without JavaScript;
// the announced slide number and the place for each slide's own text.
std::string showMarkup(const BrowserPageShow& show)
{
    const std::string ko = productLang(show);
    std::string page;
    page += "<main id=\"slidora-show\" class=\"slidora-loading\" aria-labelledby=\"slidora-title\">\n";
    page += "<div id=\"slidora-cover\">\n<h1 id=\"slidora-title\">" + htmlEscaped(show.title) + "</h1>\n";
    page += "<div id=\"slidora-loading\">\n";
    page += "<progress id=\"slidora-progress\" max=\"100\"" + ko + " aria-label=\"" +
            htmlEscaped(show.words.loadingLabel) + "\"></progress>\n";
    page += std::string("<p class=\"slidora-working\"") + ko + ">" + htmlEscaped(show.words.loadingText) + "</p>\n";
    page += std::string("<noscript><p") + ko + ">" + htmlEscaped(show.words.noScript) + "</p></noscript>\n";
    page += "</div>\n</div>\n";
    page +=
        "<p id=\"slidora-slide-number\" class=\"slidora-unseen\" aria-live=\"polite\" aria-atomic=\"true\"></p>\n";
    // Filled from window.slidoraSlideText(number) on every slide.
    page += "<div id=\"slidora-slide-text\" class=\"slidora-unseen\"></div>\n";
    page += "</main>\n";
    return page;
}

std::string jsBool(bool value)
{
    return value ? "true" : "false";
}

// What the page's touch paging knows of the stage and the arrows.
std::string showObject(const BrowserPageShow& show)
{
    std::string advances;
    for (const auto& [c, width] : show.counterAdvances)
        advances += std::string(advances.empty() ? "" : ", ") + "\"" + c + "\": " + std::to_string(width);
    return "{width: " + std::to_string(show.width) + ", height: " + std::to_string(show.height) +
           ", keyPaging: " + jsBool(show.keyPaging) + ", arrows: " + jsBool(show.arrows) +
           ", next: {x: " + std::to_string(show.nextX) + ", y: " + std::to_string(show.nextY) +
           "}, previous: {x: " + std::to_string(show.previousX) + ", y: " + std::to_string(show.previousY) +
           "}, counterAdvances: {" + advances + "}}";
}

// The movie reports each slide it rests on ("3/24", with key paging): the
// number is announced, the slide's text put in its place.
const std::string kSlideReport =
    std::string("  // The place for each slide's own text; none yet.\n"
                "  window.slidoraSlideText = window.slidoraSlideText || ((number) => \"\");\n"
                "  let slide = {number: 1, count: 0};\n"
                "  // Called on every report, after the slide's text is in place.\n"
                "  const onSlide = [];\n"
                "  player.onFSCommand = (command, args) => {\n"
                "    if (command !== \"") +
    kSlideCommand +
    "\") return false;\n"
    "    const m = /^(\\d+)\\/(\\d+)$/.exec(args);\n"
    "    if (!m) return false;\n"
    "    slide = {number: Number(m[1]), count: Number(m[2])};\n"
    "    const text = slide.number + \" / \" + slide.count;\n"
    "    const number = document.getElementById(\"slidora-slide-number\");\n"
    "    if (number.textContent !== text) number.textContent = text;\n"
    "    document.getElementById(\"slidora-slide-text\").textContent = window.slidoraSlideText(slide.number);\n"
    "    for (const watch of onSlide) watch(slide);\n"
    "    return true;\n"
    "  };\n";

// By touch, with key paging: the page takes the touches from the player (so
// that a tap never pages twice) and pages with the keys the movie answers:
// a swipe left goes on, right goes back; a tap on an arrow or near it (a
// finger's width) does what the arrow does, anywhere else on the right half
// goes on and on the left half back. Two fingers zoom the page; a drag on a
// zoomed page moves it and pages nothing. Without key paging the movie's
// own buttons take the taps.
// The keys the page pages the movie with (by touch, to a slide's address,
// from the presenter's window).
constexpr const char* kPress =
    "  const press = (key) => {\n"
    "    const keyCode = {PageDown: 34, PageUp: 33, End: 35, Home: 36}[key];\n"
    "    for (const type of [\"keydown\", \"keyup\"])\n"
    "      player.dispatchEvent(new KeyboardEvent(type, {key, code: key, keyCode, which: keyCode, bubbles: true,\n"
    "        cancelable: true, composed: true}));\n"
    "  };\n";

constexpr const char* kTouchPaging =
    "  if (show.keyPaging) {\n"
    "    const onPlayer = (event) => event.composedPath().includes(player);\n"
    "    const keepFromPlayer = (event) => {\n"
    "      if (event.pointerType === \"touch\" && onPlayer(event)) event.stopImmediatePropagation();\n"
    "    };\n"
    "    for (const type of [\"pointerdown\", \"pointermove\", \"pointerup\", \"pointercancel\"])\n"
    "      window.addEventListener(type, keepFromPlayer, true);\n"
    "    // The counter beside the arrows in a left corner moves them right by a\n"
    "    // tenth of its width.\n"
    "    const arrowShift = () => {\n"
    "      let width = 0;\n"
    "      for (const c of slide.number + \"/\" + slide.count) width += show.counterAdvances[c] ?? 0;\n"
    "      return Math.trunc(width / 10);\n"
    "    };\n"
    "    const arrowAt = (x, y, scale) => {\n"
    "      const d = arrowShift();\n"
    "      const left = show.previous.x + d, right = show.next.x + d + 15;\n"
    "      const top = Math.min(show.next.y, show.previous.y - 15), bottom = top + 30;\n"
    "      // A target of at least 44 CSS pixels around both arrows.\n"
    "      const grow = Math.max(0, (44 / scale - 30) / 2);\n"
    "      if (x < left - grow || x > right + grow || y < top - grow || y > bottom + grow) return null;\n"
    "      return x < (show.previous.x + d + 15 + show.next.x + d) / 2 ? \"PageUp\" : \"PageDown\";\n"
    "    };\n"
    "    const tap = (point) => {\n"
    "      const box = player.getBoundingClientRect();\n"
    "      const scale = box.width / show.width;\n"
    "      const x = (point.x - box.left) / scale, y = (point.y - box.top) / scale;\n"
    "      if (x < 0 || y < 0 || x > show.width || y > show.height) return;\n"
    "      press((show.arrows && arrowAt(x, y, scale)) || (x >= show.width / 2 ? \"PageDown\" : \"PageUp\"));\n"
    "    };\n"
    "    let start = null;\n"
    "    window.addEventListener(\"touchstart\", (event) => {\n"
    "      start = event.touches.length === 1 && onPlayer(event) ?\n"
    "        {x: event.touches[0].clientX, y: event.touches[0].clientY} : null;\n"
    "    }, {capture: true, passive: true});\n"
    "    window.addEventListener(\"touchcancel\", () => { start = null; }, {capture: true, passive: true});\n"
    "    window.addEventListener(\"touchend\", (event) => {\n"
    "      const begun = start;\n"
    "      start = null;\n"
    "      if (!begun || event.touches.length > 0) return;\n"
    "      const end = event.changedTouches[0];\n"
    "      const dx = end.clientX - begun.x, dy = end.clientY - begun.y;\n"
    "      const zoomed = window.visualViewport && window.visualViewport.scale > 1.05;\n"
    "      if (Math.abs(dx) >= 40 && Math.abs(dx) > 1.5 * Math.abs(dy)) {\n"
    "        if (!zoomed) press(dx < 0 ? \"PageDown\" : \"PageUp\");\n"
    "      } else if (Math.hypot(dx, dy) <= 12) {\n"
    "        tap(begun);\n"
    "      }\n"
    "    }, {capture: true, passive: true});\n"
    "  }\n";

// Ruffle smooths the bitmaps of a movie whose header says version 8 or
// later, and draws those of older ones pixel by pixel: the player gets a copy
// of the movie with that byte changed (the file stays version 4; its
// buttons, actions and sounds mean the same in version 8), so that slides
// scaled to the window are not blocky.
constexpr const char* kSmoothedMovie =
    "  const smoothed = (bytes) => {\n"
    "    if (bytes[0] === 0x46 && bytes[1] === 0x57 && bytes[2] === 0x53 && bytes[3] < 8) bytes[3] = 8;\n"
    "    return bytes;\n"
    "  };\n";

// Creates the player, loads the movie (loadArgument: what Ruffle's load()
// takes, or a promise of it; `smoothed` is in scope), gives the player the
// keyboard focus and puts the page in full screen on F (Esc leaves it, as in every browser). The player learns of its
// focus only from a focus event that comes after its first frame: Firefox
// sends none for the early focus() and none for a click on the player that
// already has the focus, so the focus is given again once the movie shows.
// Ruffle's hidden text field for a phone's keyboard leaves the Tab order:
// nobody can see it.
std::string playerScript(const BrowserPageShow& show, const std::string& loadArgument)
{
    return std::string("<script>\n"
                       "(() => {\n"
                       "  const show = ") +
           showObject(show) +
           ";\n"
           "  const player = window.RufflePlayer.newest().createPlayer();\n"
           "  player.id = \"slideshow\";\n" +
           kSlideReport +
           "  document.getElementById(\"slidora-show\").appendChild(player);\n"
           "  player.shadowRoot?.getElementById(\"virtual-keyboard\")?.setAttribute(\"tabindex\", \"-1\");\n"
           "  player.addEventListener(\"loadeddata\", () => requestAnimationFrame(() => {\n"
           "    player.blur();\n"
           "    player.focus();\n"
           "    requestAnimationFrame(() => window.slidoraLoading.done());\n"
           "  }));\n" +
           kSmoothedMovie + "  Promise.resolve(" + loadArgument +
           ").then((movie) => player.ruffle().load(movie));\n"
           "  player.focus();\n" +
           kPress + kTouchPaging + pageContentScript(show.content.get(), show.words) +
           "  window.addEventListener(\"keydown\", (event) => {\n"
           "    if (event.key !== \"f\" && event.key !== \"F\") return;\n"
           "    if (event.ctrlKey || event.altKey || event.metaKey || document.fullscreenElement) return;\n"
           "    const page = document.documentElement;\n"
           "    if (page.requestFullscreen) page.requestFullscreen().catch(() => {});\n"
           "  }, true);\n"
           "})();\n"
           "</script>\n";
}

// The page's own answer to Ruffle's fetch of its WebAssembly build (browsers
// refuse fetches from a page opened from a file): the carried build,
// unpacked as it is read. Carried bytes come in parts (see appendCarried).
constexpr const char* kFetchShim =
    "<script>\n"
    "(() => {\n"
    "  const carried = (name) => {\n"
    "    const parts = [...document.querySelectorAll(\"script.\" + name)].map((e) => atob(e.textContent.trim()));\n"
    "    const bytes = new Uint8Array(parts.reduce((n, part) => n + part.length, 0));\n"
    "    let at = 0;\n"
    "    for (const part of parts)\n"
    "      for (let i = 0; i < part.length; i++) bytes[at++] = part.charCodeAt(i);\n"
    "    return bytes;\n"
    "  };\n"
    "  window.slidoraMovie = () => carried(\"slidora-movie\");\n"
    "  const wasm = carried(\"ruffle-wasm\");\n"
    "  const fetchFromNetwork = window.fetch.bind(window);\n"
    "  window.fetch = (input, init) => {\n"
    "    const url = typeof input === \"string\" ? input : input instanceof URL ? input.href : input.url;\n"
    "    if (!/\\.wasm(?:[?#]|$)/.test(url)) return fetchFromNetwork(input, init);\n"
    "    const unpacked = new Blob([wasm]).stream().pipeThrough(new DecompressionStream(\"gzip\"));\n"
    "    return Promise.resolve(new Response(unpacked, {headers: {\"Content-Type\": \"application/wasm\"}}));\n"
    "  };\n"
    "})();\n"
    "</script>\n";

// Carried bytes in parts of a whole number of base64 groups, each followed
// by the bar's new value: the browser shows the page as it comes and runs
// each small script as it arrives.
constexpr size_t kCarriedPart = 3 * 65536;

struct LoadingBytes {
    size_t total = 1;  // the carried bytes of the whole page
    size_t done = 0;
};

void appendProgress(std::string& page, LoadingBytes& loading, size_t bytes)
{
    loading.done += bytes;
    // The bar's last tenth is the player's start, after the bytes.
    const int permille =
        int(900.0 * double(std::min(loading.done, loading.total)) / double(std::max<size_t>(loading.total, 1)));
    page += "<script>slidoraLoading.progress(" + std::to_string(permille) + " / 1000)</script>\n";
}

void appendCarried(std::string& page, const char* name, const std::vector<uint8_t>& bytes, LoadingBytes& loading)
{
    size_t at = 0;
    do {
        const size_t part = std::min(kCarriedPart, bytes.size() - at);
        page += std::string("<script type=\"application/octet-stream\" class=\"") + name + "\">";
        appendBase64(page, bytes.data() + at, part);
        page += "</script>\n";
        appendProgress(page, loading, part);
        at += part;
    } while (at < bytes.size());
}

}  // namespace

std::string rufflePageText(const std::string& movieName, uint64_t movieBytes, const BrowserPageShow& show)
{
    std::string page = head(show);
    page += fetchCounterScript(movieBytes);
    page += "</head><body>\n";
    // The cover paints before the player's script has come.
    page += showMarkup(show);
    page += pageContentMarkup(show.content.get(), productLang(show), show.words);
    page += std::string("<script src=\"") + kRufflePageFolder + "/ruffle.js\"></script>\n";
    // Percent-encoded, the name holds nothing that could end the string.
    const std::string url = "\"" + percentEncode(movieName, false) + "\"";
    // Fetched here to be smoothed; should the fetch fail, Ruffle tries and
    // shows why.
    page += playerScript(show, "fetch(" + url +
                                   ").then((r) => r.ok ? r.arrayBuffer() : Promise.reject())"
                                   ".then((b) => ({data: smoothed(new Uint8Array(b)), swfFileName: " +
                                   url +
                                   "}))"
                                   ".catch(() => ({url: " +
                                   url + "}))");
    page += "</body></html>\n";
    return page;
}

std::string inlinePageText(const InlinePlayer& player, const std::vector<uint8_t>& movie,
                           const BrowserPageShow& show)
{
    // Every part is appended in place into one string sized up front: the
    // movie and the player are tens of megabytes.
    const size_t parts = (player.wasmGzip.size() + movie.size()) / kCarriedPart + 2 + player.scripts.size();
    size_t size = 8192 + 4 * (player.wasmGzip.size() / 3 + movie.size() / 3 + 2) + 160 * parts;
    LoadingBytes loading;
    loading.total = player.wasmGzip.size() + movie.size();
    for (const std::string& text : player.licences)
        size += text.size() + 64;
    for (const std::string& text : player.scripts) {
        size += text.size() + 64;
        loading.total += text.size();
    }
    std::string page = head(show);
    page.reserve(page.size() + size);
    page += "</head><body>\n";
    page += showMarkup(show);
    page += pageContentMarkup(show.content.get(), productLang(show), show.words);
    for (const std::string& licence : player.licences) {
        page += "<script type=\"text/plain\" class=\"ruffle-licence\">\n";
        appendScriptData(page, licence);
        page += "</script>\n";
    }
    appendCarried(page, "ruffle-wasm", player.wasmGzip, loading);
    appendCarried(page, "slidora-movie", movie, loading);
    page += kFetchShim;
    for (const std::string& script : player.scripts) {
        page += "<script>\n";
        appendScriptData(page, script);
        page += "\n</script>\n";
        appendProgress(page, loading, script.size());
    }
    page += playerScript(show, "{data: smoothed(window.slidoraMovie()), swfFileName: \"movie.swf\"}");
    page += "</body></html>\n";
    return page;
}
