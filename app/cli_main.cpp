// slidora-cli: converts a presentation or a folder of slide images into a
// slide-show movie and its HTML page.
#include "app/cli_options.h"
#include "app/report_slot.h"
#include "app/run_report.h"
#include "app/work_folder.h"
#include "convert/conversion_job.h"
#include "convert/html_page.h"
#include "convert/killed_runs.h"
#include "convert/output_check.h"
#include "convert/page_player.h"
#include "convert/publish.h"
#include "convert/slide_export.h"
#include "convert/slide_images.h"
#include "convert/slide_show.h"
#include "convert/work_files.h"
#include "platform/data_dir.h"
#include "platform/crash_report.h"
#include "platform/exit_cleanup.h"
#include "platform/encrypted_deck.h"
#include "platform/office/impress_server.h"
#include "platform/office/outside_links.h"
#include "platform/shell.h"
#include "words/catalogue.h"
#include "words/fault_words.h"
#include "words/page_words.h"

#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// The locale's language, chosen once at the start: every line of the run is in it.
Language language = Language::english;

// The report as far as the run has got, for a termination signal to write.
ReportSlot g_reportSlot;
// Set once a termination signal has been told: what fails after it, as the
// offices are ended and the files removed, is the signal's doing.
std::atomic<bool> g_interrupted{false};
// A progress bar's line is open on stderr.
std::atomic<bool> g_barOpen{false};

std::string say(Word word, const WordValues& values = {})
{
    return sayIn(language, word, values);
}

int fail(const std::string& message)
{
    if (!g_interrupted)
        std::fprintf(stderr, "slidora-cli: %s\n", message.c_str());
    return 2;
}

// The same, kept for the run's report by its kind.
int fail(RunReport& report, FaultKind kind, const std::string& words)
{
    report.failure = RunFailure{faultKindName(kind), words, {}};
    return fail(words);
}

int fail(RunReport& report, const Fault& fault)
{
    return fail(report, fault.kind, faultWords(fault, language));
}

// The last line of defence: whatever escaped is one failure like the others.
std::string escapedWords(const EscapedException& e)
{
    if (e.outOfMemory)
        return say(Word::cliOutOfMemory);
    return e.what.empty() ? say(Word::cliInternalError) : say(Word::cliInternalErrorBecause, {{"reason", e.what}});
}

// A bar on stderr, redrawn in place; only when stderr is a terminal.
class ProgressBar {
public:
    explicit ProgressBar(bool quiet) : m_shown(!quiet && isatty(2)) {}
    ~ProgressBar() { finish(); }

    void show(int percent, Word what)
    {
        // Once a signal's line has ended the bar's, the bar stays gone.
        if (!m_shown || g_interrupted)
            return;
        const int width = 30, filled = percent * width / 100;
        std::fprintf(stderr, "\r[%.*s%.*s] %3d%% %s", filled, "##############################", width - filled,
                     "                              ", percent, catalogueText(what, language));
        std::fflush(stderr);
        m_open = true;
        g_barOpen = true;
    }
    void finish()
    {
        if (m_open && !g_interrupted)
            std::fprintf(stderr, "\n");
        m_open = false;
        g_barOpen = false;
    }

private:
    bool m_shown;
    bool m_open = false;
};

// A failure the command line finds itself, with its words.
struct CliFailure {
    FaultKind kind;
    std::string words;
};

// Output folder problems are found before any slow work starts.
std::optional<CliFailure> checkOutputFolder(const std::string& output)
{
    const fs::path folder = fs::path(output).parent_path();
    std::error_code ec;
    if (!fs::is_directory(folder, ec))
        return CliFailure{FaultKind::folderMissing, say(Word::cliOutputFolderMissing, {{"path", folder.string()}})};
    if (access(folder.c_str(), W_OK) != 0)
        return CliFailure{FaultKind::folderNotWritable,
                          say(Word::cliOutputFolderNotWritable, {{"path", folder.string()}})};
    return std::nullopt;
}

// The movie and its page replace no input and nothing that is not a file.
std::optional<Fault> checkOutputFiles(const CliOptions& o, const std::string& output)
{
    std::vector<std::string> inputs;
    if (!o.deckPath.empty())
        inputs.push_back(o.deckPath);
    else
        for (const std::string& name : listSlideImages(o.imagesDir))
            inputs.push_back((fs::path(o.imagesDir) / name).string());
    return outputsProblem(output, o.writeHtml, inputs);
}

