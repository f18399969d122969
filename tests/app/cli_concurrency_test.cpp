// Conversions side by side, and a conversion ended by a signal: each has its
// own working folder, office profile and pipe; a signal takes its working
// folder, its staged files and its office with it.
#include "tests/app/cli_run.h"
#include "tests/support/decks.h"
#include "tests/support/long_deck.h"
#include "tests/support/office_check.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <thread>

namespace fs = std::filesystem;

namespace {

const std::string kSample = std::string(SLIDORA_SOURCE_DIR) + "/samples/sample.fodp";

// One command line for convertTogether and what it should yield.
struct Conversion {
    std::vector<std::string> args;  // after "convert"
    // Passed with -o, and checked as a file once the process has ended.
    std::string movie;
    // Looked for in the standard output as, for example, "5 slides".
    int slides;
};

// Starts all at once, then each must succeed with a valid movie.
void convertTogether(const CliRun& cli, const std::vector<Conversion>& conversions)
{
    // Kept in the order of conversions, so index i names the same run in both. A failed ASSERT
    // here leaves this helper, not the test that called it.
    std::vector<std::unique_ptr<BackgroundProcess>> running;
    for (const Conversion& c : conversions) {
        std::vector<std::string> args = {"convert"};
        args.insert(args.end(), c.args.begin(), c.args.end());
        args.insert(args.end(), {"-o", c.movie});
        running.push_back(cli.start(args));
        ASSERT_GT(running.back()->pid(), 0);
    }
    for (size_t i = 0; i < running.size(); ++i) {
        // The processes overlap, so waiting for them in order costs about as long as the slowest
        // one, not the sum.
        ASSERT_TRUE(running[i]->wait(120000)) << conversions[i].movie;
        EXPECT_EQ(running[i]->exitCode(), 0) << running[i]->err();
        EXPECT_NE(running[i]->out().find(std::to_string(conversions[i].slides) + " slides"), std::string::npos)
            << running[i]->out();
        const SwfCheck check = checkSwf(conversions[i].movie);
        EXPECT_TRUE(check.valid) << conversions[i].movie << ": " << check.message;
    }
    // Looked at after the last process has ended, since one still running may rightly have its
    // working folder there.
    EXPECT_TRUE(cli.tmpIsEmpty());
}

// The desktop program and the command line side by side: the program keeps to
// its working folder, the conversions to theirs, and all of them succeed.
TEST(CliConcurrency, NextToARunningDesktopProgram)
{
    CliRun cli;
    cli.addSlides(3);
    const fs::path work = cli.file("desktop");
    const fs::path data = fs::path(SLIDORA_BUILD_DATA_DIR);
    fs::create_directories(work / "ImageTemp");
    fs::create_directories(cli.file("desktop-tmp"));
    // Its own runtime folder: the web engine's sound client, given none,
    // leaves a pulse-* folder in /tmp.
    fs::create_directories(cli.file("runtime"));
    fs::permissions(cli.file("runtime"), fs::perms::owner_all);
    for (const char* name : {"ImageTemp/a.jpg", "ImageTemp/b.jpg"})
        fs::create_symlink(data / name, work / name);
    fs::create_directory_symlink(data / "Effect Sound", work / "Effect Sound");

    // Under the sanitizers the program's Chromium frees objects with another size than it made them with.
    const char* asan = std::getenv("ASAN_OPTIONS");
    BackgroundProcess desktop(
        {"env", "-C", work.string(), "QT_QPA_PLATFORM=offscreen", "QTWEBENGINE_DISABLE_SANDBOX=1",
         "TMPDIR=" + cli.file("desktop-tmp"), "XDG_RUNTIME_DIR=" + cli.file("runtime"),
         std::string("ASAN_OPTIONS=") + (asan ? std::string(asan) + ":" : "") + "new_delete_type_mismatch=0",
         std::string(SLIDORA_BINARY_DIR) + "/app/slidora"});
    ASSERT_GT(desktop.pid(), 0);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (!fs::exists(work / "ImageTemp/DefaultEffect.swf") && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    ASSERT_TRUE(fs::exists(work / "ImageTemp/DefaultEffect.swf")) << desktop.err();

    convertTogether(cli, {{{kSample, "--size", "320x240"}, cli.out() + "/deck.swf", 5},
                          {{"--images", cli.images()}, cli.out() + "/images.swf", 3}});

    EXPECT_EQ(kill(desktop.pid(), 0), 0) << "the desktop program still runs";
    for (const auto& entry : fs::directory_iterator(work / "ImageTemp")) {
        const std::string name = entry.path().filename().string();
        EXPECT_TRUE(name == "a.jpg" || name == "b.jpg" || name == "DefaultEffect.swf") << name;
    }
    kill(desktop.pid(), SIGTERM);
    ASSERT_TRUE(desktop.wait(30000));
    EXPECT_EQ(desktop.exitCode(), 0) << desktop.err();
    EXPECT_FALSE(fs::exists(work / "ImageTemp/DefaultEffect.swf"));
}

TEST(CliConcurrency, TwoPresentationsAtOnceTwiceInARow)
{
    CliRun cli;
    const std::string other = testDeck("three_slides.pptx");
    // The second round reuses the folders and movie names of the first, so it also shows that
    // existing movies are replaced without trouble.
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE("round " + std::to_string(round + 1));
        // The same deck twice, then two different decks.
        convertTogether(cli, {{{kSample, "--size", "320x240"}, cli.out() + "/a.swf", 5},
                              {{kSample, "--size", "320x240"}, cli.out() + "/b.swf", 5}});
        // The slide counts differ, 5 against 3, so a run that picked up the other's deck would
        // report the wrong number.
        convertTogether(cli, {{{kSample, "--size", "320x240"}, cli.out() + "/c.swf", 5},
                              {{other, "--size", "320x240"}, cli.out() + "/d.swf", 3}});
    }
}

TEST(CliConcurrency, TwoImageFoldersAtOnceTwiceInARow)
{
    CliRun cli;
    cli.addSlides(4);
    // A second folder with 2 slides against the 4 in cli.images(), so that swapped input shows in
    // the count.
    CliRun::addSlidesTo(cli.file("more"), 2, 200, 100);
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE("round " + std::to_string(round + 1));
        convertTogether(cli, {{{"--images", cli.images()}, cli.out() + "/a.swf", 4},
                              {{"--images", cli.images()}, cli.out() + "/b.swf", 4}});
        convertTogether(cli, {{{"--images", cli.images()}, cli.out() + "/c.swf", 4},
                              {{"--images", cli.file("more")}, cli.out() + "/d.swf", 2}});
        // Even the same movie twice at once: one whole movie in the end.
        convertTogether(cli, {{{"--images", cli.images()}, cli.out() + "/e.swf", 4},
                              {{"--images", cli.images()}, cli.out() + "/e.swf", 4}});
    }
    // A name with a leading dot would be a staged file that was not renamed or removed. One look
    // after both rounds covers all their conversions.
    for (const auto& entry : fs::directory_iterator(cli.out()))
        EXPECT_NE(entry.path().filename().string()[0], '.') << entry.path();
}

