#include "convert/browser_page.h"

#include "convert/html_page.h"
#include "platform/url.h"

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
constexpr const char* kRuffleConfig =
    "<script>window.RufflePlayer = {config: {autoplay: \"on\", unmuteOverlay: \"hidden\", "
    "splashScreen: false, preferredRenderer: \"canvas\", letterbox: \"on\", "
    "warnOnUnsupportedContent: false, showSwfDownload: false, contextMenu: \"rightClickOnly\"}};"
    "</script>\n";

std::string head(int32_t width, int32_t height)
{
    const std::string w = std::to_string(width), h = std::to_string(height);
    std::string page;
    page += "<!DOCTYPE html>\n<html lang=\"ko\"><head>\n<meta charset=\"utf-8\">\n";
    page += "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n";
    page += "<title>미리보기</title>\n";
    // The movie as large as the window (or the screen, in full screen) allows,
    // keeping its aspect ratio.
    page += "<style>html, body { margin: 0; height: 100%; overflow: hidden; background: #FFFFFF; }\n"
            "body { display: flex; align-items: center; justify-content: center; }\n"
            "#slideshow { display: block; flex: none; width: min(100vw, calc(100vh * " + w + " / " +
            h + ")); height: min(100vh, calc(100vw * " + h + " / " + w + ")); }</style>\n";
    page += kRuffleConfig;
    return page;
}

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
std::string playerScript(const std::string& loadArgument)
{
    return std::string("<script>\n"
           "(() => {\n"
           "  const player = window.RufflePlayer.newest().createPlayer();\n"
           "  player.id = \"slideshow\";\n"
           "  document.body.appendChild(player);\n"
           "  player.addEventListener(\"loadeddata\", () => requestAnimationFrame(() => {\n"
           "    player.blur();\n"
           "    player.focus();\n"
           "  }));\n") +
           kSmoothedMovie +
           "  Promise.resolve(" + loadArgument + ").then((movie) => player.ruffle().load(movie));\n"
           "  player.focus();\n"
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
// unpacked as it is read.
constexpr const char* kFetchShim =
    "<script>\n"
    "(() => {\n"
    "  const carried = (id) => {\n"
    "    const text = atob(document.getElementById(id).textContent.trim());\n"
    "    const bytes = new Uint8Array(text.length);\n"
    "    for (let i = 0; i < text.length; i++) bytes[i] = text.charCodeAt(i);\n"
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

}  // namespace

std::string RufflePageText(const std::string& movieName, int32_t width, int32_t height)
{
    std::string page = head(width, height);
    page += std::string("<script src=\"") + kRufflePageFolder + "/ruffle.js\"></script>\n";
    page += "</head><body>\n";
    // Percent-encoded, the name holds nothing that could end the string.
    const std::string url = "\"" + PercentEncode(movieName, false) + "\"";
    // Fetched here to be smoothed; should the fetch fail, Ruffle tries and
    // shows why.
    page += playerScript("fetch(" + url + ").then((r) => r.ok ? r.arrayBuffer() : Promise.reject())"
                         ".then((b) => ({data: smoothed(new Uint8Array(b)), swfFileName: " + url + "}))"
                         ".catch(() => ({url: " + url + "}))");
    page += "</body></html>\n";
    return page;
}

std::string InlinePageText(const InlinePlayer& player, const std::vector<uint8_t>& movie,
                           int32_t width, int32_t height)
{
    // Every part is appended in place into one string sized up front: the
    // movie and the player are tens of megabytes.
    size_t size = 4096 + 4 * (player.wasmGzip.size() / 3 + movie.size() / 3 + 2);
    for (const std::string& text : player.licences)
        size += text.size() + 64;
    for (const std::string& text : player.scripts)
        size += text.size() + 64;
    std::string page = head(width, height);
    page.reserve(page.size() + size);
    page += "</head><body>\n";
    for (const std::string& licence : player.licences) {
        page += "<script type=\"text/plain\" class=\"ruffle-licence\">\n";
        appendScriptData(page, licence);
        page += "</script>\n";
    }
    page += "<script type=\"application/octet-stream\" id=\"ruffle-wasm\">";
    AppendBase64(page, player.wasmGzip.data(), player.wasmGzip.size());
    page += "</script>\n";
    page += "<script type=\"application/octet-stream\" id=\"slidora-movie\">";
    AppendBase64(page, movie.data(), movie.size());
    page += "</script>\n";
    page += kFetchShim;
    for (const std::string& script : player.scripts) {
        page += "<script>\n";
        appendScriptData(page, script);
        page += "\n</script>\n";
    }
    page += playerScript("{data: smoothed(window.slidoraMovie()), swfFileName: \"movie.swf\"}");
    page += "</body></html>\n";
    return page;
}