// --no-links takes the links out of a copy of the deck; a deck it cannot
// take them out of is refused before the office sees it. What is missing,
// empty or encrypted the conversion reports as it always does.
std::optional<Fault> checkLinksRemovable(const std::string& deck)
{
    std::error_code ec;
    if (!fs::is_regular_file(deck, ec) || fs::file_size(deck, ec) == 0 || ec)
        return std::nullopt;
    const DeckKind kind = classifyDeck(deck);
    if (isEncryptedDeck(kind) || deckLinksCanBeRemoved(deck))
        return std::nullopt;
    if (kind == DeckKind::compoundFile)
        return makeFault(FaultKind::oldDeckLinks, deck);
    return makeFault(FaultKind::linksNotRemovable, deck);
}

struct Built {
    bool ok = false;
    Fault fault;
    int slides = 0;
    std::vector<RunWarning> notes;                        // the changes made to fit, said once the movie is there
    std::optional<UnreadableSound> unreadableSound = {};  // said once the movie is there, even when quiet
    int offices = 0;                                      // office processes that rendered slides
    int addressesLeftOut = 0;                             // links to web addresses the movie does not open
};

// The build reads the sound through the working folder's link to the
// installed sounds; the user is shown the installed file.
std::string soundWarning(WaveProblem problem, int32_t code)
{
    return say(Word::cliSoundWarning,
               {{"path", effectSoundPath(dataDirectory(), code)}, {"reason", waveProblemWords(problem, language)}});
}

// Runs the build; the callback is handed on to the movie writer.
using Build = std::function<Built(const BeforeMovieCommit&)>;

// One transaction (see convert/publish.h): the page and the player are
// staged before the build, the page written once the movie is complete, and
// everything put in place after it.
int publish(const CliOptions& o, const std::string& output, const Build& build, RunReport& report)
{
    PublishRequest request = installedPublishRequest(output, o.player);
    request.writePage = o.writeHtml;
    // The page speaks the product's language (its lang attributes say so),
    // whatever the terminal's.
    request.pageWords = pageWordsIn(Language::korean);
    MoviePublication publication(std::move(request));
    if (Result<> prepared = publication.prepare(); !prepared)
        return fail(report, prepared.fault());

    int32_t width = 0, height = 0;
    const BeforeMovieCommit writePage = publication.beforeCommit();
    const Built built = build([&](const AppSettings& settings, const std::string& stagedMovie) {
        width = settings.m_nMovieWidth;
        height = settings.m_nMovieHeight;
        return writePage(settings, stagedMovie);
    });
    report.slides = built.slides;
    report.width = width;
    report.height = height;
    report.offices = built.offices;
    if (!built.ok)
        return fail(report, built.fault);
    if (!o.quiet)
        for (const RunWarning& note : built.notes)
            std::fprintf(stderr, "slidora-cli: %s\n", note.words.c_str());

    if (Result<> committed = publication.commit(); !committed)
        return fail(report, committed.fault());
    report.written = true;
    report.warnings = built.notes;
    if (built.unreadableSound) {
        const std::string words = soundWarning(built.unreadableSound->problem, o.settings.m_nEffectSound);
        std::fprintf(stderr, "slidora-cli: %s\n", words.c_str());
        report.warnings.push_back({"sound-unreadable", words});
    }
    const std::string linksLine = say(Word::cliLinksLine, {{"count", std::to_string(officeLinksLeftOut())}});
    if (o.noLinks && !o.deckPath.empty() && officeLinksLeftOut() > 0)
        report.warnings.push_back({"links-left-out", linksLine});
    if (built.addressesLeftOut > 0)
        report.warnings.push_back(
            {"web-links-left-out", say(o.noLinks ? Word::cliWebLinksLine : Word::cliUnsafeWebLinksLine,
                                       {{"count", std::to_string(built.addressesLeftOut)}})});
    std::error_code ec;
    report.movieBytes = fs::file_size(output, ec);
    if (publication.writesPage()) {
        report.page = publication.pagePath();
        report.pageBytes = fs::file_size(report.page, ec);
    }
    if (o.writeHtml && o.player == PagePlayer::ruffle)
        report.player = (fs::path(output).parent_path() / kRufflePageFolder).string();
    if (publication.writesPage() && o.openPage)
        ShellOpen(publication.pagePath());
    if (!o.quiet) {
        std::printf("%s\n", say(Word::cliMovieLine, {{"path", output},
                                                     {"slides", std::to_string(built.slides)},
                                                     {"width", std::to_string(width)},
                                                     {"height", std::to_string(height)}})
                                .c_str());
        if (publication.writesPage())
            std::printf("%s\n", say(Word::cliPageLine, {{"path", publication.pagePath()}}).c_str());
        if (o.writeHtml && o.player == PagePlayer::ruffle)
            std::printf("%s\n", say(Word::cliPlayerLine,
                                    {{"path", (fs::path(output).parent_path() / kRufflePageFolder).string()}})
                                    .c_str());
        if (o.noLinks && !o.deckPath.empty())
            std::printf("%s\n", linksLine.c_str());
        if (o.noLinks && !o.deckPath.empty())
            std::printf("%s\n",
                        say(Word::cliWebLinksLine, {{"count", std::to_string(built.addressesLeftOut)}}).c_str());
        else if (built.addressesLeftOut > 0)
            std::printf(
                "%s\n",
                say(Word::cliUnsafeWebLinksLine, {{"count", std::to_string(built.addressesLeftOut)}}).c_str());
    }
    return 0;
}

