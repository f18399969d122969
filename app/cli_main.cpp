// slidora-cli: converts slide images (or, later, a presentation) into a
// slide-show movie and its HTML page.
#include "app/cli_options.h"
#include "app/work_folder.h"
#include "convert/html_page.h"
#include "convert/slide_images.h"
#include "convert/slide_show.h"
#include "platform/data_dir.h"

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

int fail(const std::string& message)
{
    std::fprintf(stderr, "slidora-cli: %s\n", message.c_str());
    return 2;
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

int convertImages(const CliOptions& o)
{
    const std::string output = fs::absolute(o.outputPath).lexically_normal().string();
    const fs::path outFolder = fs::path(output).parent_path();
    std::error_code ec;
    if (!fs::is_directory(outFolder, ec))
        return fail("the output folder does not exist: " + outFolder.string());
    if (access(outFolder.c_str(), W_OK) != 0)
        return fail("the output folder is not writable: " + outFolder.string());
    if (!fs::is_directory(o.imagesDir, ec))
        return fail("the image folder does not exist: " + o.imagesDir);

    if (o.settings.m_nEffectSound != EffectSoundNone) {
        const std::string wav = DataDirectory() + "/Effect Sound/" +
                                std::to_string(o.settings.m_nEffectSound) + ".wav";
        if (!fs::is_regular_file(wav, ec))
            return fail("the transition sound is not installed: " + wav);
    }

    WorkFolder work;
    if (!work.ok())
        return fail(work.error());

    SlideImagesResult images = CollectSlideImages(o.imagesDir, work.imageTemp());
    if (!images.ok)
        return fail(images.message);

    AppSettings settings = o.settings;
    settings.m_strWorkDir = work.path();
    settings.m_nMovieWidth = images.width;
    settings.m_nMovieHeight = images.height;

    ProgressBar bar(o.quiet);
    const int step = 100 / images.count;
    const BuildOutcome built =
        BuildSlideShow(settings, images.count, output, [&](int k, int) {
            bar.show((k - 1) * step, "building");
        });
    if (!built.ok) {
        bar.finish();
        return fail(built.message);
    }
    bar.show(100, "done    ");
    bar.finish();

    std::string page;
    if (o.writeHtml) {
        page = MakeHtmlPath(output);
        if (!WriteHtmlPage(page, fs::path(output).filename().string(), o.openPage,
                           settings.m_nMovieWidth, settings.m_nMovieHeight))
            return fail("cannot write the page " + page);
    }
    if (!o.quiet) {
        std::printf("movie: %s (%d slides, %d x %d)\n", output.c_str(), images.count,
                    settings.m_nMovieWidth, settings.m_nMovieHeight);
        if (!page.empty())
            std::printf("page:  %s\n", page.c_str());
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv)
{
    const CliParse parsed = ParseCliOptions(std::vector<std::string>(argv + 1, argv + argc));
    if (!parsed.options) {
        std::fprintf(stderr, "slidora-cli: %s\n", parsed.error.c_str());
        return 1;
    }
    const CliOptions& o = *parsed.options;
    if (o.help) {
        std::fputs(kCliUsage, stdout);
        return 0;
    }
    if (!o.deckPath.empty())
        return fail("converting a presentation file is not available yet; use --images DIR");
    return convertImages(o);
}
