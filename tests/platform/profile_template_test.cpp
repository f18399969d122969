// The office's profile template against a real LibreOffice: made once, copied
// into every session's own profile, never written by a session, made again
// when it is broken, and left alone where others could change it.
#include "platform/automation/powerpoint.h"
#include "platform/office/impress_server.h"
#include "platform/office/office_process.h"
#include "tests/support/decks.h"
#include "tests/support/office_check.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>

namespace {

namespace fs = std::filesystem;

ImpressServerOptions cachedIn(const TempDir& dir)
{
    ImpressServerOptions options;
    options.profileCache = dir.file("cache");
    return options;
}

std::string templateFolder(const ImpressServerOptions& options)
{
    return options.profileCache + "/office-profile";
}

std::string readFile(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), {});
}

// Every file below folder with its bytes.
std::map<std::string, std::string> contents(const std::string& folder)
{
    std::map<std::string, std::string> files;
    for (const auto& entry : fs::recursive_directory_iterator(folder))
        if (entry.is_regular_file())
            files[fs::relative(entry.path(), folder).string()] = readFile(entry.path());
    return files;
}

// One Application from creation to Quit; with a deck, it also opens it and
// renders its first slide. Returns how many times an office was started for
// it (a profile the office had to make itself costs a restart).
size_t officeStartsOfOneApplication(const ImpressServerOptions& options, const std::string& deck = "")
{
    const size_t before = officesStarted();
    AutoObjectOutcome created = createImpressApplication(options);
    if (!created) {
        ADD_FAILURE() << "the office did not start: " << created.error().detail;
        return 0;
    }
    PptApplication application(created.value());
    if (!deck.empty()) {
        TempDir out;
        AutoOutcome<PptPresentations> presentations = application.Presentations();
        AutoOutcome<PptPresentation> presentation = presentations.value().Open(deck, 0, 0, 0);
        EXPECT_TRUE(presentation) << presentation.error().detail;
        if (presentation) {
            AutoOutcome<PptSlides> slides = presentation.value().Slides();
            AutoOutcome<PptSlide> slide = slides.value().Item(AutoValue::int32(1));
            EXPECT_TRUE(slide && slide.value().Export(out.file("slide.jpg"), "JPG", 64, 48));
            presentation.value().Close();
        }
    }
    application.Quit();
    return officesStarted() - before;
}

TEST(ProfileTemplate, IsMadeOnceAndCopiedIntoEverySessionsOwnProfile)
{
    TempDir dir;
    const ImpressServerOptions options = cachedIn(dir);
    const size_t before = officesStarted();

    // The first session makes the template in a session of its own (the
    // office creates the profile, exits with 81 and is started again).
    EXPECT_EQ(officeStartsOfOneApplication(options), 3u);
    const std::string folder = templateFolder(options);
    EXPECT_EQ(readFile(folder + "/slidora-template").rfind("program " + options.program + "\n", 0), 0u);
    EXPECT_NE(readFile(folder + "/profile/user/registrymodifications.xcu").find("ooSetupLastVersion"),
              std::string::npos);
    EXPECT_EQ((fs::status(options.profileCache).permissions() & fs::perms::all), fs::perms::owner_all);

    // Later sessions start once, on a copy: what they open and write stays in
    // their own profile, which goes with them.
    const auto made = contents(folder);
    EXPECT_EQ(officeStartsOfOneApplication(options, testDeck("three_slides.pptx")), 1u);
    EXPECT_EQ(officeStartsOfOneApplication(options), 1u);
    EXPECT_EQ(contents(folder), made);
    EXPECT_EQ(std::distance(fs::directory_iterator(options.profileCache), fs::directory_iterator()), 1);
    expectNoOfficeLeft(before);
}

// What the program writes to stderr while `run` runs.
std::string stderrOf(const std::function<void()>& run)
{
    TempDir dir;
    const std::string path = dir.file("stderr");
    std::fflush(stderr);
    const int saved = dup(2);
    const int file = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    dup2(file, 2);
    close(file);
    run();
    std::fflush(stderr);
    dup2(saved, 2);
    close(saved);
    return readFile(path);
}

