// A misbehaving office met for real: frozen (SIGSTOP on its process group)
// while it opens a deck or exports a slide, or killed mid-export. The
// conversion ends within its time limit with one line naming the step, exit
// status 2, no office process or group left, nothing in TMPDIR. Slides larger
// than a movie are scaled down to fit.
#include "tests/app/cli_run.h"
#include "tests/support/decks.h"
#include "tests/support/long_deck.h"
#include "tests/support/office_check.h"

#include <gtest/gtest.h>

#include <signal.h>

#include <chrono>
#include <filesystem>
#include <functional>

namespace fs = std::filesystem;

namespace {

constexpr int kTimeoutSeconds = 5;

// Whether the office has rendered a slide image yet.
bool renderingSlides(const CliRun& cli)
{
    std::error_code ec;
    for (const auto& entry : fs::recursive_directory_iterator(cli.tmp(), ec))
        if (entry.path().parent_path().filename() == "ImageTemp" &&
            entry.path().filename().string().rfind("Slide", 0) == 0)
            return true;
    return false;
}

TEST(CliOffice, AFrozenOrKilledOfficeEndsTheConversionWithTheStepNamed)
{
    struct Case {
        const char* what;
        int slides;  // a long deck takes the office a while to open
        std::function<bool(const CliRun&, pid_t office, const std::string& deck)> atWork;
        int signal;
        bool group;
        const char* says;
    };
    const Case cases[] = {
        {"frozen while it opens the deck", 300,
         [](const CliRun&, pid_t office, const std::string& deck) { return holdsOpen(office, deck); }, SIGSTOP,
         true, "프레젠테이션 파일을 여는 중 응답이 없어 중단했습니다"},
        {"frozen while it exports", 30,
         [](const CliRun& cli, pid_t, const std::string&) { return renderingSlides(cli); }, SIGSTOP, true,
         "번 슬라이드를 내보내는 중 응답이 없어 중단했습니다"},
        {"killed while it exports", 30,
         [](const CliRun& cli, pid_t, const std::string&) { return renderingSlides(cli); }, SIGKILL, false,
         "번 슬라이드를 내보내는 중 멈추고 종료되었습니다"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CliRun cli(kKoreanMessages);
        const std::string deck = cli.file("deck.fodp");
        writeGeneratedDeck(deck, c.slides);
        // One office, so that the office watched is the one at work.
        auto conversion = cli.start({"convert", deck, "-o", cli.out() + "/show.swf", "--timeout",
                                     std::to_string(kTimeoutSeconds), "--size", "320x240", "--jobs", "1"});
        pid_t office = -1;
        const bool atWork = waitUntil(
            [&] {
                const std::vector<pid_t> offices = processesNaming(cli.tmp() + "/slidora-office-");
                office = offices.empty() ? -1 : offices.front();
                return office > 0 && c.atWork(cli, office, deck);
            },
            60000);
        ASSERT_TRUE(atWork) << "the office never got to work: " << conversion->err();
        ASSERT_EQ(c.group ? killpg(office, c.signal) : kill(office, c.signal), 0);
        const auto signalled = std::chrono::steady_clock::now();

        ASSERT_TRUE(conversion->wait((kTimeoutSeconds + 20) * 1000)) << "still waiting for the office";
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - signalled).count();
        EXPECT_LT(seconds, kTimeoutSeconds + 10);
        EXPECT_EQ(conversion->exitCode(), 2);
        const std::string err = conversion->err();
        EXPECT_EQ(lineCount(err), 1) << err;
        EXPECT_NE(err.find(c.says), std::string::npos) << err;
        EXPECT_TRUE(waitUntil([&] { return processGone(office) && groupGone(office); }, 5000))
            << "office " << office << " or its group survived";
        EXPECT_TRUE(cli.tmpIsEmpty()) << "a working folder or profile was left behind";
        EXPECT_TRUE(fs::is_empty(cli.out()));
    }
}

TEST(CliOffice, ASlideLargerThanAMovieIsScaledDownToFit)
{
    CliRun cli(kKoreanMessages);
    const std::string deck = testDeckSource("full_hd.fodp");
    const ProcessResult r = cli.run({"convert", deck, "-o", cli.out() + "/show.swf", "--no-html"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(lineCount(r.err), 1) << r.err;
    EXPECT_NE(r.err.find("1919 x 1080"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("1638 x 922"), std::string::npos) << r.err;
    EXPECT_NE(r.out.find("1638 x 922"), std::string::npos) << r.out;
    const auto movie = checkedMovie(cli.out() + "/show.swf");
    const auto& frame = movie.at("header").at("frameSize");
    const int width = (int(frame.at("xMax")) - int(frame.at("xMin"))) / 20;
    const int height = (int(frame.at("yMax")) - int(frame.at("yMin"))) / 20;
    EXPECT_EQ(width, 1638);
    EXPECT_NEAR(double(width) / height, 1920.0 / 1080.0, 0.003);
    EXPECT_TRUE(cli.tmpIsEmpty());

    // Quiet: the movie alone says it.
    const ProcessResult quiet = cli.run({"convert", deck, "-o", cli.out() + "/quiet.swf", "--no-html", "--quiet"});
    ASSERT_EQ(quiet.exitCode, 0) << quiet.err;
    EXPECT_EQ(quiet.err, "");

    // A size asked for beyond the limit is still refused, as a usage error.
    const ProcessResult refused =
        cli.run({"convert", deck, "-o", cli.out() + "/big.swf", "--no-html", "--size", "2000x1000"});
    EXPECT_EQ(refused.exitCode, 1);
    EXPECT_EQ(lineCount(refused.err), 1) << refused.err;
    EXPECT_NE(refused.err.find("1638"), std::string::npos) << refused.err;
    EXPECT_FALSE(fs::exists(cli.out() + "/big.swf"));
    EXPECT_TRUE(cli.tmpIsEmpty());
}

}  // namespace
