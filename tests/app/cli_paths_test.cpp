// Where slidora-cli writes, provoked for real: the page beside the movie
// whatever the output is called, never over an input or something that is not
// a file, through a link to a file, names as long as the file system allows,
// decks named like options or not in UTF-8.
#include "tests/app/cli_run.h"
#include "tests/support/decks.h"
#include "tests/support/folder_files.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>

namespace fs = std::filesystem;

namespace {

using Bytes = std::vector<uint8_t>;

// The size is tested first, so a short or empty file is refused before b[0] to b[2] are read.
// "FWS" opens an uncompressed SWF; one that starts with any other signature does not count as a
// movie here.
bool isMovie(const std::string& path)
{
    const Bytes b = fileBytes(path);
    return b.size() > 21 && b[0] == 'F' && b[1] == 'W' && b[2] == 'S';
}

TEST(CliPaths, RelativeOutputsPutThePageBesideTheMovie)
{
    struct Case {
        const char* output;  // typed in out/o2/sub
        const char* movie;   // below out/
        const char* page;
    };
    // Only the ending ".swf" gives way to ".htm": show.swf gets show.htm, but x.flash gets
    // x.flash.htm and ab gets ab.htm. The dots in "./ab" and "../sub/./s" belong to the folders
    // and must not be taken for the start of an extension.
    const Case cases[] = {
        {"./ab", "o2/sub/ab", "o2/sub/ab.htm"},
        {"movie", "o2/sub/movie", "o2/sub/movie.htm"},
        {"show.swf", "o2/sub/show.swf", "o2/sub/show.htm"},
        {"../up.swf", "o2/up.swf", "o2/up.htm"},
        {"./x.flash", "o2/sub/x.flash", "o2/sub/x.flash.htm"},
        {"../sub/./s", "o2/sub/s", "o2/sub/s.htm"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.output);
        // Each case has its own CliRun, so the count of names at the end of the loop starts from
        // the same two entries.
        CliRun cli(kKoreanMessages);
        cli.addSlides(2);
        const std::string sub = cli.out() + "/o2/sub";
        fs::create_directories(sub);
        // What the old rule overwrote in the parent folder.
        ShowFolder::writeFile(cli.out() + "/o2/subhtm", {'k', 'e', 'e', 'p'});
        // The run starts in sub and the output is passed on as typed, so the program itself has to
        // resolve "../up.swf" to out/o2/up.swf.
        const ProcessResult r = cli.runIn(sub, {"convert", "--images", cli.images(), "-o", c.output, "-q"});
        ASSERT_EQ(r.exitCode, 0) << r.err;
        EXPECT_TRUE(isMovie(cli.out() + "/" + c.movie));
        EXPECT_NE(fileBytes(cli.out() + "/" + c.page).size(), 0u);
        EXPECT_EQ(fileBytes(cli.out() + "/o2/subhtm"), (Bytes{'k', 'e', 'e', 'p'}));
        // The folder o2 starts with two names, sub and subhtm, and the movie and its page add two
        // more. Summing both folders gives 4 wherever the pair lands: "../up.swf" makes 4 + 0,
        // "movie" makes 2 + 2.
        const size_t written = namesIn(cli.out() + "/o2").size() + namesIn(sub).size();
        EXPECT_EQ(written, 2u + 2u) << "only the movie and its page are new";
    }
}

// Outputs that would replace an input or something that is not a file are
// refused before any work, and left as they were.
TEST(CliPaths, OutputsThatMayNotBeReplacedAreRefused)
{
    struct Case {
        const char* what;
        std::function<bool(CliRun&)> prepare;  // false: cannot be made here
        std::vector<std::string> args;         // IMAGES, OUT and DECK are replaced
        const char* says;
        std::string untouched;  // OUT/... that must keep its kind and bytes
    };
    // Each case names its words, not just the exit status, because the reasons differ: the output
    // is an input, is no regular file, is a folder or is a link to nothing.
    const Case cases[] = {
        {"the deck itself", [](CliRun&) { return true; }, {"DECK", "-o", "DECK"}, "입력 파일과 같습니다", ""},
        {"the deck through another path",
         [](CliRun&) { return true; },
         {"DECK", "-o", "OUT/../out/deck.fodp", "--no-html"},
         "입력 파일과 같습니다",
         ""},
        {"the deck as the page",
         [](CliRun& c) {
             // The output deck.swf is not the input, but the page derived from it, deck.htm, is.
             // After this rename deck.fodp no longer exists, so the later check of its bytes is
             // conditional.
             fs::rename(c.out() + "/deck.fodp", c.out() + "/deck.htm");
             return true;
         },
         {"OUT/deck.htm", "-o", "OUT/deck.swf"},
         "입력 파일과 같습니다",
         "deck.htm"},
        {"a slide image",
         [](CliRun&) { return true; },
         {"--images", "IMAGES", "-o", "IMAGES/Slide2.jpg", "--no-html"},
         "입력 파일과 같습니다",
         ""},
        {"a link to a slide image",
         [](CliRun& c) {
             // The link has a name of its own in out/, so only following it shows that the movie
             // would land on an input slide.
             fs::create_symlink(c.images() + "/Slide1.jpg", c.out() + "/link.swf");
             return true;
         },
         {"--images", "IMAGES", "-o", "OUT/link.swf"},
         "입력 파일과 같습니다",
         "link.swf"},
        {"a FIFO",
         [](CliRun& c) { return mkfifo((c.out() + "/f.swf").c_str(), 0644) == 0; },
         {"--images", "IMAGES", "-o", "OUT/f.swf"},
         "일반 파일이 아닌",
         "f.swf"},
        {"a FIFO as the page",
         [](CliRun& c) { return mkfifo((c.out() + "/f.htm").c_str(), 0644) == 0; },
         {"--images", "IMAGES", "-o", "OUT/f.swf"},
         "일반 파일이 아닌",
         "f.htm"},
        {"a character device",
         [](CliRun& c) { return mknod((c.out() + "/null.swf").c_str(), S_IFCHR | 0666, makedev(1, 3)) == 0; },
         {"--images", "IMAGES", "-o", "OUT/null.swf", "--no-html"},
         "일반 파일이 아닌",
         "null.swf"},
        {"a folder",
         [](CliRun& c) { return fs::create_directory(c.out() + "/d.swf"); },
         {"--images", "IMAGES", "-o", "OUT/d.swf"},
         "폴더",
         "d.swf"},
        {"a dangling link",
         [](CliRun& c) {
             // The target is never created, so the link resolves to nothing. Only lstat can look
             // at it, as stat would fail.
             fs::create_symlink(c.out() + "/nowhere", c.out() + "/dangling.swf");
             return true;
         },
         {"--images", "IMAGES", "-o", "OUT/dangling.swf"},
         "링크",
         "dangling.swf"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CliRun cli(kKoreanMessages);
        cli.addSlides(2);
        fs::copy_file(testDeckSource("three_slides.fodp"), cli.out() + "/deck.fodp");
        // Making a device node usually needs privileges. Such a case is skipped, not failed, and
        // errno still holds the reason from the call that prepare made last.
        if (!c.prepare(cli)) {
            std::printf("skipped: %s cannot be made here (%s)\n", c.what, std::strerror(errno));
            continue;
        }
        struct stat before {};
        const std::string kept = cli.out() + "/" + c.untouched;
        // This has to come after prepare, which makes the file, and before the run. lstat
        // describes a link itself and not its target, so a link replaced by a regular file would
        // show.
        lstat(kept.c_str(), &before);
        const Bytes deck = fileBytes(cli.out() + "/deck.fodp");
        std::vector<std::string> args = {"convert"};
        // withFolders fills in IMAGES and OUT, and DECK is replaced here only when it is the whole
        // argument. That is why the case with another path to the deck spells it out from OUT.
        for (const std::string& a : cli.withFolders(c.args))
            args.push_back(a == "DECK" ? cli.out() + "/deck.fodp" : a);
        const ProcessResult r = cli.run(args);
        EXPECT_EQ(r.exitCode, 2) << r.err;
        // One line on stderr means that the refusal came with no further messages, such as those
        // of a conversion under way.
        EXPECT_EQ(lineCount(r.err), 1) << r.err;
        EXPECT_NE(r.err.find(c.says), std::string::npos) << r.err;
        EXPECT_TRUE(cli.tmpIsEmpty());
        if (fs::exists(cli.out() + "/deck.fodp")) {
            EXPECT_EQ(fileBytes(cli.out() + "/deck.fodp"), deck);
        }
        // Slide2.jpg is the output of the slide image case; had the program written through, the
        // picture would now start with "FWS".
        EXPECT_FALSE(isMovie(cli.images() + "/Slide2.jpg"));
        if (!c.untouched.empty()) {
            struct stat after {};
            ASSERT_EQ(lstat(kept.c_str(), &after), 0);
            // st_mode holds the file type as well as the permissions, so a FIFO, folder or link
            // turned into a regular file fails here. The same inode number shows that no new file
            // was renamed over the old one.
            EXPECT_EQ(after.st_mode, before.st_mode);
            EXPECT_EQ(after.st_ino, before.st_ino);
        }
        // Names that start with a dot are taken for staged output, which a refused run must not
        // leave beside the target.
        for (const std::string& name : namesIn(cli.out()))
            EXPECT_NE(name[0], '.') << "a temporary file was left: " << name;
    }
}

// A link to a file is written through: the file it names is replaced in its
// own folder, with its mode, and the link stays.
TEST(CliPaths, ALinkToAFileIsWrittenThrough)
{
    CliRun cli(kKoreanMessages);
    cli.addSlides(2);
    fs::create_directories(cli.out() + "/real");
    ShowFolder::writeFile(cli.out() + "/real/target.swf", {'o', 'l', 'd'});
    // A file newly made under the common umask 022 would have mode 0640 only if the program copied
    // it from the old one; the default would be 0644.
    chmod((cli.out() + "/real/target.swf").c_str(), 0640);
    // A relative target counts from the link's own folder, out/, and not from the folder the
    // program runs in.
    fs::create_symlink("real/target.swf", cli.out() + "/show.swf");
    const ProcessResult r = cli.run({"convert", "--images", cli.images(), "-o", cli.out() + "/show.swf", "-q"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_TRUE(fs::is_symlink(cli.out() + "/show.swf"));
    // read_symlink returns the stored text, so a link rewritten to an absolute path would fail
    // although it led to the same file.
    EXPECT_EQ(fs::read_symlink(cli.out() + "/show.swf"), "real/target.swf");
    EXPECT_TRUE(isMovie(cli.out() + "/real/target.swf"));
    struct stat info {};
    ASSERT_EQ(stat((cli.out() + "/real/target.swf").c_str(), &info), 0);
    // The mask drops the file type bits and keeps the permissions with the set-id and sticky bits.
    EXPECT_EQ(info.st_mode & 07777, 0640u);
    // A single name here shows that neither a staged file nor the page was left in the target's
    // folder.
    EXPECT_EQ(namesIn(cli.out() + "/real"), std::vector<std::string>{"target.swf"});
    // The page goes beside the name the user gave.
    EXPECT_EQ(namesIn(cli.out()), (std::vector<std::string>{"real", "show.htm", "show.swf"}));
}

TEST(CliPaths, NamesAsLongAsTheFileSystemAllows)
{
    CliRun cli(kKoreanMessages);
    cli.addSlides(2);
    // 251 letters and ".swf" make 255 bytes, the longest name common Linux file systems take. The
    // page's name is as long, and a staging name made by adding to either would be too long to
    // create.
    const std::string name(251, 'n');
    const ProcessResult r =
        cli.run({"convert", "--images", cli.images(), "-o", cli.out() + "/" + name + ".swf", "-q"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(namesIn(cli.out()), (std::vector<std::string>{name + ".htm", name + ".swf"}));
    EXPECT_TRUE(isMovie(cli.out() + "/" + name + ".swf"));
}

// "--" ends the options, so a deck may be called like one; a deck whose path
// is not UTF-8 opens like any other.
TEST(CliPaths, DecksNamedLikeOptionsOrNotInUtf8)
{
    CliRun cli;
    // The literal is split because a hex escape takes in every hex digit that follows, and the c
    // of "ck" is one. Byte E9 would open a three-byte UTF-8 sequence, but c cannot continue it.
    const std::string latin1 = "d\xE9"
                               "ck";
    fs::create_directories(cli.out() + "/" + latin1);
    fs::copy_file(testDeckSource("three_slides.fodp"), cli.out() + "/-x.fodp");
    fs::copy_file(testDeckSource("three_slides.fodp"), cli.out() + "/" + latin1 + "/" + latin1 + ".fodp");

    // Running inside out/ lets the deck be typed as a bare "-x.fodp"; with a folder before it, the
    // argument would not start with a dash.
    ProcessResult r =
        cli.runIn(cli.out(), {"convert", "-o", "dash.swf", "--size", "160x120", "-q", "--", "-x.fodp"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_TRUE(isMovie(cli.out() + "/dash.swf"));
    // The same name without "--" is read as an option. That is a usage error with status 1, unlike
    // the refused outputs above, which end with 2.
    r = cli.runIn(cli.out(), {"convert", "-x.fodp", "-o", "dash.swf"});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_NE(r.err.find("unknown option '-x.fodp'"), std::string::npos) << r.err;

    // The odd byte stands in both the folder and the file name. There is no -q here, because the
    // count of slides is read from stdout.
    r = cli.run({"convert", cli.out() + "/" + latin1 + "/" + latin1 + ".fodp", "-o", cli.out() + "/latin1.swf",
                 "--size", "160x120"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_NE(r.out.find("3 slides"), std::string::npos) << r.out;
    EXPECT_TRUE(cli.tmpIsEmpty());
}

}  // namespace
