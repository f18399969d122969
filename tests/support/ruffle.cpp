/*
 * Runs a Node script that plays a movie or a page, and turns the JSON lines it prints into a
 * RuffleRun. The public functions differ only in the argument vector they build; all of them end
 * in runHarness, which appends the steps, waits for the program and sorts its output lines by the
 * keys they hold. Standard error becomes the run's log.
 */
#include "tests/support/ruffle.h"

#include "tests/support/process.h"

#include <nlohmann/json.hpp>

#include <cstdlib>
#include <sstream>

std::ostream& operator<<(std::ostream& out, const Rgb& c)
{
    return out << "rgb(" << c.r << ", " << c.g << ", " << c.b << ")";
}

bool nearColor(const Rgb& a, const Rgb& b, int tolerance)
{
    // With the default tolerance of 24, (250, 10, 0) is near (255, 0, 20), as the differences are
    // 5, 10 and 20; a single channel 25 apart is enough to fail.
    return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance && std::abs(a.b - b.b) <= tolerance;
}

namespace {

// Each output line is one JSON object, recognised by a key of its own and put into the matching
// list. The order of the tests is part of the format, since some kinds share keys. Fields read
// with value() may be missing; those read with [] must be present, because j is const and []
// cannot add them.
RuffleRun runHarness(std::vector<std::string> argv, const std::vector<std::string>& steps)
{
    argv.insert(argv.end(), steps.begin(), steps.end());
    const ProcessResult r = runProcess(argv);

    RuffleRun run;
    // Exit code 1 still means that the harness ran, but with complaints, so ran is true and ok
    // false. Any other code, including -1 for a program that could not start, leaves both false.
    run.ran = r.exitCode == 0 || r.exitCode == 1;
    run.ok = r.exitCode == 0;
    run.log = r.err;
    std::istringstream lines(r.out);
    for (std::string line; std::getline(lines, line);) {
        // The false argument turns parse exceptions off: a line that is not JSON comes back as
        // discarded and is reported further down.
        const auto j = nlohmann::json::parse(line, nullptr, false);
        if (!j.is_discarded() && j.contains("player")) {
            run.playerWidth = j["player"].value("width", 0);
            run.playerHeight = j["player"].value("height", 0);
            continue;
        }
        if (!j.is_discarded() && j.contains("loading")) {
            const auto& l = j["loading"];
            PageLoading loading;
            // When the value is not an object, the defaults stay, but run.loading is still set,
            // which tells a look that found nothing from one that was not asked for.
            if (l.is_object()) {
                loading.firstPaintMs = l.value("firstPaintMs", -1);
                loading.title = l.value("title", "");
                loading.titleShown = l["titleShown"].is_string() ? l["titleShown"].get<std::string>() : "";
                loading.barShown = l.value("barShown", false);
                loading.stillLoading = l.value("loading", false);
                // An entry that is not a number becomes -1, so the sequence keeps its length and
                // order: [10, null, 60] gives 10, -1, 60.
                for (const auto& v : l["values"])
                    loading.values.push_back(v.is_number() ? v.get<int>() : -1);
                loading.doneMs = l["doneMs"].is_number() ? l["doneMs"].get<int>() : -1;
            }
            run.loading = loading;
            continue;
        }
        // Null and other non-strings become an empty string, where get<std::string>() would throw.
        const auto text = [](const nlohmann::json& v) {
            return v.is_string() ? v.get<std::string>() : std::string();
        };
        // A value that is not an array gives an empty list; an element that is not a string keeps
        // its place as an empty string.
        const auto texts = [&](const nlohmann::json& v) {
            std::vector<std::string> out;
            if (v.is_array())
                for (const auto& t : v)
                    out.push_back(text(t));
            return out;
        };
        // Must come before the test for "announced" below: these lines hold that key too and would
        // be taken for plain announcements.
        if (!j.is_discarded() && j.contains("address")) {
            PageContentLook look;
            look.step = j.value("step", 0);
            look.address = text(j["address"]);
            look.announced = text(j["announced"]);
            look.slideText = text(j["slideText"]);
            look.notesShown = j.value("notesShown", false);
            look.notes = texts(j["notes"]);
            // A box that is not an array leaves the vector empty, so check its size before reading
            // the four edges.
            if (j["playerBox"].is_array())
                look.playerBox = j["playerBox"].get<std::vector<int>>();
            if (j["notesBox"].is_array())
                look.notesBox = j["notesBox"].get<std::vector<int>>();
            look.showRole = text(j["show"]["role"]);
            look.showName = text(j["show"]["name"]);
            look.showNameFrom = text(j["show"]["from"]);
            run.content.push_back(look);
            continue;
        }
        if (!j.is_discarded() && j.contains("presenter")) {
            const auto& p = j["presenter"];
            run.presenter.push_back({j.value("step", 0), text(p["title"]), text(p["count"]), text(p["clock"]),
                                     texts(p["current"]), texts(p["notes"]), texts(p["next"])});
            continue;
        }
        // Both keys are needed, because "reached" alone may also stand in a pixel line.
        if (!j.is_discarded() && j.contains("slide") && j.contains("reached")) {
            run.slides.push_back({j.value("step", 0), j.value("slide", 0), j.value("reached", false)});
            continue;
        }
        if (!j.is_discarded() && j.contains("announced")) {
            run.announced.push_back({j.value("step", 0),
                                     j["announced"].is_string() ? j["announced"].get<std::string>() : "",
                                     j["live"].is_string() ? j["live"].get<std::string>() : ""});
            continue;
        }
        if (!j.is_discarded() && j.contains("axe")) {
            std::vector<AxeFinding> findings;
            for (const auto& f : j["axe"])
                findings.push_back({f.value("id", ""),
                                    f["impact"].is_string() ? f["impact"].get<std::string>() : "",
                                    f["nodes"].get<std::vector<std::string>>()});
            run.axe.push_back(findings);
            continue;
        }
        if (!j.is_discarded() && j.contains("tabs")) {
            // The requested windows are kept as JSON text, not taken apart; the string is empty
            // when the line has no such key.
            run.tabs.push_back({j.value("step", 0), j["tabs"].get<std::vector<std::string>>(), j.value("show", ""),
                                j.contains("asked") ? j["asked"].dump() : std::string()});
            continue;
        }
        if (!j.is_discarded() && j.contains("overlays")) {
            PageState state;
            state.step = j.value("step", 0);
            state.audio = j["audio"].get<std::vector<std::string>>();
            state.fullscreen = j.value("fullscreen", false);
            state.overlays = j["overlays"].get<std::vector<std::string>>();
            state.touchAction = j["touchAction"].is_string() ? j["touchAction"].get<std::string>() : "";
            run.states.push_back(state);
            continue;
        }
        // What is left must be a pixel line. Anything else, even a blank line, makes the run not
        // ok and is quoted in the log, but reading goes on so that later results are kept.
        if (j.is_discarded() || !j.contains("rgb")) {
            run.ok = false;
            run.log += "unexpected harness output: " + line + "\n";
            continue;
        }
        RufflePixel p;
        p.step = j.value("step", 0);
        p.x = j.value("x", 0);
        p.y = j.value("y", 0);
        p.rgb = {j["rgb"][0].get<int>(), j["rgb"][1].get<int>(), j["rgb"][2].get<int>()};
        // The defaults mark what a step did not measure: a plain pixel line without these keys
        // counts as reached, with count and ms at -1 and before unset.
        p.reached = j.value("reached", true);
        p.count = j.value("count", -1);
        p.ms = j.value("ms", -1);
        if (j.contains("before"))
            p.before = {j["before"][0].get<int>(), j["before"][1].get<int>(), j["before"][2].get<int>()};
        run.pixels.push_back(p);
    }
    // Gives a failed run a reason even if the program wrote nothing to standard error; one that
    // could not start reports -1.
    if (!run.ran && run.log.empty())
        run.log = "ruffle-run-loosened exited with " + std::to_string(r.exitCode);
    return run;
}

}  // namespace

