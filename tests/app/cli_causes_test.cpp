// Failures that name their true cause, each in one line with exit status 2:
// a deck that only claims to be huge, a full TMPDIR, a timing longer than a
// movie, a deck protected with a password.
#include "tests/app/cli_run.h"
#include "tests/support/decks.h"
#include "tests/support/long_deck.h"
#include "tests/support/tmpfs.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>

namespace fs = std::filesystem;

namespace {

// Three slides, each moving on by itself after `duration` (an ODF duration).
std::string timedDeck(const std::string& duration)
{
    std::string styles, pages;
    const char* colors[] = {"#ff0000", "#00ff00", "#0000ff"};
    for (int k = 1; k <= 3; ++k) {
        const std::string n = std::to_string(k);
        styles += "  <style:style style:name=\"dp" + n +
                  "\" style:family=\"drawing-page\"><style:drawing-page-properties draw:background-size=\"full\" "
                  "draw:fill=\"solid\" draw:fill-color=\"" +
                  colors[k - 1] + "\" presentation:transition-type=\"automatic\" presentation:duration=\"" +
                  duration + "\"/></style:style>\n";
        pages += "   <draw:page draw:name=\"page" + n + "\" draw:style-name=\"dp" + n +
                 "\" draw:master-page-name=\"Default\"/>\n";
    }
    return flatPresentation(styles, "", pages);
}

std::string escaped(const std::string& text)
{
    return std::regex_replace(text, std::regex(R"([.^$|()\[\]{}*+?\\])"), R"(\$&)");
}

void expectOneLine(const ProcessResult& r, const std::regex& line)
{
    EXPECT_EQ(r.exitCode, 2) << r.err;
    EXPECT_TRUE(std::regex_match(r.err, line)) << r.err;
}

// A header that claims every sector of its apparent 100 GiB, made sparse
// here: it once had the encrypted-deck check abort on a table it could not
// have. Now the office is asked, which finds nothing to open in it.
TEST(CliCauses, ASparseDeckClaimingItsWholeSizeIsADamagedFile)
{
    CliRun cli(kKoreanMessages);
    const std::string deck = cli.file("sparse.ppt");
    std::vector<uint8_t> header(512, 0);
    const uint8_t start[] = {0xD0, 0xCF, 0x11, 0xE0, 0xA1, 0xB1, 0x1A, 0xE1, 0, 0, 0, 0,    0,    0, 0, 0, 0,
                             0,    0,    0,    0,    0,    0,    0,    0x3E, 0, 3, 0, 0xFE, 0xFF, 9, 0, 6, 0};
    std::copy(std::begin(start), std::end(start), header.begin());
    const uint32_t sectors = uint32_t((uint64_t(100) << 30) / 512 - 1);
    for (const auto& [at, value] :
         {std::pair<size_t, uint32_t>{44, sectors}, {48, 1}, {56, 4096}, {60, 0xFFFFFFFE}, {72, sectors}})
        for (int b = 0; b < 4; ++b)
            header[at + size_t(b)] = uint8_t(value >> (8 * b));
    std::ofstream(deck, std::ios::binary).write(reinterpret_cast<const char*>(header.data()), 512);
    fs::resize_file(deck, uint64_t(100) << 30);

    const ProcessResult r = cli.run({"convert", deck, "-o", cli.out() + "/show.swf"});
    EXPECT_EQ(r.exitCode, 2) << r.err;
    EXPECT_EQ(r.err, "slidora-cli: 프레젠테이션 파일이 아니거나 파일이 손상되었습니다: " + deck + "\n");
    EXPECT_TRUE(fs::is_empty(cli.out()));
    EXPECT_TRUE(cli.tmpIsEmpty());
}

// A TMPDIR with room for the offices and a good many slide images, not for
// all of them: the slide that did not fit and the folder are named. One
// without room for an office's profile: the office's disk is named, whatever
// the office made of it (it ends, or calls the deck damaged).
TEST(CliCauses, AFullTemporaryFolderSaysTheDiskIsFull)
{
    struct Case {
        const char* what;
        size_t bytes;
        int slides;  // of a long deck; 0: the three-slide deck
        const char* offices;
        std::string line;  // a pattern, after "slidora-cli: "; TMP stands for TMPDIR
    };
    const Case cases[] = {
        {"room for one office, not for every slide", 8 << 20, 300, "1",
         "디스크에 남은 공간이 없어 [0-9]+번 슬라이드 그림을 쓰지 못했습니다: TMP/slidora-[^/]+/ImageTemp"},
        {"room for two offices, not for every slide", 8 << 20, 300, "2",
         "디스크에 남은 공간이 없어 [0-9]+번 슬라이드 그림을 쓰지 못했습니다: TMP/slidora-[^/]+/ImageTemp"},
        {"no room for the office", 300 << 10, 0, "1",
         "디스크에 남은 공간이 없어 프레젠테이션 프로그램\\(LibreOffice Impress\\)이 작업하지 못했습니다: TMP"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CliRun cli(kKoreanMessages);
        std::string deck = testDeck("three_slides.odp");
        if (c.slides > 0) {
            deck = cli.file("long.fodp");
            ASSERT_TRUE(writeLongDeck(deck, c.slides, 20));
        }
        TmpfsMount tmp(cli.tmp(), c.bytes);
        SKIP_UNLESS_MOUNTED(tmp);

        const ProcessResult r = cli.run({"convert", deck, "-o", cli.out() + "/show.swf", "--jobs", c.offices});
        const std::string line = std::regex_replace(c.line, std::regex("TMP"), escaped(cli.tmp()));
        expectOneLine(r, std::regex("slidora-cli: " + line + "\n"));
        EXPECT_TRUE(fs::is_empty(cli.out()));
        EXPECT_TRUE(cli.tmpIsEmpty());
    }
}

TEST(CliCauses, ATimingLongerThanAMovieSaysTheTimingIsTooLong)
{
    const std::string limit = "slidora-cli: 슬라이드 시간이 너무 깁니다: 무비는 최대 65535 프레임, 초당 12 "
                              "프레임으로 모두 1시간 31분 1초까지입니다 ";
    struct Case {
        const char* duration;
        std::string line;  // a pattern
    };
    // LibreOffice reads the hours of a duration into 16 bits: 999999 hours
    // reach us as fewer, but still as far too many.
    const Case cases[] = {
        {"PT2H", limit + "\\(1번 슬라이드 2시간\\)\\.\n"},
        {"PT999999H", limit + "\\(1번 슬라이드 [0-9]+시간\\)\\.\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.duration);
        CliRun cli(kKoreanMessages);
        const std::string deck = cli.file("timed.fodp");
        std::ofstream(deck) << timedDeck(c.duration);
        const ProcessResult r =
            cli.run({"convert", deck, "-o", cli.out() + "/show.swf", "--timings", "--size", "160x120"});
        expectOneLine(r, std::regex(c.line));
        EXPECT_TRUE(fs::is_empty(cli.out()));
        EXPECT_TRUE(cli.tmpIsEmpty());
    }
}

TEST(CliCauses, APasswordProtectedOdpIsRefusedAsSuch)
{
    CliRun cli(kKoreanMessages);
    const std::string deck = testDeckSource("protected.odp");
    const ProcessResult r = cli.run({"convert", deck, "-o", cli.out() + "/show.swf"});
    EXPECT_EQ(r.exitCode, 2) << r.err;
    EXPECT_EQ(r.err, "slidora-cli: 암호로 보호된 프레젠테이션은 열 수 없습니다: " + deck + "\n");
    EXPECT_TRUE(fs::is_empty(cli.out()));
    EXPECT_TRUE(cli.tmpIsEmpty());
}

}  // namespace
