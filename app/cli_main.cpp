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
#include "platform/automation/powerpoint.h"
#include "platform/automation/registry.h"
#include "platform/crash_report.h"
#include "platform/exit_cleanup.h"
#include "platform/encrypted_deck.h"
#include "platform/office/impress_server.h"
#include "platform/office/outside_links.h"
#include "platform/shell.h"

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

int fail(const std::string& message)
{
    std::fprintf(stderr, "slidora-cli: %s\n", message.c_str());
    return 2;
}

// The last line of defence: whatever escaped is one failure like the others.
std::string escapedWords(const EscapedException& e)
{
    if (e.outOfMemory)
        return "메모리가 부족해 변환을 중단했습니다.";
    return "내부 오류로 변환을 중단했습니다" + (e.what.empty() ? std::string(".") : " (" + e.what + ").");
}

// A bar on stderr, redrawn in place; only when stderr is a terminal.
class ProgressBar {
public:
    explicit ProgressBar(bool quiet) : m_shown(!quiet && isatty(2)) {}
    ~ProgressBar() { finish(); }

    void show(int percent, const char* what)
    {
        if (!m_shown)
            return;
        const int width = 30, filled = percent * width / 100;
        std::fprintf(stderr, "\r[%.*s%.*s] %3d%% %s", filled, "##############################",
                     width - filled, "                              ", percent, what);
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
        return "the output folder does not exist: " + folder.string();
    if (access(folder.c_str(), W_OK) != 0)
        return "the output folder is not writable: " + folder.string();
    return std::nullopt;
}

// The movie and its page replace no input and nothing that is not a file.
std::optional<std::string> checkOutputFiles(const CliOptions& o, const std::string& output)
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
std::optional<std::string> checkLinksRemovable(const std::string& deck)
{
    std::error_code ec;
    if (!fs::is_regular_file(deck, ec) || fs::file_size(deck, ec) == 0 || ec)
        return std::nullopt;
    const DeckKind kind = ClassifyDeck(deck);
    if (IsEncryptedDeck(kind) || DeckLinksCanBeRemoved(deck))
        return std::nullopt;
    if (kind == DeckKind::CompoundFile)
        return deck + " is a PowerPoint 97-2003 deck, whose links --no-links cannot take out: save it as .pptx or "
                      ".odp first, or convert it without --no-links if you trust its links";
    return deck + " is not an ODF or OOXML deck, whose links --no-links can take out";
}

struct Built {
    bool ok = false;
    std::string message;
    int slides = 0;
    std::string notice;  // a change made to fit, said once the movie is there
    std::optional<UnreadableSound> unreadableSound = {};  // said once the movie is there, even when quiet
    int addressesLeftOut = 0;  // links to web addresses the movie does not open
};

// The build reads the sound through the working folder's link to the
// installed sounds; the user is shown the installed file.
void warnOfSound(WaveProblem problem, int32_t code)
{
    std::fprintf(stderr, "slidora-cli: the transition sound %s could not be read: %s; the movie has no sound\n",
                 EffectSoundPath(DataDirectory(), code).c_str(), waveProblemText(problem));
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
    if (FileOutcome prepared = publication.prepare(); !prepared)
        return fail(prepared.message);

    int32_t width = 0, height = 0;
    const BeforeMovieCommit writePage = publication.beforeCommit();
    const Built built = build([&](const AppSettings& settings, const std::string& stagedMovie) {
        width = settings.m_nMovieWidth;
        height = settings.m_nMovieHeight;
        return writePage(settings, stagedMovie);
    });
    if (!built.ok)
        return fail(built.message);
    if (!o.quiet) {
        std::istringstream notices(built.notice);
        for (std::string line; std::getline(notices, line);)
            std::fprintf(stderr, "slidora-cli: %s\n", line.c_str());
    }

    if (FileOutcome committed = publication.commit(); !committed)
        return fail(committed.message);
    if (built.unreadableSound)
        warnOfSound(built.unreadableSound->problem, o.settings.m_nEffectSound);
    if (publication.writesPage() && o.openPage)
        ShellOpen(publication.pagePath());
    if (!o.quiet) {
        std::printf("movie: %s (%d slides, %d x %d)\n", output.c_str(), built.slides, width, height);
        if (publication.writesPage())
            std::printf("page:  %s\n", publication.pagePath().c_str());
        if (o.writeHtml && o.player == PagePlayer::ruffle)
            std::printf("player: %s/ (publish the folder on a web server)\n",
                        (fs::path(output).parent_path() / kRufflePageFolder).c_str());
        if (o.noLinks && !o.deckPath.empty())
            std::printf("links: %d left out (--no-links)\n", OfficeLinksLeftOut());
        if (o.noLinks && !o.deckPath.empty())
            std::printf("web links: %d left out (--no-links)\n", built.addressesLeftOut);
        else if (built.addressesLeftOut > 0)
            std::printf("web links: %d left out (only http, https and mailto open)\n", built.addressesLeftOut);
    }
    return 0;
}

int convertImages(const CliOptions& o, const std::string& output, WorkFolder& work)
{
    std::error_code ec;
    if (!fs::is_directory(o.imagesDir, ec))
        return fail((fs::exists(o.imagesDir, ec) ? "--images takes a folder, not a file: "
                                                  : "the image folder does not exist: ") +
                    o.imagesDir);

    // The bytes go from each file into the movie: no working copies.
    SlideImagesResult images = ReadSlideImages(o.imagesDir);
    if (!images.ok)
        return fail(images.message);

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
            .progress = [&](int k, int) { bar.show((k - 1) * step, "building the movie"); },
            .beforeCommit = beforeCommit,
            .jpegs = std::move(images.jpegs),
            .workingCopy = false,
        });
        if (built.ok)
            bar.show(100, "done");
        return Built{built.ok, built.message, images.count, "", built.unreadableSound};
    });
}