RuffleRun runRuffle(const std::string& swf, const std::vector<std::string>& steps)
{
    return runHarness({SLIDORA_NODE, std::string(SLIDORA_PEERS_DIR) + "/ruffle-run-loosened.mjs", swf}, steps);
}

namespace {

// The common start of a page run. The caller must add the mode, "serve" or "file", with its paths
// before the steps are appended.
std::vector<std::string> pageHarness(const std::string& browser, int width, int height)
{
    return {SLIDORA_NODE, std::string(SLIDORA_PEERS_DIR) + "/page-play.mjs", browser, "--viewport",
            std::to_string(width) + "x" + std::to_string(height)};
}

}  // namespace

RuffleRun runServedPage(const std::string& browser, const std::string& folder, const std::string& page, int width,
                        int height, const std::vector<std::string>& steps)
{
    std::vector<std::string> argv = pageHarness(browser, width, height);
    argv.insert(argv.end(), {"serve", folder, page});
    return runHarness(argv, steps);
}

RuffleRun runFilePage(const std::string& browser, const std::string& pagePath, int width, int height,
                      const std::vector<std::string>& steps)
{
    std::vector<std::string> argv = pageHarness(browser, width, height);
    argv.insert(argv.end(), {"file", pagePath});
    return runHarness(argv, steps);
}

// Builds the vector itself instead of using pageHarness, because a device replaces the viewport.
// Options go before the mode and its paths, and steps come last. A visit to p.html in /d at 800 by
// 600 with throttle 50000 gives: chromium --viewport 800x600 --throttle 50000 serve /d p.html,
// then the steps.
RuffleRun runPage(const PageVisit& visit, const std::vector<std::string>& steps)
{
    std::vector<std::string> argv = {SLIDORA_NODE, std::string(SLIDORA_PEERS_DIR) + "/page-play.mjs",
                                     visit.browser};
    if (visit.device.empty())
        argv.insert(argv.end(), {"--viewport", std::to_string(visit.width) + "x" + std::to_string(visit.height)});
    else
        argv.insert(argv.end(), {"--device", visit.device});
    // Zero or less means no limit, and the option is left out.
    if (visit.throttle > 0)
        argv.insert(argv.end(), {"--throttle", std::to_string(visit.throttle)});
    if (visit.loading)
        argv.push_back("--loading");
    if (!visit.hash.empty())
        argv.insert(argv.end(), {"--hash", visit.hash});
    // An empty folder selects the file mode, where page is the path of the file itself; otherwise
    // page is taken within the served folder.
    if (visit.folder.empty())
        argv.insert(argv.end(), {"file", visit.page});
    else
        argv.insert(argv.end(), {"serve", visit.folder, visit.page});
    return runHarness(argv, steps);
}