int convertImages(const CliOptions& o, const std::string& output, WorkFolder& work, RunReport& report)
{
    std::error_code ec;
    if (!fs::is_directory(o.imagesDir, ec)) {
        const bool file = fs::exists(o.imagesDir, ec);
        return fail(report, file ? FaultKind::notAFolder : FaultKind::folderMissing,
                    say(file ? Word::cliImagesIsFile : Word::cliImagesMissing, {{"path", o.imagesDir}}));
    }

    // The bytes go from each file into the movie: no working copies.
    SlideImagesResult images = readSlideImages(o.imagesDir);
    if (!images.ok)
        return fail(report, images.fault);

    AppSettings settings = o.settings;
    settings.m_strWorkDir = work.path();
    settings.m_nMovieWidth = images.width;
    settings.m_nMovieHeight = images.height;

    return publish(
        o, output,
        [&](const BeforeMovieCommit& beforeCommit) {
            ProgressBar bar(o.quiet);
            const int step = 100 / images.count;
            const BuildOutcome built = BuildSlideShow({
                .settings = settings,
                .slideCount = images.count,
                .outputPath = output,
                .progress = [&](const BuildCount& c) { bar.show(c.picturesDone * step, Word::cliBuilding); },
                .beforeCommit = beforeCommit,
                .jpegs = std::move(images.jpegs),
                .workingCopy = false,
            });
            if (built.ok)
                bar.show(100, Word::cliDone);
            return Built{built.ok, built.fault, images.count, {}, built.unreadableSound};
        },
        report);
}

// What --size gave without --stretch.
std::optional<std::string> fittedSizeLine(ImageSize box, int32_t width, int32_t height)
{
    const WordValues size = {{"width", std::to_string(width)}, {"height", std::to_string(height)}};
    if (box.height == 0)
        return say(Word::noteHeightFollows, size);
    if (box.width == width && box.height == height)
        return std::nullopt;
    WordValues fitted = size;
    fitted.push_back({"box", std::to_string(box.width) + " x " + std::to_string(box.height)});
    return say(Word::noteFitted, fitted);
}