// A template that others could have changed (a folder or file in it that
// another user owns or may write to, or a link in its place) is never
// copied: it is made again, with one line saying why.
TEST(ProfileTemplate, ATemplateNotTheUsersAloneIsMadeAgainWithOneLine)
{
    TempDir dir, elsewhere;
    const ImpressServerOptions options = cachedIn(dir);
    const std::string folder = templateFolder(options);
    ASSERT_EQ(officeStartsOfOneApplication(options), 3u);
    struct Case {
        const char* name;
        std::function<bool(const std::string& folder)> damage;  // false: not possible here
        const char* says;
    };
    const Case cases[] = {
        {"a folder others may write to",
         [](const std::string& f) { return chmod((f + "/profile/user").c_str(), 0777) == 0; },
         "writable by others"},
        {"settings another user owns",
         [](const std::string& f) {
             return geteuid() == 0 &&
                    chown((f + "/profile/user/registrymodifications.xcu").c_str(), 65534, 65534) == 0;
         },
         "belongs to another user"},
        {"a link to a template elsewhere",
         [&](const std::string& f) {
             std::error_code ec;
             fs::copy(f, elsewhere.file("planted"), fs::copy_options::recursive, ec);
             fs::remove_all(f, ec);
             fs::create_directory_symlink(elsewhere.file("planted"), f, ec);
             return !ec;
         },
         "symbolic link"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (!c.damage(folder)) {
            std::printf("skipped: %s cannot be made here\n", c.name);
            continue;
        }
        size_t starts = 0;
        const std::string said = stderrOf([&] { starts = officeStartsOfOneApplication(options); });
        EXPECT_EQ(starts, 3u);
        EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
        EXPECT_NE(said.find(c.says), std::string::npos) << said;
        EXPECT_FALSE(fs::is_symlink(folder));
        EXPECT_EQ(stderrOf([&] { starts = officeStartsOfOneApplication(options); }), "");
        EXPECT_EQ(starts, 1u);
    }
}

// A template that is incomplete, or belongs to another office program, is
// made again before the session starts; one the office cannot use whole (a
// file that cannot be copied) still gives a working session and is made again
// by the next one. Left-overs of a template maker that died are removed once
// they are an hour old.
TEST(ProfileTemplate, ABrokenTemplateIsMadeAgain)
{
    TempDir dir;
    const ImpressServerOptions options = cachedIn(dir);
    const std::string folder = templateFolder(options);
    const size_t before = officesStarted();
    ASSERT_EQ(officeStartsOfOneApplication(options), 3u);

    struct Case {
        const char* name;
        void (*damage)(const std::string& folder);
        size_t starts;  // of the session that finds the damage
    };
    const Case cases[] = {
        {"written without its mark", [](const std::string& f) { fs::remove(f + "/slidora-template"); }, 3},
        {"made for another office program",
         [](const std::string& f) {
             std::ofstream(f + "/slidora-template") << "program /opt/office/soffice.bin\n";
         },
         3},
        {"without its settings",
         [](const std::string& f) { fs::remove(f + "/profile/user/registrymodifications.xcu"); }, 3},
        // Nothing but files and folders is copied: made again at once.
        {"holding a file that cannot be copied",
         [](const std::string& f) { ASSERT_EQ(mkfifo((f + "/profile/user/pipe").c_str(), 0600), 0); }, 3},
    };
    for (const Case& c : cases) {
        c.damage(folder);
        EXPECT_EQ(officeStartsOfOneApplication(options), c.starts) << c.name;
        EXPECT_EQ(officeStartsOfOneApplication(options), 1u) << c.name;
        EXPECT_FALSE(fs::exists(folder + "/profile/user/pipe")) << c.name;
    }

    const std::string stale = options.profileCache + "/office-profile.Stale1";
    const std::string recent = options.profileCache + "/office-profile.Recent";
    fs::create_directories(stale + "/profile");
    fs::create_directories(recent);
    fs::last_write_time(stale, fs::file_time_type::clock::now() - std::chrono::hours(2));
    fs::remove(folder + "/slidora-template");
    EXPECT_EQ(officeStartsOfOneApplication(options), 3u);
    EXPECT_FALSE(fs::exists(stale));
    EXPECT_TRUE(fs::exists(recent));
    expectNoOfficeLeft(before);
}

// A profile can carry settings that run code in the office: a cache folder
// that other users may write to is not used, nor one that cannot be made.
// The sessions then start on an empty profile, as without a cache.
TEST(ProfileTemplate, ACacheFolderThatIsNotPrivateIsNotUsed)
{
    TempDir dir;
    const size_t before = officesStarted();
    ImpressServerOptions shared = cachedIn(dir);
    fs::create_directories(shared.profileCache);
    fs::permissions(shared.profileCache, fs::perms::all);
    std::ofstream(dir.file("file")) << "not a folder";
    ImpressServerOptions impossible;
    impossible.profileCache = dir.file("file") + "/cache";
    ImpressServerOptions none;
    none.profileCache.clear();

    EXPECT_EQ(officeStartsOfOneApplication(shared), 2u);
    EXPECT_TRUE(fs::is_empty(shared.profileCache));
    EXPECT_EQ(officeStartsOfOneApplication(impossible), 2u);
    EXPECT_EQ(officeStartsOfOneApplication(none), 2u);
    expectNoOfficeLeft(before);
}

}  // namespace