// What --size gave without --stretch.
std::string fittedSizeLine(ImageSize box, int32_t width, int32_t height)
{
    const std::string size = std::to_string(width) + " x " + std::to_string(height);
    if (box.height == 0)
        return "movie size " + size + ": the height follows the slides' shape";
    const std::string asked = std::to_string(box.width) + " x " + std::to_string(box.height);
    if (box.width == width && box.height == height)
        return "";
    return "movie size " + size + ": the slides keep their shape inside " + asked + " (--stretch fills it)";
}

int convertDeck(const CliOptions& o, const std::string& output, WorkFolder& work)
{
    AppSettings settings = o.settings;
    settings.m_strWorkDir = work.path();
    settings.m_strPptPath = fs::absolute(o.deckPath).lexically_normal().string();

    return publish(o, output, [&](const BeforeMovieCommit& beforeCommit) {
        ProgressBar bar(o.quiet);
        const JobProgress progress = [&](int percent) {
            bar.show(percent, percent < kExportPercent ? "exporting the slides" : "building the movie");
        };
        const int offices = o.jobs > 0 ? o.jobs : DefaultExportOffices();
        ConversionOutcome job;
        if (o.stretch) {
            settings.m_nMovieWidth = o.sizeWidth;
            settings.m_nMovieHeight = o.sizeHeight;
            job = RunConversionJob(settings, output, progress, beforeCommit, nullptr, offices, false);
        } else if (o.sizeWidth > 0) {
            // The slides keep their shape inside the size asked for.
            const ImageSize box{o.sizeWidth, o.sizeHeight};
            job = RunConversionJobAtSlideSize(settings, output, progress, beforeCommit, nullptr, offices, false,
                                              box);
            if (job.ok)
                job.notice = fittedSizeLine(box, settings.m_nMovieWidth, settings.m_nMovieHeight);
        } else {
            // The slide size in points, as opening the presentation in the desktop
            // program sets it; read in the same application session as the export.
            job = RunConversionJobAtSlideSize(settings, output, progress, beforeCommit, nullptr, offices, false);
        }
        if (job.ok)
            bar.show(100, "done");
        return Built{job.ok, job.message, job.slideCount, job.notice, job.unreadableSound, job.addressesLeftOut};
    });
}

int run(int argc, char** argv)
{
    const CliParse parsed = ParseCliOptions(std::vector<std::string>(argv + 1, argv + argc));
    if (!parsed.options) {
        std::fprintf(stderr, "slidora-cli: %s\n", parsed.error.c_str());
        return 1;
    }
    const CliOptions& o = *parsed.options;
    SetOfficeLinksBlocked(o.noLinks);
    if (o.help) {
        std::fputs(kCliUsage, stdout);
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
    if (o.timeoutSeconds > 0) {
        ImpressServerOptions office;
        office.setAllTimeouts(o.timeoutSeconds * 1000);
        registerAutoServer(kPresentationProgId, [office] { return createImpressApplication(office); });
    }
    WorkFolder work;
    if (!work.ok())
        return fail(work.error());
    return o.deckPath.empty() ? convertImages(o, output, work) : convertDeck(o, output, work);
}

}  // namespace

int main(int argc, char** argv)
{
    // From here on a SIGINT, SIGTERM or SIGHUP removes the working folders and the
    // staged files and ends the office before the program ends.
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
