// slidora-cli: converts a presentation or a folder of slide images into a
// slide-show movie and its HTML page.
#include "app/cli_options.h"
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

#include <unistd.h>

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

std::string say(Word word, const WordValues& values = {})
{
    return Say(language, word, values);
}

int fail(const std::string& message)
{
    std::fprintf(stderr, "slidora-cli: %s\n", message.c_str());
    return 2;
}

int fail(const Fault& fault)
{
    return fail(FaultWords(fault, language));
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
        if (!m_shown)
            return;
        const int width = 30, filled = percent * width / 100;
        std::fprintf(stderr, "\r[%.*s%.*s] %3d%% %s", filled, "##############################",
                     width - filled, "                              ", percent, Text(what, language));
        std::fflush(stderr);
        m_open = true;
    }
    void finish()
    {
        if (m_open)
            std::fprintf(stderr, "\n");
        m_open = false;
    }

private:
    bool m_shown;
    bool m_open = false;
};

// Output folder problems are found before any slow work starts.
std::optional<std::string> checkOutputFolder(const std::string& output)
{
    const fs::path folder = fs::path(output).parent_path();
    std::error_code ec;
    if (!fs::is_directory(folder, ec))
        return say(Word::cliOutputFolderMissing, {{"path", folder.string()}});
    if (access(folder.c_str(), W_OK) != 0)
        return say(Word::cliOutputFolderNotWritable, {{"path", folder.string()}});
    return std::nullopt;
}

// The movie and its page replace no input and nothing that is not a file.
std::optional<Fault> checkOutputFiles(const CliOptions& o, const std::string& output)
{
    std::vector<std::string> inputs;
    if (!o.deckPath.empty())
        inputs.push_back(o.deckPath);
    else
        for (const std::string& name : ListSlideImages(o.imagesDir))
            inputs.push_back((fs::path(o.imagesDir) / name).string());
    return OutputsProblem(output, o.writeHtml, inputs);
}

// --no-links takes the links out of a copy of the deck; a deck it cannot
// take them out of is refused before the office sees it. What is missing,
// empty or encrypted the conversion reports as it always does.
std::optional<Fault> checkLinksRemovable(const std::string& deck)
{
    std::error_code ec;
    if (!fs::is_regular_file(deck, ec) || fs::file_size(deck, ec) == 0 || ec)
        return std::nullopt;
    const DeckKind kind = ClassifyDeck(deck);
    if (IsEncryptedDeck(kind) || DeckLinksCanBeRemoved(deck))
        return std::nullopt;
    if (kind == DeckKind::CompoundFile)
        return MakeFault(FaultKind::oldDeckLinks, deck);
    return MakeFault(FaultKind::linksNotRemovable, deck);
}

struct Built {
    bool ok = false;
    Fault fault;
    int slides = 0;
    std::vector<std::string> notes;  // the changes made to fit, said once the movie is there
    std::optional<UnreadableSound> unreadableSound = {};  // said once the movie is there, even when quiet
};

// The build reads the sound through the working folder's link to the
// installed sounds; the user is shown the installed file.
void warnOfSound(WaveProblem problem, int32_t code)
{
    std::fprintf(stderr, "slidora-cli: %s\n",
                 say(Word::cliSoundWarning, {{"path", EffectSoundPath(DataDirectory(), code)},
                                             {"reason", WaveProblemWords(problem, language)}})
                     .c_str());
}

// Runs the build; the callback is handed on to the movie writer.
using Build = std::function<Built(const BeforeMovieCommit&)>;

// One transaction (see convert/publish.h): the page and the player are
// staged before the build, the page written once the movie is complete, and
// everything put in place after it.
int publish(const CliOptions& o, const std::string& output, const Build& build)
{
    PublishRequest request = InstalledPublishRequest(output, o.player);
    request.writePage = o.writeHtml;
    MoviePublication publication(std::move(request));
    if (Result<> prepared = publication.prepare(); !prepared)
        return fail(prepared.fault());

    int32_t width = 0, height = 0;
    const BeforeMovieCommit writePage = publication.beforeCommit();
    const Built built = build([&](const AppSettings& settings, const std::string& stagedMovie) {
        width = settings.m_nMovieWidth;
        height = settings.m_nMovieHeight;
        return writePage(settings, stagedMovie);
    });
    if (!built.ok)
        return fail(built.fault);
    if (!o.quiet)
        for (const std::string& note : built.notes)
            std::fprintf(stderr, "slidora-cli: %s\n", note.c_str());

    if (Result<> committed = publication.commit(); !committed)
        return fail(committed.fault());
    if (built.unreadableSound)
        warnOfSound(built.unreadableSound->problem, o.settings.m_nEffectSound);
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
            std::printf("%s\n",
                        say(Word::cliPlayerLine, {{"path", (fs::path(output).parent_path() / kRufflePageFolder).string()}})
                            .c_str());
        if (o.noLinks && !o.deckPath.empty())
            std::printf("%s\n", say(Word::cliLinksLine, {{"count", std::to_string(OfficeLinksLeftOut())}}).c_str());
    }
    return 0;
}

