// Decks that cost more memory than there is: a few hundred KB whose slides
// expand to gigabytes in an office. Under a memory limit of 4 GB (`ulimit -v`,
// or a memory cgroup where one can be made) such a deck fails with one line
// that names the memory, before the kernel ends any process, and leaves
// nothing behind; a lighter one converts, on one office when the memory
// allows no more, with a line saying so.
#include "tests/app/cli_run.h"
#include "tests/support/memory_cgroup.h"
#include "tests/support/office_check.h"
#include "tests/support/zip_file.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace fs = std::filesystem;

// A build with the address sanitizer, which cannot run under an address-space limit.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool kAddressSanitizer = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kAddressSanitizer = true;
#else
constexpr bool kAddressSanitizer = false;
#endif
#else
constexpr bool kAddressSanitizer = false;
#endif

namespace {

constexpr long long kLimitBytes = 4LL << 30;
constexpr const char* kMemoryWords = "메모리를 거의 다 써서 중단했습니다";

// About 7 GB in an office: 40 slides of 25000 shapes.
std::string heavyDeck(const CliRun& cli)
{
    const std::string deck = cli.file("heavy.odp");
    EXPECT_TRUE(writeShapeDeck(deck, 40, 25000));
    EXPECT_LT(fs::file_size(deck), 1u << 20);
    return deck;
}

// About 1.2 GB once open: 26 slides of 16000 shapes, enough slides for three offices.
std::string lighterDeck(const CliRun& cli)
{
    const std::string deck = cli.file("lighter.odp");
    EXPECT_TRUE(writeShapeDeck(deck, 26, 16000));
    return deck;
}

// The time limits far beyond the memory's: on a loaded machine an office
// may take longer than the default limit to fill the memory, and only the
// memory is to end it here.
std::vector<std::string> convertArgs(const CliRun& cli, const std::string& deck)
{
    return {"convert",   deck,     "-o",        cli.out() + "/show.swf",
            "--no-html", "--size", "320x240",   "--stretch",
            "--effect",  "none",   "--timeout", "900"};
}

// The command under `ulimit -v`, which every office inherits.
std::vector<std::string> underAddressLimit(std::vector<std::string> argv)
{
    argv.insert(argv.begin(),
                {"sh", "-c", "ulimit -v " + std::to_string(kLimitBytes / 1024) + " && exec \"$@\"", "sh"});
    return argv;
}

void expectRefusedForMemory(const CliRun& cli, BackgroundProcess& run, const std::string& officeRoot)
{
    ASSERT_TRUE(run.wait(600000)) << "still converting";
    EXPECT_EQ(run.exitCode(), 2) << run.err();
    EXPECT_EQ(lineCount(run.err()), 1) << run.err();
    EXPECT_NE(run.err().find(kMemoryWords), std::string::npos) << run.err();
    EXPECT_TRUE(waitUntil([&] { return processesNaming(officeRoot).empty(); }, 5000)) << "an office outlived it";
    EXPECT_TRUE(cli.tmpIsEmpty()) << "a working folder or profile was left behind";
    EXPECT_TRUE(fs::is_empty(cli.out()));
}

TEST(CliMemory, ADeckBeyondAnAddressSpaceLimitFailsWithOneLine)
{
    if (kAddressSanitizer)
        GTEST_SKIP() << "the address sanitizer reserves terabytes of address space: no ulimit -v holds it";
    CliRun cli(kKoreanMessages);
    const std::string deck = heavyDeck(cli);
    // The default offices: each would take the deck whole.
    BackgroundProcess run(underAddressLimit(cli.command(convertArgs(cli, deck))));
    expectRefusedForMemory(cli, run, cli.tmp() + "/slidora-office-");

    // A deck of some hundred MB still converts under the same limit.
    const std::string light = cli.file("light.odp");
    ASSERT_TRUE(writeShapeDeck(light, 14, 2000));
    const ProcessResult r = runProcess(underAddressLimit(cli.command(convertArgs(cli, light))));
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_NE(r.out.find("(슬라이드 14장"), std::string::npos) << r.out;
    EXPECT_TRUE(cli.tmpIsEmpty());
}

TEST(CliMemory, UnderACgroupLimitNoOfficeIsKilledByTheKernel)
{
    CliRun cli(kKoreanMessages);
    const std::string heavy = heavyDeck(cli);
    const std::string lighter = lighterDeck(cli);
    const MemoryCgroup group(kLimitBytes);
    if (!group.ok())
        GTEST_SKIP() << group.problem();

    BackgroundProcess refused(group.wrap(cli.command(convertArgs(cli, heavy))));
    expectRefusedForMemory(cli, refused, cli.tmp() + "/slidora-office-");
    EXPECT_EQ(group.oomKills(), 0);

    // Three offices by its slides, one by the memory: every slide is there.
    std::vector<std::string> args = convertArgs(cli, lighter);
    args.insert(args.end(), {"--jobs", "3"});
    const ProcessResult r = runProcess(group.wrap(cli.command(args)));
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_NE(r.out.find("(슬라이드 26장"), std::string::npos) << r.out;
    EXPECT_EQ(lineCount(r.err), 1) << r.err;
    EXPECT_NE(r.err.find("LibreOffice 1개로 변환했습니다(슬라이드 수로는 3개)"), std::string::npos) << r.err;
    EXPECT_EQ(group.oomKills(), 0);
    EXPECT_TRUE(cli.tmpIsEmpty());
}

}  // namespace
