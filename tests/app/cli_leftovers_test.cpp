// What a run killed by SIGKILL leaves (its working folder and office
// folders, a hidden staged page beside the output and staged player files
// in ruffle/, its offices' pipes) is removed by the next run, the desktop
// program's start included, from the dead run's record; a user's files
// named like ours and the files of a run still at work are left alone, byte
// for byte. Interrupting one run never takes the player folder another run
// has published.
#include "tests/app/cli_run.h"
#include "tests/support/office_check.h"
#include "tests/support/long_deck.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>
#include <thread>

namespace fs = std::filesystem;

namespace {

const std::string kSample = std::string(SLIDORA_SOURCE_DIR) + "/samples/sample.fodp";
const std::string kProgram = std::string(SLIDORA_BINARY_DIR) + "/app/slidora";
const std::string kData = std::string(SLIDORA_BINARY_DIR) + "/" + SLIDORA_DATA_SUBDIR;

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
    return waitUntil([&] { return !pipesOf(run.pid()).empty(); }, 90000);
}

std::string readAll(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// Every entry below `root`'s listed names, each file with its bytes.
std::map<std::string, std::string> snapshot(const std::string& root, const std::vector<std::string>& names)
{
    std::map<std::string, std::string> entries;
    for (const std::string& name : names) {
        const fs::path top = fs::path(root) / name;
        entries[name] = fs::is_directory(top) ? "<folder>" : readAll(top);
        if (fs::is_directory(top))
            for (const auto& entry : fs::recursive_directory_iterator(top))
                entries[fs::relative(entry.path(), root).string()] =
                    entry.is_directory() ? "<folder>" : readAll(entry.path());
    }
    return entries;
}

// A user's files whose names merely look like ours, of today's format too.
const std::vector<std::pair<std::string, std::string>> kUserEntries = {
    {"slidora-2024-slides/notes.txt", "the talk's notes"},
    {"slidora-1999-backup", "a backup"},
    {".notes.slidora-4242-Backup", "hidden notes"},
    {"slidora-office-31337-x/photo.jpg", "a photo"},
    {"slidora-2025-drafts/draft.txt", "a draft"},
    {".show.htm.slidora-1-Ab3dEf", "named as a staged page once was"},
};

std::vector<std::string> putUserEntries(const std::string& folder)
{
    std::vector<std::string> tops;
    for (const auto& [name, text] : kUserEntries) {
        const fs::path path = fs::path(folder) / name;
        fs::create_directories(path.parent_path());
        std::ofstream(path, std::ios::binary) << text;
        tops.push_back(fs::path(name).begin()->string());
    }
    return tops;
}

// The desktop program started in a working folder of its own and closed
// by SIGTERM once its window is up: its start removes killed runs' leftovers.
void startAndCloseTheDesktopProgram(const CliRun& cli, const std::string& cache)
{
    const std::string work = cli.file("desktop");
    fs::create_directories(work + "/ImageTemp");
    for (const char* name : {"a.jpg", "b.jpg"})
        fs::create_symlink(kData + "/ImageTemp/" + name, work + "/ImageTemp/" + name);
    fs::create_directory_symlink(kData + "/Effect Sound", work + "/Effect Sound");
    // Qt's runtime folder would otherwise go into TMPDIR.
    const std::string runtime = cli.file("runtime");
    fs::create_directories(runtime);
    fs::permissions(runtime, fs::perms::owner_all);
    BackgroundProcess desktop({"env", "TMPDIR=" + cli.tmp(), "XDG_CACHE_HOME=" + cache,
                               "XDG_CONFIG_HOME=" + cli.file("config"), "XDG_RUNTIME_DIR=" + runtime,
                               "QT_QPA_PLATFORM=offscreen", "QTWEBENGINE_DISABLE_SANDBOX=1", "sh", "-c",
                               "cd \"$0\" && exec \"$1\"", work, kProgram});
    const bool started = waitUntil([&] { return fs::exists(work + "/ImageTemp/DefaultEffect.swf"); }, 90000);
    kill(desktop.pid(), SIGTERM);
    ASSERT_TRUE(desktop.wait(60000));
    ASSERT_TRUE(started) << desktop.err();
    EXPECT_EQ(desktop.exitCode(), 0) << desktop.err();
}

TEST(CliLeftovers, AKilledRunsLeftoversGoAndTheUsersFilesAndALiveRunsStay)
{
    CliRun cli;
    cli.addSlides(2);
    // Records of its own, so that only the runs here find each other's.
    const std::string cache = cli.file("cache");
    cli.setEnv("XDG_CACHE_HOME=" + cache);
    // The office profile template is made first, by an office with a pipe
    // of its own, so that the pipes watched below are the runs'.
    const ProcessResult ready = cli.run({"convert", kSample, "-o", cli.out() + "/ready.swf", "--jobs", "1", "-q"});
    ASSERT_EQ(ready.exitCode, 0) << ready.err;

    const std::vector<std::string> outTops = putUserEntries(cli.out());
    const std::vector<std::string> tmpTops = putUserEntries(cli.tmp());
    const auto outBefore = snapshot(cli.out(), outTops);
    const auto tmpBefore = snapshot(cli.tmp(), tmpTops);

    // The default offices, and a deck long enough that a run is still at
    // its export when killed or held once its office listens, on a busy
    // machine too. The player's folder takes staged files of its own.
    const std::string longDeck = cli.file("long.fodp");
    ASSERT_TRUE(writeLongDeck(longDeck, 150));
    auto killed = cli.start({"convert", longDeck, "-o", cli.out() + "/killed.swf", "--player", "ruffle"});
    ASSERT_TRUE(officeListens(*killed)) << killed->err();
    ASSERT_EQ(kill(killed->pid(), SIGKILL), 0);
    ASSERT_TRUE(killed->wait(20000));
    const pid_t dead = killed->pid();
    EXPECT_GE(namesOf(cli.tmp(), dead).size(), 2u) << "a working folder and its office folders";
    EXPECT_EQ(namesOf(cli.out(), dead).size(), 1u) << "the staged page";
    EXPECT_GE(namesOf(cli.out() + "/ruffle", dead).size(), 3u) << "the staged player";

    // A live run, held still by SIGSTOP while the next one cleans up.
    auto live = cli.start({"convert", longDeck, "-o", cli.out() + "/live.swf", "--jobs", "1"});
    ASSERT_TRUE(officeListens(*live)) << live->err();
    ASSERT_EQ(kill(live->pid(), SIGSTOP), 0);
    const std::vector<std::string> liveTmp = namesOf(cli.tmp(), live->pid());
    const std::vector<std::string> liveOut = namesOf(cli.out(), live->pid());
    const std::vector<std::string> livePipes = pipesOf(live->pid());
    EXPECT_EQ(liveOut.size(), 1u);
    EXPECT_GE(livePipes.size(), 1u);

    startAndCloseTheDesktopProgram(cli, cache);
    EXPECT_EQ(namesOf(cli.tmp(), dead), std::vector<std::string>{});
    EXPECT_EQ(namesOf(cli.out(), dead), std::vector<std::string>{});
    EXPECT_EQ(namesOf(cli.out() + "/ruffle", dead), std::vector<std::string>{});
    EXPECT_EQ(pipesOf(dead), std::vector<std::string>{});
    EXPECT_EQ(snapshot(cli.out(), outTops), outBefore);
    EXPECT_EQ(snapshot(cli.tmp(), tmpTops), tmpBefore);
    EXPECT_EQ(namesOf(cli.tmp(), live->pid()), liveTmp);
    EXPECT_EQ(namesOf(cli.out(), live->pid()), liveOut);
    for (const std::string& pipe : livePipes)
        EXPECT_TRUE(fs::exists("/tmp/" + pipe)) << pipe;

    const ProcessResult next = cli.run({"convert", "--images", cli.images(), "-o", cli.out() + "/next.swf", "-q"});
    EXPECT_EQ(next.exitCode, 0) << next.err;
    EXPECT_EQ(snapshot(cli.out(), outTops), outBefore);
    EXPECT_EQ(snapshot(cli.tmp(), tmpTops), tmpBefore);
    EXPECT_EQ(namesOf(cli.tmp(), live->pid()), liveTmp);

    ASSERT_EQ(kill(live->pid(), SIGCONT), 0);
    ASSERT_TRUE(live->wait(120000));
    EXPECT_EQ(live->exitCode(), 0) << live->err();
    EXPECT_TRUE(fs::is_regular_file(cli.out() + "/live.swf"));
    EXPECT_EQ(pipesOf(live->pid()), std::vector<std::string>{});
    // Nothing of ours is left in TMPDIR, and no record of a run.
    std::vector<std::string> left;
    for (const auto& entry : fs::directory_iterator(cli.tmp()))
        left.push_back(entry.path().filename().string());
    std::sort(left.begin(), left.end());
    std::vector<std::string> users = tmpTops;
    std::sort(users.begin(), users.end());
    EXPECT_EQ(left, users);
    EXPECT_TRUE(fs::is_empty(cache + "/slidora/runs"));
}

TEST(CliLeftovers, InterruptingARunNeverTakesThePlayerAnotherRunPublished)
{
    CliRun cli;
    cli.addSlides(2);
    const std::string cache = cli.file("cache");
    cli.setEnv("XDG_CACHE_HOME=" + cache);
    const std::string longDeck = cli.file("long.fodp");
    ASSERT_TRUE(writeLongDeck(longDeck, 150));
    // The first run makes ruffle/ and stages its player in it, then exports.
    auto first =
        cli.start({"convert", longDeck, "-o", cli.out() + "/first.swf", "--player", "ruffle", "--jobs", "1"});
    const std::string player = cli.out() + "/ruffle";
    ASSERT_TRUE(waitUntil([&] { return !namesOf(player, first->pid()).empty(); }, 90000)) << first->err();

    // The second publishes its movie with the player into the same folder.
    const ProcessResult second =
        cli.run({"convert", "--images", cli.images(), "-o", cli.out() + "/second.swf", "--player", "ruffle", "-q"});
    ASSERT_EQ(second.exitCode, 0) << second.err;

    ASSERT_EQ(kill(first->pid(), SIGINT), 0);
    ASSERT_TRUE(first->wait(30000));
    EXPECT_TRUE(WIFSIGNALED(first->status()) && WTERMSIG(first->status()) == SIGINT) << first->status();
    EXPECT_FALSE(fs::exists(cli.out() + "/first.swf"));

    // What the second published stays as it was installed, with nothing staged beside it.
    ASSERT_TRUE(fs::is_directory(player));
    std::vector<std::string> installed, published;
    for (const auto& entry : fs::directory_iterator(kData + "/ruffle"))
        if (entry.is_regular_file())
            installed.push_back(entry.path().filename().string());
    for (const auto& entry : fs::directory_iterator(player)) {
        const std::string name = entry.path().filename().string();
        published.push_back(name);
        EXPECT_EQ(readAll(entry.path()), readAll(kData + "/ruffle/" + name)) << name;
    }
    std::sort(installed.begin(), installed.end());
    std::sort(published.begin(), published.end());
    EXPECT_EQ(published, installed);
    EXPECT_TRUE(fs::is_regular_file(cli.out() + "/second.htm"));
    EXPECT_TRUE(cli.tmpIsEmpty());
    EXPECT_EQ(pipesOf(first->pid()), std::vector<std::string>{});
    EXPECT_TRUE(fs::is_empty(cache + "/slidora/runs")) << "the interrupted run's record went with it";
}

}  // namespace