int convertImages(const CliOptions& o, const std::string& output, WorkFolder& work)
{
    std::error_code ec;
    if (!fs::is_directory(o.imagesDir, ec))
        return fail(say(fs::exists(o.imagesDir, ec) ? Word::cliImagesIsFile : Word::cliImagesMissing,
                        {{"path", o.imagesDir}}));

    // The bytes go from each file into the movie: no working copies.
    SlideImagesResult images = ReadSlideImages(o.imagesDir);
    if (!images.ok)
        return fail(images.fault);

    AppSettings settings = o.settings;
    settings.m_strWorkDir = work.path();
    settings.m_nMovieWidth = images.width;
    settings.m_nMovieHeight = images.height;

    return publish(o, output, [&](const BeforeMovieCommit& beforeCommit) {
        ProgressBar bar(o.quiet);
        const int step = 100 / images.count;
        const BuildOutcome built = BuildSlideShow({
            .settings = settings,
            .slideCount = images.count,
            .outputPath = output,
            .progress = [&](int k, int) { bar.show((k - 1) * step, Word::cliBuilding); },
            .beforeCommit = beforeCommit,
            .jpegs = std::move(images.jpegs),
            .workingCopy = false,
        });
        if (built.ok)
            bar.show(100, Word::cliDone);
        return Built{built.ok, built.fault, images.count, {}, built.unreadableSound};
    });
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

int convertDeck(const CliOptions& o, const OfficeOptions& office, const std::string& output, WorkFolder& work)
{
    AppSettings settings = o.settings;
    settings.m_strWorkDir = work.path();
    settings.m_strPptPath = fs::absolute(o.deckPath).lexically_normal().string();

    return publish(o, output, [&](const BeforeMovieCommit& beforeCommit) {
        ProgressBar bar(o.quiet);
        const JobProgress progress = [&](int percent) {
            bar.show(percent, percent < kExportPercent ? Word::cliExporting : Word::cliBuilding);
        };
        ConversionOutcome job;
        std::optional<std::string> fitted;
        if (o.stretch) {
            settings.m_nMovieWidth = o.sizeWidth;
            settings.m_nMovieHeight = o.sizeHeight;
            job = RunConversionJob(settings, office, output, progress, beforeCommit, nullptr, false);
        } else if (o.sizeWidth > 0) {
            // The slides keep their shape inside the size asked for.
            const ImageSize box{o.sizeWidth, o.sizeHeight};
            job = RunConversionJobAtSlideSize(settings, office, output, progress, beforeCommit, nullptr, false,
                                              box);
            if (job.ok)
                fitted = fittedSizeLine(box, settings.m_nMovieWidth, settings.m_nMovieHeight);
        } else {
            // The slide size in points, as opening the presentation in the desktop
            // program sets it; read in the same application session as the export.
            job = RunConversionJobAtSlideSize(settings, office, output, progress, beforeCommit, nullptr, false);
        }
        if (job.ok)
            bar.show(100, Word::cliDone);
        // The size asked for was fitted, so any scaling note before it is not told.
        std::vector<std::string> notes;
        if (fitted)
            notes.push_back(*fitted);
        for (const Note& note : job.notes)
            if (!(fitted && note.kind == NoteKind::scaledDown))
                notes.push_back(NoteWords(note, language));
        return Built{job.ok, job.fault, job.slideCount, notes, job.unreadableSound};
    });
}

int run(int argc, char** argv)
{
    const CliParse parsed = ParseCliOptions(std::vector<std::string>(argv + 1, argv + argc));
    if (!parsed.options) {
        const CliError& error = *parsed.error;
        std::fprintf(stderr, "slidora-cli: %s\n",
                     say(error.word, {{"arg", error.value}, {"limit", error.value}}).c_str());
        return 1;
    }
    const CliOptions& o = *parsed.options;
    if (o.help) {
        std::fputs(Text(Word::cliUsage, language), stdout);
        return 0;
    }
    if (o.version) {
        std::printf("slidora-cli %s\n", SLIDORA_VERSION);
        return 0;
    }
    const std::string output = fs::absolute(o.outputPath).lexically_normal().string();
    if (auto problem = checkOutputFolder(output))
        return fail(*problem);
    if (auto problem = checkOutputFiles(o, output))
        return fail(*problem);
    if (o.noLinks && !o.deckPath.empty())
        if (auto problem = checkLinksRemovable(o.deckPath))
            return fail(*problem);
    RemoveLeftoversOfKilledRuns();
    // The offices of this run, as the command line asks.
    OfficeOptions office;
    if (o.timeoutSeconds > 0)
        office.timeLimits.setAllTimeouts(o.timeoutSeconds * 1000);
    office.blockLinks = o.noLinks;
    office.offices = o.jobs > 0 ? o.jobs : DefaultExportOffices();
    WorkFolder work;
    if (!work.ok())
        return fail(work.error());
    return o.deckPath.empty() ? convertImages(o, output, work) : convertDeck(o, office, output, work);
}

}  // namespace

int main(int argc, char** argv)
{
    // From here on a SIGINT, SIGTERM or SIGHUP removes the working folders and the
    // staged files and ends the office before the program ends.
    language = LocaleLanguage();
    InstallTerminationCleanup();
    InstallCrashReport("slidora-cli");
    InstallEscapedExceptionReport([](const EscapedException& e) { return "slidora-cli: " + escapedWords(e); }, 2);
    try {
        return run(argc, argv);
    } catch (...) {
        // Unwound to here, the working folder and the offices are gone already.
        return fail(escapedWords(DescribeException(std::current_exception())));
    }
}
