// Conversions that fail while writing, met for real on a tmpfs the test
// mounts: one clear line, exit status 2, the older movie and page byte for
// byte, no temporary file in the output folder and no working folder left.
#include "tests/app/cli_run.h"
#include "tests/support/folder_files.h"
#include "tests/support/tmpfs.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>

namespace fs = std::filesystem;

namespace {

using Bytes = std::vector<uint8_t>;

TEST(CliFailedWrites, KeepTheOlderMovieAndPage)
{
    struct Case {
        const char* what;
        std::function<bool(TmpfsMount&, const std::string& folder)> prepare;
        std::vector<std::string> extra;  // more options
        const char* says;
    };
    const Case cases[] = {
        {"a full disk", [](TmpfsMount& disk, const std::string&) { return disk.fill(0); }, {}, "공간"},
        // Room for the page, not for the movie with its five sounds.
        {"a disk that fills while the movie is written",
         [](TmpfsMount& disk, const std::string&) { return disk.fill(16 * 1024); },
         {"--sound", "2"},
         "공간"},
        {"a disk too full for the Ruffle player",
         [](TmpfsMount& disk, const std::string&) { return disk.fill(64 * 1024); },
         {"--player", "ruffle"},
         "공간"},
        {"a read-only file system",
         [](TmpfsMount& disk, const std::string&) { return disk.makeReadOnly(); },
         {},
         "쓸 수 없습니다"},
        {"a folder in the page's place",
         [](TmpfsMount&, const std::string& folder) {
             fs::remove(folder + "/show.htm");
             return fs::create_directory(folder + "/show.htm");
         },
         {},
         "폴더"},
    };
    const Bytes olderMovie(3000, 0x4D), olderPage(700, 0x50);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CliRun cli(kKoreanMessages);
        cli.addSlides(5, 320, 240);
        TmpfsMount disk(cli.out(), 512 * 1024);
        SKIP_UNLESS_MOUNTED(disk);
        ShowFolder::writeFile(cli.out() + "/show.swf", olderMovie);
        ShowFolder::writeFile(cli.out() + "/show.htm", olderPage);
        ASSERT_TRUE(c.prepare(disk, cli.out())) << disk.error();

        std::vector<std::string> args = {"convert", "--images", cli.images(), "-o", cli.out() + "/show.swf"};
        args.insert(args.end(), c.extra.begin(), c.extra.end());
        const ProcessResult r = cli.run(args);
        EXPECT_EQ(r.exitCode, 2) << r.err;
        EXPECT_EQ(lineCount(r.err), 1) << r.err;
        EXPECT_NE(r.err.find(c.says), std::string::npos) << r.err;
        EXPECT_EQ(fileBytes(cli.out() + "/show.swf"), olderMovie);
        if (fs::is_regular_file(cli.out() + "/show.htm")) {
            EXPECT_EQ(fileBytes(cli.out() + "/show.htm"), olderPage);
        }
        EXPECT_FALSE(fs::exists(cli.out() + "/ruffle"));
        EXPECT_EQ(hiddenFiles(cli.out(), true), std::vector<std::string>{});
        EXPECT_TRUE(cli.tmpIsEmpty());
    }
}

// An image folder's slides go from their files straight into the movie and
// the command line keeps no working copy of it: a full TMPDIR is no hindrance.
TEST(CliFailedWrites, AFullTemporaryFolderDoesNotStopAnImageFolder)
{
    CliRun cli(kKoreanMessages);
    cli.addSlides(5, 320, 240);
    TmpfsMount tmp(cli.tmp(), 256 * 1024);
    SKIP_UNLESS_MOUNTED(tmp);
    const Bytes olderMovie(3000, 0x4D);
    ShowFolder::writeFile(cli.out() + "/show.swf", olderMovie);
    ASSERT_TRUE(tmp.fill(32 * 1024));
    fs::rename(cli.tmp() + "/filler", cli.tmp() + "/.filler");

    const ProcessResult r =
        cli.run({"convert", "--images", cli.images(), "-o", cli.out() + "/show.swf", "--no-html"});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.err, "");
    const Bytes movie = fileBytes(cli.out() + "/show.swf");
    EXPECT_GT(movie.size(), olderMovie.size());
    EXPECT_EQ(std::string(movie.begin(), movie.begin() + 3), "FWS");
    EXPECT_EQ(hiddenFiles(cli.out(), true), std::vector<std::string>{});
    EXPECT_EQ(hiddenFiles(cli.tmp(), true), std::vector<std::string>{".filler"});
    EXPECT_EQ(std::distance(fs::directory_iterator(cli.tmp()), fs::directory_iterator()), 1);
}

}  // namespace
