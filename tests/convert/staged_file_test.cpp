// Failed writes met for real on small tmpfs mounts: a full disk, a read-only
// file system, a missing folder, a folder in the file's place. The older file
// stays byte for byte, and no temporary file is left.
#include "convert/movie_file.h"
#include "convert/publish.h"
#include "convert/slide_show.h"
#include "movie/movie.h"
#include "movie/shape.h"
#include "tests/convert/show_fixture.h"
#include "tests/support/folder_files.h"
#include "tests/support/tmpfs.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>

namespace fs = std::filesystem;

namespace {

using Bytes = std::vector<uint8_t>;

// A movie of one picture whose bytes are `size` long (not checked by the writer).
Result<> writeMovie(const std::string& path, size_t size)
{
    static const Bytes picture(size, 0x5A);
    SwfMovie movie;
    SwfImage image(movie, -3200, -2400, 3200, 2400, 320, 240, picture.data(), uint32_t(picture.size()));
    movie.getFrame(0).add(image);
    return writeMovieFile(movie, path);
}

// The plug-in page of the movie beside it, as the publication writes it.
Result<> writePage(const std::string& target)
{
    PublishRequest request;
    request.moviePath = fs::path(target).replace_extension(".swf").string();
    request.player = PagePlayer::plugin;
    MoviePublication publication(request);
    if (Result<> prepared = publication.prepare(); !prepared)
        return prepared;
    if (Result<> written = publication.beforeCommit()(makeDefaultSettings("/nowhere"), ""); !written)
        return written;
    return publication.commit();
}

struct Writer {
    const char* what;
    const char* name;  // of the file written
    size_t size;       // about how many bytes it writes
    std::function<Result<>(const std::string& target, const TempDir& scratch)> write;
};

const Writer kWriters[] = {
    {"movie", "show.swf", 100000,
     [](const std::string& target, const TempDir&) { return writeMovie(target, 100000); }},
    {"copy", "copy.swf", 100000,
     [](const std::string& target, const TempDir& scratch) {
         ShowFolder::writeFile(scratch.file("source"), Bytes(100000, 0x33));
         return copyFileReplacing(scratch.file("source"), target);
     }},
    {"page", "show.htm", 700, [](const std::string& target, const TempDir&) { return writePage(target); }},
};

enum class Condition { full, nearlyFull, readOnly, folderMissing, folderInTheWay };

struct ConditionCase {
    Condition condition;
    const char* what;
    FaultKind kind;
    int error;  // the errno the outcome carries; 0: none to check
};

const ConditionCase kConditions[] = {
    {Condition::full, "a full disk", FaultKind::diskFull, ENOSPC},
    {Condition::nearlyFull, "a disk that fills while writing", FaultKind::diskFull, ENOSPC},
    {Condition::readOnly, "a read-only file system", FaultKind::folderNotWritable, EROFS},
    {Condition::folderMissing, "a removed folder", FaultKind::folderMissing, ENOENT},
    {Condition::folderInTheWay, "a folder of the file's name", FaultKind::folderInTheWay, 0},
};

TEST(FailedWrites, LeaveTheOlderFileAndNoTemporaryFile)
{
    const Bytes older(3000, 0x4F);
    for (const Writer& writer : kWriters) {
        for (const ConditionCase& c : kConditions) {
            // A page is too small to fill a disk half-way.
            if (c.condition == Condition::nearlyFull && writer.size < 20000)
                continue;
            SCOPED_TRACE(std::string(writer.what) + " on " + c.what);
            TempDir scratch;
            TmpfsMount disk(scratch.file("disk"), 256 * 1024);
            SKIP_UNLESS_MOUNTED(disk);
            std::string folder = disk.folder();
            std::string target = folder + "/" + writer.name;
            ShowFolder::writeFile(target, older);
            switch (c.condition) {
            case Condition::full:
                ASSERT_TRUE(disk.fill(0));
                break;
            case Condition::nearlyFull:
                ASSERT_TRUE(disk.fill(16 * 1024));
                ASSERT_GT(disk.freeBytes(), 0u);
                break;
            case Condition::readOnly:
                ASSERT_TRUE(disk.makeReadOnly()) << disk.error();
                break;
            case Condition::folderMissing:
                folder += "/gone";
                target = folder + "/" + writer.name;
                break;
            case Condition::folderInTheWay:
                fs::remove(target);
                fs::create_directory(target);
                break;
            }

            const Result<> r = writer.write(target, scratch);
            ASSERT_FALSE(r.ok());
            EXPECT_EQ(r.fault().kind, c.kind) << r.fault();
            // The folder is named where the folder is at fault, else the file.
            const bool ofFolder = c.kind == FaultKind::folderNotWritable || c.kind == FaultKind::folderMissing;
            EXPECT_EQ(r.fault().path, ofFolder ? folder : target) << r.fault();
            if (c.error != 0) {
                EXPECT_EQ(r.fault().error, c.error) << std::strerror(r.fault().error);
            }
            if (c.condition == Condition::folderInTheWay)
                EXPECT_TRUE(fs::is_directory(target) && fs::is_empty(target));
            else if (c.condition == Condition::folderMissing)
                EXPECT_FALSE(fs::exists(folder));
            else
                EXPECT_EQ(fileBytes(target), older);
            EXPECT_EQ(hiddenFiles(disk.folder()), std::vector<std::string>{});
        }
    }
}

TEST(FailedWrites, ReplacingKeepsTheOlderFilesMode)
{
    TempDir dir;
    const std::string target = dir.file("show.swf");
    ShowFolder::writeFile(target, Bytes(10, 1));
    chmod(target.c_str(), 0640);
    ASSERT_TRUE(writeMovie(target, 500).ok());
    struct stat info {};
    ASSERT_EQ(stat(target.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 07777, 0640u);
    EXPECT_GT(fileBytes(target).size(), 500u);
    EXPECT_EQ(hiddenFiles(dir.path().string()), std::vector<std::string>{});
}

// The working copy is made before the movie takes its place: when the copy
// fails, the older movie and the older working copy both stay.
TEST(FailedWrites, AFullWorkingFolderKeepsTheOlderMovie)
{
    ShowFolder show(3, 320, 240);
    TmpfsMount work(show.file("ImageTemp"), 256 * 1024);
    SKIP_UNLESS_MOUNTED(work);
    for (int k = 1; k <= 3; ++k)
        ShowFolder::writeFile(show.slidePath(k), makeSolidJpeg(320, 240, 0, 0, 200));
    const Bytes olderPreview(2000, 0x50), olderMovie(2000, 0x4D);
    ShowFolder::writeFile(show.preview(), olderPreview);
    fs::create_directory(show.file("out"));
    const std::string output = show.file("out/show.swf");
    ShowFolder::writeFile(output, olderMovie);
    ASSERT_TRUE(work.fill(0));

    const BuildOutcome r = BuildSlideShow({.settings = show.settings, .slideCount = 3, .outputPath = output});
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.fault.kind, FaultKind::diskFull) << r.fault;
    EXPECT_EQ(fileBytes(output), olderMovie);
    EXPECT_EQ(fileBytes(show.preview()), olderPreview);
    EXPECT_EQ(hiddenFiles(show.file("out")), std::vector<std::string>{});
    EXPECT_EQ(hiddenFiles(work.folder()), std::vector<std::string>{});
}

}  // namespace