int convertDeck(const CliOptions& o, const OfficeOptions& office, const std::string& output, WorkFolder& work,
                RunReport& report)
{
    AppSettings settings = o.settings;
    settings.m_strWorkDir = work.path();
    settings.m_strPptPath = fs::absolute(o.deckPath).lexically_normal().string();
    settings.m_bWritesPage = o.writeHtml;

    return publish(
        o, output,
        [&](const BeforeMovieCommit& beforeCommit) {
            ProgressBar bar(o.quiet);
            const JobProgress progress = [&](int percent) {
                bar.show(percent, percent < kExportPercent ? Word::cliExporting : Word::cliBuilding);
            };
            ConversionOutcome job;
            std::optional<std::string> fitted;
            if (o.stretch) {
                settings.m_nMovieWidth = o.sizeWidth;
                settings.m_nMovieHeight = o.sizeHeight;
                job = runConversionJob(settings, office, output, progress, beforeCommit, nullptr, false);
            } else if (o.sizeWidth > 0) {
                // The slides keep their shape inside the size asked for.
                const ImageSize box{o.sizeWidth, o.sizeHeight};
                job = runConversionJobAtSlideSize(settings, office, output, progress, beforeCommit, nullptr, false,
                                                  box);
                if (job.ok)
                    fitted = fittedSizeLine(box, settings.m_nMovieWidth, settings.m_nMovieHeight);
            } else {
                // The slide size in points, as opening the presentation in the desktop
                // program sets it; read in the same application session as the export.
                job = runConversionJobAtSlideSize(settings, office, output, progress, beforeCommit, nullptr, false);
            }
            if (job.ok)
                bar.show(100, Word::cliDone);
            // The size asked for was fitted, so any scaling note before it is not told.
            std::vector<RunWarning> notes;
            if (fitted)
                notes.push_back({"size-fitted", *fitted});
            for (const Note& note : job.notes)
                if (!(fitted && note.kind == NoteKind::scaledDown))
                    notes.push_back({note.kind == NoteKind::scaledDown ? "slides-scaled-down" : "fewer-offices",
                                     noteWords(note, language)});
            // A .pptx's hyperlinks go with their relationships from the copy the
            // office opens: those the office cannot count, the copy did.
            const int addresses = job.addressesLeftOut + (o.noLinks ? officeAddressesLeftOut() : 0);
            return Built{job.ok, job.fault, job.slideCount, notes, job.unreadableSound, job.offices, addresses};
        },
        report);
}

// The report goes beside no input and over none of the run's own files.
std::optional<std::string> reportProblem(const CliOptions& o, const std::string& report, const std::string& output)
{
    std::vector<std::string> taken = {output, MakeHtmlPath(output)};
    if (!o.deckPath.empty())
        taken.push_back(fs::absolute(o.deckPath).lexically_normal().string());
    else
        for (const std::string& name : listSlideImages(o.imagesDir))
            taken.push_back(fs::absolute(fs::path(o.imagesDir) / name).lexically_normal().string());
    std::error_code ec;
    for (const std::string& path : taken)
        if (report == path || fs::equivalent(report, path, ec))
            return say(Word::cliReportTaken, {{"path", path}});
    const fs::path folder = fs::path(report).parent_path();
    if (!fs::is_directory(folder, ec))
        return say(Word::cliReportFolderMissing, {{"path", folder.string()}});
    if (std::optional<Fault> problem = outputFileProblem(report))
        return faultWords(*problem, language);
    return std::nullopt;
}

int run(const std::vector<std::string>& args, RunReport& report, std::optional<std::string>& reportPath)
{
    const CliParse parsed = parseCliOptions(args);
    if (!parsed.options) {
        const CliError& error = *parsed.error;
        const std::string words = say(error.word, {{"arg", error.value}, {"limit", error.value}});
        std::fprintf(stderr, "slidora-cli: %s\n", words.c_str());
        report.failure = RunFailure{faultKindName(FaultKind::usage), words, {}};
        return 1;
    }
    const CliOptions& o = *parsed.options;
    if (o.help) {
        std::fputs(catalogueText(Word::cliUsage, language), stdout);
        return 0;
    }
    if (o.version) {
        std::printf("slidora-cli %s\n", SLIDORA_VERSION);
        return 0;
    }
    const std::string output = fs::absolute(o.outputPath).lexically_normal().string();
    report.movie = output;
    if (!o.deckPath.empty())
        report.deck = fs::absolute(o.deckPath).lexically_normal().string();
    else
        report.images = fs::absolute(o.imagesDir).lexically_normal().string();
    if (!o.reportPath.empty()) {
        reportPath = fs::absolute(o.reportPath).lexically_normal().string();
        if (auto problem = reportProblem(o, *reportPath, output)) {
            // Nowhere to write it: the line on stderr is all there is.
            reportPath.reset();
            g_reportSlot.keep(std::nullopt, report);
            std::fprintf(stderr, "slidora-cli: %s\n", problem->c_str());
            return 1;
        }
    }
    g_reportSlot.keep(reportPath, report);
    if (auto problem = checkOutputFolder(output))
        return fail(report, problem->kind, problem->words);
    if (auto problem = checkOutputFiles(o, output))
        return fail(report, *problem);
    if (o.noLinks && !o.deckPath.empty())
        if (auto problem = checkLinksRemovable(o.deckPath))
            return fail(report, *problem);
    removeLeftoversOfKilledRuns();
    // The offices of this run, as the command line asks.
    OfficeOptions office;
    if (o.timeoutSeconds > 0)
        office.timeLimits.setAllTimeouts(o.timeoutSeconds * 1000);
    office.blockLinks = o.noLinks;
    office.offices = o.jobs > 0 ? o.jobs : defaultExportOffices();
    WorkFolder work;
    if (!work.ok())
        return fail(report, work.error());
    return o.deckPath.empty() ? convertImages(o, output, work, report)
                              : convertDeck(o, office, output, work, report);
}

