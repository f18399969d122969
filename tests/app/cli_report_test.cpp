// --report FILE: the JSON a batch reads after every run, success or failure,
// parsed here by an independent JSON reader and compared with what the run
// really left: the movie (checked by the SWF peer), its bytes, the exit status.
#include "tests/app/cli_run.h"
#include "tests/support/decks.h"
#include "tests/support/folder_files.h"
#include "tests/support/long_deck.h"
#include "tests/support/office_check.h"
#include "tests/support/tmpfs.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

namespace fs = std::filesystem;
using nlohmann::json;

namespace {

// The bytes come back unchanged, with no line end conversion, so texts can be compared exactly. A
// file that cannot be opened gives an empty string.
std::string fileText(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// The report, parsed strictly (the parser refuses bad UTF-8 and bare
// control characters), with every documented field of the right type.
json readReport(const std::string& path)
{
    // The checks here are EXPECTs because an ASSERT can only be used in a function that returns
    // void. A missing file therefore goes on to the parser as empty text, which throws and ends in
    // the empty object below.
    EXPECT_TRUE(fs::is_regular_file(path)) << "no report at " << path;
    json r;
    try {
        r = json::parse(fileText(path));
    } catch (const std::exception& e) {
        ADD_FAILURE() << "the report is no JSON: " << e.what() << "\n" << fileText(path);
        return json::object();
    }
    // The default 0 makes a missing field fail in the same way as a wrong number.
    EXPECT_EQ(r.value("report", 0), 1);
    // contains has to come first: r is not const, so r[field] would add a missing field as null,
    // and null is accepted here.
    for (const char* field : {"deck", "images", "movie", "page", "player"})
        EXPECT_TRUE(r.contains(field) && (r[field].is_null() || r[field].is_string())) << field;
    EXPECT_TRUE(r["ok"].is_boolean());
    EXPECT_TRUE(r["written"].is_boolean());
    EXPECT_TRUE(r["exitStatus"].is_number_integer());
    EXPECT_TRUE(r["slides"].is_number_integer());
    // The stage is either null as a whole or has both measures; one without the other fails.
    EXPECT_TRUE(r["stage"].is_null() ||
                (r["stage"]["width"].is_number_integer() && r["stage"]["height"].is_number_integer()));
    EXPECT_TRUE(r["bytes"]["movie"].is_number_integer() && r["bytes"]["page"].is_number_integer());
    EXPECT_TRUE(r["seconds"].is_number() && r["seconds"].get<double>() >= 0);
    EXPECT_TRUE(r["offices"].is_number_integer());
    EXPECT_TRUE(r["warnings"].is_array());
    for (const json& w : r["warnings"])
        EXPECT_TRUE(w["kind"].is_string() && w["words"].is_string()) << w;
    EXPECT_TRUE(r["failure"].is_null() || (r["failure"]["kind"].is_string() && r["failure"]["words"].is_string()));
    // ok and failure say the same thing twice, so a report that claims success and also carries a
    // failure is refused, as is a failed one without a reason.
    EXPECT_EQ(r["ok"].get<bool>(), r["failure"].is_null());
    return r;
}

// Order and repeats are kept, so comparing with a case's list also catches a warning given twice.
std::vector<std::string> warningKinds(const json& report)
{
    std::vector<std::string> kinds;
    for (const json& w : report["warnings"])
        kinds.push_back(w["kind"]);
    return kinds;
}

// The one line on stderr, without the program's name: the failure's words.
std::string failureLine(const std::string& err)
{
    // Without a line end, find returns npos and substr takes the whole text. For example,
    // "slidora-cli: no deck\n" becomes "no deck".
    std::string line = err.substr(0, err.find('\n'));
    const std::string name = "slidora-cli: ";
    // rfind from position 0 can match only at the very start, so the same words further into the
    // line are not cut.
    return line.rfind(name, 0) == 0 ? line.substr(name.size()) : line;
}

TEST(CliReport, AConvertedDeckIsReportedAsTheMovieIs)
{
    struct Case {
        const char* what;
        std::string deck;
        std::vector<std::string> extra;
        int slides;
        std::vector<std::string> warnings;
    };
    // One slide linking a picture beside it, which --no-links leaves out.
    TempDir linking;
    const std::string linkingDeck = linking.file("linking.fodp");
    // The stream is a temporary that closes at the end of this statement, so the deck is fully on
    // disk before a run reads it.
    std::ofstream(linkingDeck) << flatPresentation(
        "", "",
        "   <draw:page draw:name=\"page1\" draw:master-page-name=\"Default\"><draw:frame svg:x=\"2cm\" "
        "svg:y=\"2cm\" svg:width=\"8cm\" svg:height=\"8cm\"><draw:image xlink:href=\"picture.png\" "
        "xlink:type=\"simple\" xlink:show=\"embed\" xlink:actuate=\"onLoad\"/></draw:frame></draw:page>\n");
    // Each deck but the first is made to raise exactly one warning. In the last case 960x540 is
    // 16:9, while a 4:3 slide 540 high would be only 720 wide.
    const Case cases[] = {
        {"three slides", testDeckSource("three_slides.fodp"), {}, 3, {}},
        {"a linked picture left out", linkingDeck, {"--no-links"}, 1, {"links-left-out"}},
        {"a slide larger than a movie",
         testDeckSource("full_hd.fodp"),
         {"--player", "ruffle"},
         1,
         {"slides-scaled-down"}},
        {"a 4:3 deck inside a wide size",
         testDeckSource("three_slides.fodp"),
         {"--size", "960x540", "--jobs", "1"},
         3,
         {"size-fitted"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CliRun cli;
        const std::string movie = cli.out() + "/show.swf", report = cli.file("report.json");
        std::vector<std::string> args = {"convert", c.deck, "-o", movie, "--report", report};
        // The case's own options come last, after complete pairs of options and values, so they
        // cannot be taken as the value of one.
        args.insert(args.end(), c.extra.begin(), c.extra.end());
        const ProcessResult run = cli.run(args);
        ASSERT_EQ(run.exitCode, 0) << run.err;

        const json r = readReport(report);
        EXPECT_TRUE(r["ok"].get<bool>());
        EXPECT_TRUE(r["written"].get<bool>());
        EXPECT_EQ(r["exitStatus"], 0);
        // The report gives an absolute path without "." or ".." steps, so the expected path is
        // brought to the same form first.
        EXPECT_EQ(r["deck"], fs::absolute(c.deck).lexically_normal().string());
        EXPECT_TRUE(r["images"].is_null());
        EXPECT_EQ(r["movie"], movie);
        EXPECT_EQ(r["page"], cli.out() + "/show.htm");
        EXPECT_EQ(r["slides"], c.slides);
        // The reported sizes are compared with the files as they stand after the run, so a size
        // noted before the last write would fail.
        EXPECT_EQ(r["bytes"]["movie"], fs::file_size(movie));
        EXPECT_EQ(r["bytes"]["page"], fs::file_size(cli.out() + "/show.htm"));
        EXPECT_GT(r["seconds"].get<double>(), 0);
        // A deck needs at least one office process to render it, while a run from an image folder
        // reports 0.
        EXPECT_GE(r["offices"].get<int>(), 1);
        EXPECT_EQ(warningKinds(r), c.warnings);
        // The size is tested before extra[1] is read, since some cases have one extra argument or
        // none.
        if (c.extra.size() > 1 && c.extra[1] == "ruffle") {
            EXPECT_EQ(r["player"], cli.out() + "/ruffle");
        }

        // The stage is the movie's, as the SWF peer reads it.
        const json checked = checkedMovie(movie);
        const json& frame = checked.at("header").at("frameSize");
        // SWF measures the frame in twips, 20 to a pixel: an xMax of 6400 and an xMin of 0 make a
        // width of 320.
        EXPECT_EQ(r["stage"]["width"], (int(frame.at("xMax")) - int(frame.at("xMin"))) / 20);
        EXPECT_EQ(r["stage"]["height"], (int(frame.at("yMax")) - int(frame.at("yMin"))) / 20);
        // Each warning is one of the lines the run printed.
        for (const json& w : r["warnings"])
            EXPECT_NE((run.err + run.out).find(w["words"].get<std::string>()), std::string::npos) << w;
        EXPECT_TRUE(cli.tmpIsEmpty());
    }
}

TEST(CliReport, AFailedRunIsReportedByItsKindWithItsWords)
{
    // The arguments come from a function because some cases must first write a deck or slides into
    // the folders of their own CliRun. Status 1 stands for a command line that cannot be used, 2
    // for a run that failed.
    struct Case {
        const char* what;
        std::function<std::vector<std::string>(CliRun&)> args;
        int exitCode;
        const char* kind;
    };
    const Case cases[] = {
        {"a password", [](CliRun&) { return std::vector<std::string>{testDeckSource("protected.odp")}; }, 2,
         "password"},
        {"a damaged deck",
         [](CliRun& cli) {
             // A real .pptx is a ZIP archive that starts with "PK". 4096 equal bytes have no such
             // signature, so the name promises a format that the content does not hold.
             ShowFolder::writeFile(cli.file("broken.pptx"), std::vector<uint8_t>(4096, 0x5A));
             return std::vector<std::string>{cli.file("broken.pptx")};
         },
         2, "damaged"},
        {"a missing deck", [](CliRun& cli) { return std::vector<std::string>{cli.file("gone.odp")}; }, 2,
         "file-missing"},
        {"an unknown option",
         [](CliRun&) {
             return std::vector<std::string>{testDeckSource("three_slides.fodp"), "--fast"};
         },
         1, "usage"},
        {"a bad value",
         [](CliRun&) {
             return std::vector<std::string>{testDeckSource("three_slides.fodp"), "--jobs", "0"};
         },
         1, "usage"},
        // 3200 slides of 21 frames each.
        {"too many frames",
         [](CliRun& cli) {
             // The 21 frames are the 20 of the transition and one more, so 3200 slides make 67200,
             // above the 65535 that SWF's 16-bit frame count can hold. Pictures of 16 by 16 keep
             // so many slides cheap.
             cli.addSlides(3200, 16, 16);
             return std::vector<std::string>{"--images", cli.images(), "--frames", "20", "--effect", "left"};
         },
         2, "too-many-frames"},
        // The same refused by the deck's count, before any slide is rendered.
        {"a deck of too many frames",
         [](CliRun& cli) {
             // 3300 slides of 21 frames make 69300.
             writeGeneratedDeck(cli.file("long.fodp"), 3300);
             return std::vector<std::string>{
                 cli.file("long.fodp"), "--frames", "20", "--effect", "left", "--jobs", "1"};
         },
         2, "too-many-frames"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CliRun cli;
        // This path lies outside out(), so out() can still be required to be empty after a run
        // that wrote its report.
        const std::string report = cli.file("report.json");
        std::vector<std::string> args = {"convert"};
        for (const std::string& a : c.args(cli))
            args.push_back(a);
        // --report comes after the case's arguments, so with "--fast" or "--jobs 0" the program
        // has to find it past the point where reading the command line failed.
        for (const std::string& a : {std::string("-o"), cli.out() + "/show.swf", std::string("--report"), report})
            args.push_back(a);
        const ProcessResult run = cli.run(args);
        EXPECT_EQ(run.exitCode, c.exitCode) << run.err;

        const json r = readReport(report);
        EXPECT_FALSE(r["ok"].get<bool>());
        EXPECT_FALSE(r["written"].get<bool>());
        EXPECT_EQ(r["exitStatus"], c.exitCode);
        EXPECT_EQ(r["failure"]["kind"], c.kind) << r["failure"];
        // A batch and a person at the terminal must be told the same, so the words are compared in
        // full with the line on stderr.
        EXPECT_EQ(r["failure"]["words"], failureLine(run.err));
        EXPECT_TRUE(fs::is_empty(cli.out()));
        EXPECT_TRUE(cli.tmpIsEmpty());
    }
}

TEST(CliReport, AFrozenOfficeIsReportedAsATimeout)
{
    CliRun cli;
    const std::string deck = cli.file("deck.fodp"), report = cli.file("report.json");
    // Long enough that the office is still opening it when it is frozen.
    writeGeneratedDeck(deck, 300);
    auto conversion = cli.start({"convert", deck, "-o", cli.out() + "/show.swf", "--timeout", "5", "--size",
                                 "320x240", "--jobs", "1", "--report", report});
    pid_t office = -1;
    ASSERT_TRUE(waitUntil(
        [&] {
            // The search goes by this run's own working folder, so offices of other programs or
            // tests on the machine are not frozen by mistake.
            const std::vector<pid_t> offices = processesNaming(cli.tmp() + "/slidora-office-");
            office = offices.empty() ? -1 : offices.front();
            // Holding the deck open shows that the office has started on it. The test for office >
            // 0 keeps -1 from being looked up as a process.
            return office > 0 && holdsOpen(office, deck);
        },
        60000))
        << conversion->err();
    // SIGSTOP cannot be caught or ignored, and the whole process group is stopped, so no helper
    // process can answer for the office. Only the program's own time limit can end the run now.
    ASSERT_EQ(killpg(office, SIGSTOP), 0);
    ASSERT_TRUE(conversion->wait(60000));
    EXPECT_EQ(conversion->exitCode(), 2);
    const json r = readReport(report);
    EXPECT_EQ(r["failure"]["kind"], "timeout") << r["failure"];
    EXPECT_EQ(r["failure"]["words"], failureLine(conversion->err()));
    EXPECT_EQ(r["exitStatus"], 2);
    // A stopped process does not act on SIGTERM until it is continued, so being gone shows that
    // the program ended the frozen office by stronger means. The group is checked too, for
    // children left behind.
    EXPECT_TRUE(waitUntil([&] { return processGone(office) && groupGone(office); }, 10000));
}

TEST(CliReport, AFullDiskIsReportedAsSuch)
{
    CliRun cli;
    cli.addSlides(5, 320, 240);
    // The small file system covers out() only. It is declared after cli and so destroyed before
    // it, while the folder it is mounted on is still there.
    TmpfsMount disk(cli.out(), 512 * 1024);
    SKIP_UNLESS_MOUNTED(disk);
    ASSERT_TRUE(disk.fill(0)) << disk.error();
    // The report goes to a folder off the full disk, so there is room to write down why the movie
    // failed.
    const std::string report = cli.file("report.json");
    const ProcessResult run =
        cli.run({"convert", "--images", cli.images(), "-o", cli.out() + "/show.swf", "--report", report});
    EXPECT_EQ(run.exitCode, 2) << run.err;
    const json r = readReport(report);
    EXPECT_EQ(r["failure"]["kind"], "disk-full") << r["failure"];
    EXPECT_EQ(r["images"], cli.images());
}

// Paths are the user's bytes: quotes, backslashes and control characters
// escaped, Korean kept as UTF-8, a byte that is no UTF-8 replaced so that
// the report stays JSON.
TEST(CliReport, PathsOfAnyBytesStayValidJson)
{
    CliRun cli;
    // The space after \xff is needed: the e of "end" is a hex digit and would be drawn into the
    // escape. Apart from "/" and the zero byte, Linux accepts any byte in a name.
    const std::string folder = cli.file("슬라이드 \"q\" \\ \t\x01 \xff end");
    CliRun::addSlidesTo(folder, 2);
    const std::string report = cli.file("report.json");
    const ProcessResult run =
        cli.run({"convert", "--images", folder, "-o", cli.out() + "/show.swf", "--report", report});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const json r = readReport(report);
    // The single byte FF comes back as EF BF BD, which is U+FFFD in UTF-8; the rest of the path is
    // unchanged.
    EXPECT_EQ(r["images"], cli.file("슬라이드 \"q\" \\ \t\x01 \xEF\xBF\xBD end"));
    const std::string text = fileText(report);
    EXPECT_NE(text.find("슬라이드"), std::string::npos) << "Korean is kept as UTF-8";
    EXPECT_NE(text.find("\\t\\u0001"), std::string::npos);
    EXPECT_EQ(r["slides"], 2);
    EXPECT_EQ(r["offices"], 0);
}

// A report never takes the place of the deck, the movie or its page, even
// on a command line that cannot be read otherwise.
TEST(CliReport, TheReportReplacesNoOtherFile)
{
    CliRun cli;
    const std::string deck = cli.file("deck.fodp");
    fs::copy_file(testDeckSource("three_slides.fodp"), deck);
    const std::vector<uint8_t> deckBytes = fileBytes(deck);
    const std::string movie = cli.out() + "/show.swf";
    // With "--fast" the command line is already invalid, yet the report must still not land on the
    // deck or the page. The page is not named in any command: show.htm follows from show.swf.
    const std::vector<std::vector<std::string>> commands = {
        {"convert", deck, "-o", movie, "--report", deck},
        {"convert", deck, "-o", movie, "--report", deck, "--fast"},
        {"convert", deck, "-o", movie, "--report", cli.out() + "/show.htm", "--fast"},
        {"convert", deck, "-o", movie, "--report", movie},
    };
    for (const auto& command : commands) {
        const ProcessResult run = cli.run(command);
        EXPECT_EQ(run.exitCode, 1) << run.err;
        EXPECT_EQ(lineCount(run.err), 1) << run.err;
        EXPECT_EQ(fileBytes(deck), deckBytes);
        // Neither movie nor page exists before these runs, so the clash has to be found from the
        // paths alone.
        EXPECT_TRUE(fs::is_empty(cli.out()));
    }
}

// A slide picture in the run's working folder: the offices are exporting.
bool exportingUnder(const std::string& tmp)
{
    // The run adds and removes files during this walk. With an error code, a folder that vanishes
    // ends the loop instead of throwing; the answer is then false and the caller's waitUntil asks
    // again.
    std::error_code ec;
    for (fs::recursive_directory_iterator it(tmp, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        if (name.rfind("Slide", 0) == 0 && it->path().extension() == ".jpg")
            return true;
    }
    return false;
}

// A batch that stops a run (SIGTERM past a deadline, Ctrl-C, a closed
// terminal) still learns what became of the deck.
TEST(CliReport, ARunEndedByASignalIsReportedAsInterrupted)
{
    for (const int signal : {SIGTERM, SIGINT, SIGHUP}) {
        SCOPED_TRACE(strsignal(signal));
        CliRun cli;
        const std::string deck = cli.file("long.fodp"), movie = cli.out() + "/show.swf";
        // The report lies in out() this time, so the search for hidden files at the end covers its
        // staged copy as well as the movie's.
        const std::string report = cli.out() + "/report.json";
        // Long enough that the export is still under way when the signal comes.
        ASSERT_TRUE(writeLongDeck(deck, 400));
        // An older report stands in the way on purpose. It lacks the fields readReport requires,
        // so it cannot pass for the new one if the run fails to replace it.
        std::ofstream(report) << "{\"older\": true}\n";
        // Taken before the start and read after the end, this time includes launching and polling,
        // so it is an upper bound for the seconds in the report.
        const auto started = std::chrono::steady_clock::now();
        auto conversion = cli.start({"convert", deck, "-o", movie, "--jobs", "2", "--report", report});
        // The signal is held back until slide pictures appear, so it meets a run with offices at
        // work and files to clear away.
        ASSERT_TRUE(waitUntil([&] { return exportingUnder(cli.tmp()); }, 120000)) << conversion->err();
        ASSERT_EQ(kill(conversion->pid(), signal), 0);
        ASSERT_TRUE(conversion->wait(60000));
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();

        // The program still ends by the signal, with its line and its report.
        EXPECT_TRUE(WIFSIGNALED(conversion->status()) && WTERMSIG(conversion->status()) == signal)
            << conversion->status();
        const json r = readReport(report);
        EXPECT_FALSE(r["ok"].get<bool>());
        EXPECT_EQ(r["failure"]["kind"], "interrupted") << r["failure"];
        EXPECT_EQ(r["failure"]["signal"], signal == SIGTERM ? "SIGTERM" : signal == SIGINT ? "SIGINT" : "SIGHUP");
        EXPECT_EQ(r["failure"]["words"], failureLine(conversion->err())) << conversion->err();
        EXPECT_NE(r["failure"]["words"].get<std::string>().find(r["failure"]["signal"].get<std::string>()),
                  std::string::npos);
        // The process ends by the signal and has no exit code of its own, so the report uses the
        // shell's convention: SIGHUP gives 129, SIGINT 130 and SIGTERM 143.
        EXPECT_EQ(r["exitStatus"], 128 + signal);
        EXPECT_EQ(r["deck"], deck);
        EXPECT_EQ(r["movie"], movie);
        EXPECT_FALSE(r["written"].get<bool>());
        EXPECT_GT(r["seconds"].get<double>(), 0);
        EXPECT_LE(r["seconds"].get<double>(), seconds);

        // The offices are ended and nothing of the run is left.
        EXPECT_TRUE(waitUntil([&] { return processesNaming(cli.tmp() + "/slidora-office-").empty(); }, 10000));
        EXPECT_TRUE(cli.tmpIsEmpty());
        EXPECT_FALSE(fs::exists(movie));
        EXPECT_EQ(hiddenFiles(cli.out()), std::vector<std::string>{});
    }
}

// Killed at any moment, a run leaves the older report or a whole new one,
// and the next run removes what the killed one had staged.
TEST(CliReport, AKilledRunLeavesNoHalfReport)
{
    CliRun cli;
    cli.addSlides(8, 320, 240);
    const std::string report = cli.out() + "/report.json";
    const std::string older = "{\"older\": true}\n";
    const std::vector<std::string> args = {"convert",   "--images", cli.images(), "-o", cli.out() + "/show.swf",
                                           "--no-html", "--report", report};
    const auto started = std::chrono::steady_clock::now();
    ASSERT_EQ(cli.run(args).exitCode, 0);
    // Microseconds keep the integer division below fine enough. If a full run takes 3 s, k = 10
    // kills after 1 s, k = 30 after 3 s and k = 39 after 3.9 s.
    const auto took =
        std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - started);
    int newer = 0;
    for (int k = 0; k < 40; ++k) {
        // Each round starts from the older text, so what is found afterwards was either untouched
        // or written by this round's run.
        std::ofstream(report, std::ios::trunc) << older;
        auto conversion = cli.start(args);
        // From the start to past the end of an unhindered run.
        std::this_thread::sleep_for(took * k / 30);
        // SIGKILL gives the program no chance to clean up, so a whole report can only come from
        // putting a finished file in place in one step.
        kill(conversion->pid(), SIGKILL);
        conversion->wait(30000);
        const std::string text = fileText(report);
        // The older text must be there to the byte. Anything else, even an empty file, has to pass
        // as a complete report of a successful run.
        if (text == older)
            continue;
        ++newer;
        const json r = readReport(report);
        EXPECT_TRUE(r["ok"].get<bool>()) << text;
    }
    // Without this the test would pass even if every run had been killed too early to write a
    // report.
    EXPECT_GT(newer, 0) << "no run got as far as its report";
    // A run left to finish must also clear away what the killed ones staged, so no hidden file may
    // remain in out().
    ASSERT_EQ(cli.run(args).exitCode, 0);
    EXPECT_EQ(hiddenFiles(cli.out()), std::vector<std::string>{});
}

}  // namespace