TEST(CliConcurrency, ASignalDuringAPresentationLeavesNothing)
{
    for (const int sig : {SIGTERM, SIGINT}) {
        SCOPED_TRACE(strsignal(sig));
        CliRun cli;
        // Long enough that one office is still at work when the signal comes:
        // the sample deck is converted before it.
        const std::string deck = cli.file("long.fodp");
        ASSERT_TRUE(writeLongDeck(deck, 200, 20));
        const std::string officeRoot = cli.tmp() + "/slidora-office-";
        auto conversion = cli.start({"convert", deck, "-o", cli.out() + "/show.swf", "--jobs", "1"});
        ASSERT_GT(conversion->pid(), 0);

        // Wait for the office to be at work for this conversion.
        waitUntil([&] { return !processesNaming(officeRoot).empty() || conversion->wait(0); }, 60000);
        const std::vector<pid_t> offices = processesNaming(officeRoot);
        ASSERT_FALSE(offices.empty()) << "no office started: " << conversion->err();
        std::this_thread::sleep_for(std::chrono::milliseconds(300));

        ASSERT_EQ(kill(conversion->pid(), sig), 0);
        ASSERT_TRUE(conversion->wait(20000));
        EXPECT_TRUE(WIFSIGNALED(conversion->status()) && WTERMSIG(conversion->status()) == sig)
            << "status " << conversion->status() << ": " << conversion->err();

        EXPECT_TRUE(waitUntil([&] { return processesNaming(officeRoot).empty(); }, 5000))
            << "an office survived its conversion";
        EXPECT_TRUE(cli.tmpIsEmpty()) << "a working folder or profile was left behind";
        EXPECT_TRUE(fs::is_empty(cli.out()));
    }
}

// A crash (here a SIGSEGV from outside) is said on stderr with its call
// stack, the exit status still names the signal, and the offices go with us.
TEST(CliConcurrency, ACrashIsReportedAndTakesTheOfficesAlong)
{
    CliRun cli;
    const std::string deck = cli.file("long.fodp");
    ASSERT_TRUE(writeLongDeck(deck, 200, 20));
    const std::string officeRoot = cli.tmp() + "/slidora-office-";
    auto conversion = cli.start({"convert", deck, "-o", cli.out() + "/show.swf", "--jobs", "1"});
    waitUntil([&] { return !processesNaming(officeRoot).empty() || conversion->wait(0); }, 60000);
    ASSERT_FALSE(processesNaming(officeRoot).empty()) << "no office started: " << conversion->err();

    ASSERT_EQ(kill(conversion->pid(), SIGSEGV), 0);
    ASSERT_TRUE(conversion->wait(20000));
    EXPECT_TRUE(WIFSIGNALED(conversion->status()) && WTERMSIG(conversion->status()) == SIGSEGV)
        << "status " << conversion->status();
    EXPECT_NE(conversion->err().find("slidora-cli: internal error (SEGV), call stack:\n"), std::string::npos)
        << conversion->err();
    EXPECT_TRUE(waitUntil([&] { return processesNaming(officeRoot).empty(); }, 5000))
        << "an office survived the crash";
    EXPECT_FALSE(fs::exists(cli.out() + "/show.swf"));
}

}  // namespace
