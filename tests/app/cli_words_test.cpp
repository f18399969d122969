// slidora-cli speaks the locale's language: its usage, its errors, its
// progress and its summary lines are English under LANG=C and Korean under
// a Korean locale.
#include "tests/app/cli_run.h"
#include "tests/support/process.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

struct Said {
    int exitCode;
    std::string out, err;
};

// Both ways of running return the same three values, but under script(1) the program's stdout and
// stderr both reach the terminal and come back together in `out`; `err` then holds only what
// script itself reports.
Said run(CliRun& cli, const char* lang, std::vector<std::string> args, bool onATerminal = false)
{
    // LC_MESSAGES outranks LANG, and an empty value counts as unset, so an inherited setting
    // cannot override the language under test.
    cli.setEnv("LC_MESSAGES=");
    cli.setEnv(std::string("LANG=") + lang);
    args = cli.withFolders(args);
    if (!onATerminal) {
        const ProcessResult r = cli.run(args);
        return {r.exitCode, r.out, r.err};
    }
    // The bar is drawn only on a terminal: script(1) gives the run one.
    std::string line;
    // script -c takes one string for a shell to parse. The single quotes keep spaces inside an
    // argument, so no argument may hold a single quote itself.
    for (const std::string& a : cli.command(args))
        line += "'" + a + "' ";
    // -e hands back the program's exit code instead of script's own, -q drops script's start and
    // end messages, and /dev/null takes the recording.
    const ProcessResult r = runProcess({"script", "-qec", line, "/dev/null"});
    return {r.exitCode, r.out, r.err};
}

TEST(CliWords, TheLocaleChoosesEnglishOrKorean)
{
    struct Case {
        const char* what;
        std::vector<std::string> args;  // IMAGES and OUT are replaced
        int exitCode;
        const char* english;
        const char* korean;
        bool onStdout = false;
        // A terminal normally turns "\n" into "\r\n", so the texts of such a case should not end
        // in a newline. It also needs onStdout, because both streams arrive there.
        bool onATerminal = false;
    };
    // Each pair of texts must include words that differ between the languages: "slidora-cli
    // convert DECK" stands in both usages, so "usage: " and its Korean counterpart are part of the
    // texts sought.
    const Case cases[] = {
        {"the usage", {"--help"}, 0, "usage: slidora-cli convert DECK", "사용법: slidora-cli convert DECK", true},
        {"a usage error",
         {"convert"},
         1,
         "slidora-cli: nothing to convert: give a presentation or --images DIR\n",
         "slidora-cli: 변환할 것이 없습니다: 프레젠테이션이나 --images DIR을 주세요\n"},
        {"an option's values",
         {"convert", "--images", "IMAGES", "-o", "OUT/x.swf", "--frames", "3"},
         1,
         "--frames takes an even number from 2 to 20",
         "--frames에는 2에서 20까지의 짝수를 줍니다"},
        {"a missing image folder",
         {"convert", "--images", "IMAGES/gone", "-o", "OUT/x.swf"},
         2,
         "the image folder does not exist: ",
         "슬라이드 그림 폴더가 없습니다: "},
        {"a missing output folder",
         {"convert", "--images", "IMAGES", "-o", "OUT/gone/x.swf"},
         2,
         "the output folder does not exist: ",
         "출력 폴더가 없습니다: "},
        {"a missing presentation",
         {"convert", "OUT/gone.pptx", "-o", "OUT/x.swf"},
         2,
         "The presentation file does not exist: ",
         "프레젠테이션 파일이 없습니다: "},
        {"a conversion's own fault",
         {"convert", "--images", "IMAGES", "-o", "OUT/x.swf", "--size", "100"},
         1,
         "--size is for presentations",
         "--size는 프레젠테이션에 씁니다"},
        {"the summary", {"convert", "--images", "IMAGES", "-o", "OUT/x.swf"}, 0, "movie: ", "무비:   ", true},
        {"the page line", {"convert", "--images", "IMAGES", "-o", "OUT/x.swf"}, 0, "\npage:  ", "\n페이지: ", true},
        {"the progress",
         {"convert", "--images", "IMAGES", "-o", "OUT/x.swf"},
         0,
         "building the movie",
         "무비를 만드는 중",
         true,
         true},
    };
    for (const Case& c : cases) {
        for (const char* lang : {"C", "ko_KR.UTF-8"}) {
            SCOPED_TRACE(std::string(c.what) + " under LANG=" + lang);
            // A new CliRun for each language keeps the environment set for one run from reaching
            // the next.
            CliRun cli;
            cli.addSlides(2);
            const Said said = run(cli, lang, c.args, c.onATerminal);
            EXPECT_EQ(said.exitCode, c.exitCode) << said.err;
            const std::string& text = c.onStdout ? said.out : said.err;
            const bool korean = lang[0] == 'k';
            EXPECT_NE(text.find(korean ? c.korean : c.english), std::string::npos) << text;
            // The other language's text must be absent too, or output that printed both would
            // pass.
            EXPECT_EQ(text.find(korean ? c.english : c.korean), std::string::npos) << text;
        }
    }
}

}  // namespace
