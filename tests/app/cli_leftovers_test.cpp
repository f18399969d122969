// What a run killed by SIGKILL leaves (its working folder, its office's folder
// and pipe, a hidden staged page beside the output) is removed by the next
// run; the files of a run still at work are left alone.
#include "tests/app/cli_run.h"
#include "tests/support/long_deck.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <thread>

namespace fs = std::filesystem;

namespace {

const std::string kSample = std::string(SLIDORA_SOURCE_DIR) + "/samples/sample.fodp";

// The names in `folder` that carry this pid the way our temporary names do.
std::vector<std::string> namesOf(const std::string& folder, pid_t pid)
{
    const std::string mark = "slidora-" + std::to_string(pid) + "-";
    const std::string officeMark = "slidora-office-" + std::to_string(pid) + "-";
    std::vector<std::string> names;
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(folder, ec)) {
        const std::string name = entry.path().filename().string();
        if (name.find(mark) != std::string::npos || name.find(officeMark) != std::string::npos)
            names.push_back(name);
    }
    std::sort(names.begin(), names.end());
    return names;
}

// One working folder and at least one office folder: the offices that may
// share a long deck start beside the first and are ended once it is counted.
bool aRunsFolders(const std::vector<std::string>& names, pid_t pid)
{
    const std::string working = "slidora-" + std::to_string(pid) + "-";
    const auto workingFolders =
        std::count_if(names.begin(), names.end(), [&](const std::string& n) { return n.rfind(working, 0) == 0; });
    return workingFolders == 1 && names.size() >= 2;
}

std::vector<std::string> pipesOf(pid_t pid)
{
    std::vector<std::string> pipes;
    for (const std::string& name : namesOf("/tmp", pid))
        if (name.rfind("OSL_PIPE_" + std::to_string(geteuid()) + "_", 0) == 0)
            pipes.push_back(name);
    return pipes;
}

// Waits until the run's office listens on its pipe.
bool officeListens(const BackgroundProcess& run)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(90);
    while (pipesOf(run.pid()).empty()) {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return true;
}

TEST(CliLeftovers, AKilledRunsFilesGoWithTheNextRunAndALiveRunsStay)
{
    CliRun cli;
    cli.addSlides(2);
    // The office profile template, when the tests have not made it yet, is
    // made by an office with a pipe of its own, which comes and goes before
    // the run's office: made here first, so that the pipe watched is the run's.
    const ProcessResult ready = cli.run({"convert", kSample, "-o", cli.out() + "/ready.swf", "--jobs", "1", "-q"});
    ASSERT_EQ(ready.exitCode, 0) << ready.err;

    // One office each, so that each run has one office folder and one pipe,
    // and a deck long enough that each is still at its export when killed or
    // held once its office listens, on a busy machine too.
    const std::string longDeck = cli.file("long.fodp");
    ASSERT_TRUE(writeLongDeck(longDeck, 150));
    auto killed = cli.start({"convert", longDeck, "-o", cli.out() + "/killed.swf", "--jobs", "1"});
    ASSERT_TRUE(officeListens(*killed)) << killed->err();
    ASSERT_EQ(kill(killed->pid(), SIGKILL), 0);
    ASSERT_TRUE(killed->wait(20000));
    const pid_t dead = killed->pid();
    // Its office dies with it; what it made stays.
    EXPECT_TRUE(aRunsFolders(namesOf(cli.tmp(), dead), dead)) << "a working folder and its office folders";
    EXPECT_EQ(namesOf(cli.out(), dead).size(), 1u) << "the staged page";
    // Its pipe, in the /tmp every run shares, may already be gone: any other
    // run started meanwhile (tests run side by side) cleans it up as well.

    // A live run, held still by SIGSTOP while the next one cleans up.
    auto live = cli.start({"convert", longDeck, "-o", cli.out() + "/live.swf", "--jobs", "1"});
    ASSERT_TRUE(officeListens(*live)) << live->err();
    ASSERT_EQ(kill(live->pid(), SIGSTOP), 0);
    const std::vector<std::string> liveTmp = namesOf(cli.tmp(), live->pid());
    const std::vector<std::string> liveOut = namesOf(cli.out(), live->pid());
    const std::vector<std::string> livePipes = pipesOf(live->pid());
    EXPECT_TRUE(aRunsFolders(liveTmp, live->pid()));
    EXPECT_EQ(liveOut.size(), 1u);

    const ProcessResult next = cli.run({"convert", "--images", cli.images(), "-o", cli.out() + "/next.swf", "-q"});
    EXPECT_EQ(next.exitCode, 0) << next.err;
    EXPECT_EQ(namesOf(cli.tmp(), dead), std::vector<std::string>{});
    EXPECT_EQ(namesOf(cli.out(), dead), std::vector<std::string>{});
    EXPECT_EQ(pipesOf(dead), std::vector<std::string>{});
    EXPECT_EQ(namesOf(cli.tmp(), live->pid()), liveTmp);
    EXPECT_EQ(namesOf(cli.out(), live->pid()), liveOut);
    // Its offices run on (they are not stopped with it) and may still open
    // their pipes: those it had stay.
    EXPECT_GE(livePipes.size(), 1u);
    for (const std::string& pipe : livePipes)
        EXPECT_TRUE(fs::exists("/tmp/" + pipe)) << pipe;

    ASSERT_EQ(kill(live->pid(), SIGCONT), 0);
    ASSERT_TRUE(live->wait(120000));
    EXPECT_EQ(live->exitCode(), 0) << live->err();
    EXPECT_TRUE(fs::is_regular_file(cli.out() + "/live.swf"));
    EXPECT_TRUE(cli.tmpIsEmpty());
    EXPECT_EQ(pipesOf(live->pid()), std::vector<std::string>{});
}

}  // namespace
