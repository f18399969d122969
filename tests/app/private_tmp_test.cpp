// In a /tmp of their own (a mount namespace with a tmpfs on /tmp, as root):
// runs with the default offices that fail, are cancelled, interrupted or
// killed leave no office socket once the next run has ended: the program
// removes those of the offices it kills, and the next run those of a run
// killed outright.
#include "convert/conversion_job.h"
#include "convert/settings.h"
#include "convert/slide_export.h"
#include "platform/cancel_token.h"
#include "tests/app/cli_run.h"
#include "tests/support/office_check.h"
#include "tests/support/long_deck.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <thread>

namespace fs = std::filesystem;

namespace {

const char* const kInside = "SLIDORA_TEST_PRIVATE_TMP";
const std::string kTestName = "PrivateTmp.NoOfficeSocketIsLeftHoweverARunEnds";

std::vector<std::string> officeSockets()
{
    std::vector<std::string> sockets;
    for (const auto& entry : fs::directory_iterator("/tmp"))
        if (entry.path().filename().string().rfind("OSL_PIPE_", 0) == 0)
            sockets.push_back(entry.path().filename().string());
    return sockets;
}

// How many of the run's offices listen on their pipes (whose names carry
// the run's pid).
size_t officesListening(const BackgroundProcess& run)
{
    const std::string mark = "_slidora-" + std::to_string(run.pid()) + "-";
    size_t offices = 0;
    for (const std::string& name : officeSockets())
        offices += name.find(mark) != std::string::npos;
    return offices;
}

// Waits until the run's first office listens, then a little for the others
// that start beside it; how many listen then.
size_t officesUp(const BackgroundProcess& run)
{
    if (!waitUntil([&] { return officesListening(run) > 0; }, 90000))
        return 0;
    const size_t wanted = size_t(std::min(3, defaultExportOffices()));
    waitUntil([&] { return officesListening(run) >= wanted; }, 5000);
    return officesListening(run);
}

// A conversion in this process, cancelled once its first slide is out.
void runCancelled(const std::string& deck, const std::string& work, const std::string& output)
{
    AppSettings settings = makeDefaultSettings(work);
    settings.m_strPptPath = deck;
    settings.m_nMovieWidth = 160;
    settings.m_nMovieHeight = 120;
    CancelToken token;
    std::atomic<bool> exporting{false};
    std::thread canceller([&] {
        waitUntil([&] { return exporting.load(); }, 90000);
        token.cancel();
    });
    const ConversionOutcome outcome = runConversionJob(
        settings, {.offices = defaultExportOffices()}, output,
        [&](int percent) { exporting = exporting || percent > 0; }, {}, &token, false);
    exporting = true;
    canceller.join();
    EXPECT_FALSE(outcome.ok);
    EXPECT_TRUE(outcome.cancelled) << outcome.fault;
}

// The side that runs in the private /tmp.
void runEveryEnding()
{
    ASSERT_EQ(officeSockets(), std::vector<std::string>{}) << "a fresh /tmp";
    CliRun cli;
    cli.addSlides(2);
    const std::string deck = cli.file("long.fodp");
    ASSERT_TRUE(writeLongDeck(deck, 60));
    // A deck cut in half: the office cannot open it.
    const std::string damaged = cli.file("damaged.pptx");
    {
        std::ifstream in(std::string(SLIDORA_DECK_DIR) + "/three_slides.pptx", std::ios::binary);
        const std::string bytes{std::istreambuf_iterator<char>(in), {}};
        ASSERT_GT(bytes.size(), 1000u);
        std::ofstream(damaged, std::ios::binary) << bytes.substr(0, bytes.size() / 2);
    }
    const auto left = [](const char* after) {
        const size_t n = officeSockets().size();
        std::printf("office sockets in /tmp after %s: %zu\n", after, n);
        return n;
    };

    for (int round = 0; round < 10; ++round) {
        auto a = cli.start({"convert", damaged, "-o", cli.out() + "/a.swf", "--timeout", "20"});
        auto b = cli.start({"convert", damaged, "-o", cli.out() + "/b.swf", "--timeout", "20"});
        for (BackgroundProcess* run : {a.get(), b.get()}) {
            ASSERT_TRUE(run->wait(120000));
            EXPECT_EQ(run->exitCode(), 2) << run->err();
        }
    }
    EXPECT_EQ(left("20 failing runs"), 0u);

    fs::create_directories(cli.file("work"));
    for (int i = 0; i < 5; ++i)
        runCancelled(deck, cli.file("work"), cli.out() + "/cancelled.swf");
    EXPECT_EQ(left("5 cancelled runs"), 0u);

    for (int i = 0; i < 5; ++i) {
        auto run = cli.start({"convert", deck, "-o", cli.out() + "/interrupted.swf"});
        const size_t offices = officesUp(*run);
        ASSERT_GT(offices, 0u) << run->err();
        std::printf("interrupted with %zu offices listening\n", offices);
        ASSERT_EQ(kill(run->pid(), SIGINT), 0);
        ASSERT_TRUE(run->wait(60000));
        EXPECT_TRUE(WIFSIGNALED(run->status())) << run->err();
    }
    EXPECT_EQ(left("5 interrupted runs"), 0u);

    for (int i = 0; i < 5; ++i) {
        auto run = cli.start({"convert", deck, "-o", cli.out() + "/killed.swf"});
        const size_t offices = officesUp(*run);
        ASSERT_GT(offices, 0u) << run->err();
        std::printf("killed with %zu offices listening\n", offices);
        ASSERT_EQ(kill(run->pid(), SIGKILL), 0);
        ASSERT_TRUE(run->wait(60000));
    }
    left("5 killed runs");

    const ProcessResult next = cli.run({"convert", "--images", cli.images(), "-o", cli.out() + "/next.swf", "-q"});
    EXPECT_EQ(next.exitCode, 0) << next.err;
    EXPECT_EQ(officeSockets(), std::vector<std::string>{});
    EXPECT_TRUE(cli.tmpIsEmpty());
}

TEST(PrivateTmp, NoOfficeSocketIsLeftHoweverARunEnds)
{
    if (std::getenv(kInside)) {
        runEveryEnding();
        return;
    }
    if (geteuid() != 0 || runProcess({"unshare", "-m", "true"}).exitCode != 0)
        GTEST_SKIP() << "needs root, for a mount namespace with a /tmp of its own (unshare -m)";
    std::error_code ec;
    const std::string self = fs::read_symlink("/proc/self/exe", ec).string();
    ASSERT_FALSE(ec) << ec.message();
    // This test again, in the namespace: the records of its runs are kept in
    // the private /tmp too, where no run outside can reach them. A tree of
    // the test's own that lies in /tmp (a clone there: its programs, data
    // and peers) is bound back into the new /tmp, from the old one kept open.
    std::string keep;
    for (const std::string& path : {self, std::string(SLIDORA_SOURCE_DIR)}) {
        const fs::path relative = fs::path(path).lexically_relative("/tmp");
        if (!relative.empty() && *relative.begin() != "..") {
            const std::string top = relative.begin()->string();
            if (keep.find(" " + top + " ") == std::string::npos)
                keep += " " + top + " ";
        }
    }
    const ProcessResult inside = runProcess(
        {"unshare", "-m", "--propagation", "private", "sh", "-c",
         "exec 4</tmp && mount -t tmpfs -o size=1g,mode=1777 slidora-test /tmp && "
         "for top in $3; do mkdir -p \"/tmp/$top\" && mount --no-canonicalize --bind \"/proc/self/fd/4/$top\" \"/tmp/$top\" || exit 1; "
         "done && exec 4<&- && exec env \"$1=1\" XDG_CACHE_HOME=/tmp/cache \"$0\" --gtest_filter=\"$2\"",
         self, kInside, kTestName, keep});
    std::fputs(inside.out.c_str(), stdout);
    EXPECT_EQ(inside.exitCode, 0) << inside.err;
    EXPECT_NE(inside.out.find("[  PASSED  ] 1 test"), std::string::npos);
}

}  // namespace
