// A presentation rendered by several offices at once (--jobs): one that is
// killed half-way fails the whole conversion with one message, and the
// others end with it, leaving no process, working folder or movie behind.
// A damaged deck that the first office cannot open ends the offices started
// alongside it, every time, within the time limits.
#include "tests/app/cli_run.h"
#include "tests/support/decks.h"
#include "tests/support/long_deck.h"
#include "tests/support/office_check.h"

#include <gtest/gtest.h>

#include <signal.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <sstream>

namespace fs = std::filesystem;

namespace {

// Field `number` (counted from 1, as in proc(5)) of the process's stat; 0 once it is gone.
unsigned long long statField(pid_t pid, int number)
{
    std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
    std::string stat((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const size_t end = stat.rfind(')');
    if (end == std::string::npos)
        return 0;
    std::istringstream fields(stat.substr(end + 2));
    std::string field;
    // The fields after the name start with the third, the state.
    for (int i = 3; i <= number && fields >> field; ++i) {
    }
    return std::strtoull(field.c_str(), nullptr, 10);
}

// The processor time the process has used, in clock ticks.
unsigned long long cpuTicks(pid_t pid)
{
    return statField(pid, 14) + statField(pid, 15);
}

// The slide images the conversion's working folder holds so far.
int slideImagesMade(const std::string& tmp)
{
    int count = 0;
    std::error_code ec;
    for (const auto& work : fs::directory_iterator(tmp, ec)) {
        const std::string name = work.path().filename().string();
        if (name.rfind("slidora-office-", 0) == 0 || !fs::is_directory(work.path() / "ImageTemp", ec))
            continue;
        for (const auto& file : fs::directory_iterator(work.path() / "ImageTemp", ec))
            count += file.path().filename().string().rfind("Slide", 0) == 0;
    }
    return count;
}

TEST(CliOffices, AnOfficeKilledHalfWayFailsTheConversion)
{
    CliRun cli(kKoreanMessages);
    const std::string deck = cli.file("long.fodp");
    writeLongDeck(deck, 150);
    const std::string officeRoot = cli.tmp() + "/slidora-office-";
    auto conversion =
        cli.start({"convert", deck, "-o", cli.out() + "/show.swf", "--jobs", "3", "--size", "640x480", "--quiet"});
    ASSERT_GT(conversion->pid(), 0);

    // Wait until the offices render and a second one is up.
    waitUntil(
        [&] {
            return (processesNaming(officeRoot).size() >= 2 && slideImagesMade(cli.tmp()) >= 10) ||
                   conversion->wait(0);
        },
        90000);
    std::vector<pid_t> offices = processesNaming(officeRoot);
    ASSERT_GE(offices.size(), 2u) << "no second office started: " << conversion->err();
    ASSERT_LT(slideImagesMade(cli.tmp()), 150) << "the conversion ended before an office could be killed";

    // A helper still opening the deck when it is killed leaves its share to
    // the others, by design. Every office opens the same deck, so the one
    // that has done the most work has opened it and renders.
    const pid_t rendering = *std::max_element(offices.begin(), offices.end(),
                                              [](pid_t a, pid_t b) { return cpuTicks(a) < cpuTicks(b); });
    ASSERT_EQ(kill(rendering, SIGKILL), 0);

    ASSERT_TRUE(conversion->wait(60000));
    EXPECT_EQ(conversion->exitCode(), 2) << conversion->err();
    EXPECT_EQ(lineCount(conversion->err()), 1) << conversion->err();
    EXPECT_NE(conversion->err().find("슬라이드"), std::string::npos) << conversion->err();

    EXPECT_TRUE(waitUntil([&] { return processesNaming(officeRoot).empty(); }, 5000))
        << "an office outlived the conversion";
    EXPECT_TRUE(cli.tmpIsEmpty()) << "a working folder or profile was left behind";
    EXPECT_TRUE(fs::is_empty(cli.out()));
}

// The helpers of a .ppt start with the first office, as its file tells
// nothing of its slides; a truncated one fails to open in the first, and the
// helpers are ended while they start or open it. Now and then dropping the
// bridge to such a helper waited without end.
TEST(CliOffices, ATruncatedPptEndsWithinTheLimitsEveryTime)
{
    constexpr int kRuns = 40, kAtOnce = 4, kTimeoutSeconds = 10;
    // Start, open, the quit and the bridge's drop, with room for a loaded machine.
    constexpr int kWithinMs = (4 * kTimeoutSeconds + 20) * 1000;
    CliRun cli(kKoreanMessages);
    const std::string deck = cli.file("truncated.ppt");
    {
        std::ifstream in(testDeck("three_slides.ppt"), std::ios::binary);
        const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        ASSERT_GT(bytes.size(), 1000u);
        std::ofstream(deck, std::ios::binary) << bytes.substr(0, bytes.size() / 2);
    }
    for (int first = 0; first < kRuns; first += kAtOnce) {
        std::vector<std::unique_ptr<BackgroundProcess>> runs;
        for (int k = first; k < first + kAtOnce; ++k)
            runs.push_back(cli.start({"convert", deck, "-o", cli.out() + "/show" + std::to_string(k) + ".swf",
                                      "--timeout", std::to_string(kTimeoutSeconds), "--quiet"}));
        const auto started = std::chrono::steady_clock::now();
        for (size_t k = 0; k < runs.size(); ++k) {
            SCOPED_TRACE("run " + std::to_string(first + int(k) + 1));
            const auto left = kWithinMs - std::chrono::duration_cast<std::chrono::milliseconds>(
                                              std::chrono::steady_clock::now() - started)
                                              .count();
            ASSERT_TRUE(runs[k]->wait(int(std::max<long long>(left, 0)))) << "still running";
            EXPECT_EQ(runs[k]->exitCode(), 2) << runs[k]->err();
            EXPECT_EQ(lineCount(runs[k]->err()), 1) << runs[k]->err();
        }
    }
    EXPECT_TRUE(waitUntil([&] { return processesNaming(cli.tmp() + "/slidora-office-").empty(); }, 5000))
        << "an office outlived its conversion";
    EXPECT_TRUE(cli.tmpIsEmpty()) << "a working folder or profile was left behind";
    EXPECT_TRUE(fs::is_empty(cli.out()));
}

}  // namespace