// The report of a run that got as far as reading --report; a report that
// cannot be written fails a run that would have succeeded. A run a signal
// has already reported waits here for the signal's end.
int finishReport(RunReport& report, int status, std::chrono::steady_clock::time_point started)
{
    const bool ours = g_reportSlot.writeOnce([&](const std::string& path, const RunReport&) {
        report.exitStatus = status;
        report.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
        if (Result<> written = writeRunReport(path, report); !written) {
            std::fprintf(
                stderr, "slidora-cli: %s\n",
                say(Word::cliReportNotWritten, {{"reason", faultWords(written.fault(), language)}}).c_str());
            status = status == 0 ? 2 : status;
        }
    });
    while (!ours)
        pause();
    return status;
}

// On SIGINT, SIGTERM or SIGHUP, before the offices are ended and the files
// removed: the line and the report of a run that did not end by itself.
void reportInterruption(int signal, std::chrono::steady_clock::time_point started)
{
    g_interrupted = true;
    Fault fault = makeFault(FaultKind::interrupted);
    fault.count = signal;
    const std::string words = faultWords(fault, language);
    std::fprintf(stderr, "%sslidora-cli: %s\n", g_barOpen ? "\n" : "", words.c_str());
    g_reportSlot.writeOnce([&](const std::string& path, const RunReport& kept) {
        RunReport report = kept;
        report.written = false;
        report.failure = RunFailure{faultKindName(FaultKind::interrupted), words, signalName(signal)};
        // As a shell gives the status of a program a signal ended.
        report.exitStatus = 128 + signal;
        report.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
        if (Result<> written = writeRunReport(path, report); !written)
            std::fprintf(
                stderr, "slidora-cli: %s\n",
                say(Word::cliReportNotWritten, {{"reason", faultWords(written.fault(), language)}}).c_str());
    });
}

}  // namespace

int main(int argc, char** argv)
{
    const auto started = std::chrono::steady_clock::now();
    // From here on a SIGINT, SIGTERM or SIGHUP removes the working folders and the
    // staged files and ends the office before the program ends.
    language = localeLanguage();
    installTerminationCleanup();
    setTerminationReport([started](int signal) { reportInterruption(signal, started); });
    installCrashReport("slidora-cli");
    installEscapedExceptionReport([](const EscapedException& e) { return "slidora-cli: " + escapedWords(e); }, 2);
    const std::vector<std::string> args(argv + 1, argv + argc);
    RunReport report;
    // A command line that cannot be read may still name its report.
    std::optional<std::string> reportPath = reportPathIn(args);
    g_reportSlot.keep(reportPath, report);
    int status = 0;
    try {
        status = run(args, report, reportPath);
    } catch (...) {
        // Unwound to here, the working folder and the offices are gone already.
        const EscapedException e = describeException(std::current_exception());
        status = fail(report, e.outOfMemory ? FaultKind::outOfMemory : FaultKind::internal, escapedWords(e));
    }
    try {
        return finishReport(report, status, started);
    } catch (...) {
        return fail(escapedWords(describeException(std::current_exception())));
    }
}
