/*
 * Runs whole conversion jobs from a deck to a written movie and checks the reported progress, the
 * outcome and the files left behind. The first two tests convert real decks, one through the plain
 * percent callback and one through the fuller JobStatus, and then read the movie back to count its
 * pictures. The last gives a deck that does not exist and expects the job to end before anything
 * is built. Each test works in its own ShowFolder.
 */
#include "convert/conversion_job.h"

#include "tests/convert/show_fixture.h"
#include "tests/support/long_deck.h"
#include "tests/support/office_check.h"

#include <gtest/gtest.h>

namespace {

TEST(ConversionJob, ProgressFromExportToWrittenMovie)
{
    ShowFolder folder(0);
    folder.settings.m_strPptPath = std::string(SLIDORA_DECK_DIR) + "/three_slides.odp";
    folder.settings.m_nMovieWidth = 320;
    folder.settings.m_nMovieHeight = 240;
    // Taken before the job starts, as the check at the end compares against it.
    const size_t offices = officesStarted();
    std::vector<int> progress;
    const std::string out = folder.file("show.swf");
    const ConversionOutcome job =
        runConversionJob(folder.settings, {}, out, [&](int percent) { progress.push_back(percent); });
    ASSERT_TRUE(job.ok) << job.fault;
    EXPECT_EQ(job.slideCount, 3);
    // The export is the first 90 % of the bar, the build the rest.
    EXPECT_EQ(progress, (std::vector<int>{0, 0, 30, 60, 90, 90, 93, 96, 100}));
    const auto movie = checkedMovie(out);
    EXPECT_EQ(movie.at("header").at("frameCount"), 34);
    EXPECT_EQ(tagsNamed(movie, "DefineBitsJPEG2").size(), 3u);
    EXPECT_TRUE(std::filesystem::exists(folder.preview()));
    expectNoOfficeLeft(offices);
}

// A few slides with many build steps: the bar moves a step with every
// picture, while the count says slides.
TEST(ConversionJob, TheBarFollowsEveryPictureOfAFewSlidesWithManySteps)
{
    ShowFolder folder(0);
    folder.settings.m_strPptPath = folder.file("steps.fodp");
    // Each slide has a picture for every step and one of its whole state: 6 + 1 + 5 = 12.
    ASSERT_TRUE(writeBuildStepDeck(folder.settings.m_strPptPath, {5, 0, 4}));  // 12 pictures
    folder.settings.m_nMovieWidth = 320;
    folder.settings.m_nMovieHeight = 240;
    folder.settings.m_pagePlayer = PagePlayer::plugin;  // at the stage size: quick
    std::vector<JobStatus> seen;
    const std::string out = folder.file("show.swf");
    const ConversionOutcome job = runConversionJob(
        folder.settings, {}, out, JobStatusReport([&](const JobStatus& s) { seen.push_back(s); }), {});
    ASSERT_TRUE(job.ok) << job.fault;
    EXPECT_EQ(tagsNamed(checkedMovie(out), "DefineBitsJPEG2").size(), 12u);

    // The different values in the order they came, with repeats in a row dropped, since several
    // reports may carry the same percent or slide count.
    std::vector<int> exporting, slidesDone;
    for (size_t i = 0; i < seen.size(); ++i) {
        if (i > 0) {
            EXPECT_GE(seen[i].percent, seen[i - 1].percent) << i;
            // Compared as numbers, so the values of JobStep must stay in the order the job goes
            // through them.
            EXPECT_GE(int(seen[i].step), int(seen[i - 1].step)) << i;
        }
        if (seen[i].total > 0) {
            EXPECT_EQ(seen[i].total, 3) << i;
            EXPECT_LE(seen[i].done, 3) << i;
        }
        if (seen[i].step == JobStep::exporting) {
            if (exporting.empty() || seen[i].percent != exporting.back())
                exporting.push_back(seen[i].percent);
            if (slidesDone.empty() || seen[i].done != slidesDone.back())
                slidesDone.push_back(seen[i].done);
        }
    }
    // 0, then one step for each of the 12 pictures, 7 or 8 percent each, to 90.
    EXPECT_EQ(exporting.size(), 13u);
    // 90 percent over 12 pictures is 7.5 each, so a rise is at most 8. A bar that moved by slides
    // would jump by 30 and fail here.
    for (size_t i = 1; i < exporting.size(); ++i)
        EXPECT_LE(exporting[i] - exporting[i - 1], 8) << i;
    EXPECT_EQ(exporting.back(), kExportPercent);
    EXPECT_EQ(slidesDone, (std::vector<int>{0, 1, 2, 3}));
    ASSERT_FALSE(seen.empty());
    EXPECT_EQ(seen.back().step, JobStep::done);
    EXPECT_EQ(seen.back().percent, 100);
}

// The export's fault comes through with its kind and the deck's path. Progress stops at the first
// 0 and no preview is written.
TEST(ConversionJob, StopsWithTheExportsMessage)
{
    ShowFolder folder(0);
    folder.settings.m_strPptPath = folder.file("missing.ppt");
    std::vector<int> progress;
    const ConversionOutcome job =
        runConversionJob(folder.settings, {}, "", [&](int percent) { progress.push_back(percent); });
    EXPECT_FALSE(job.ok);
    EXPECT_EQ(job.fault.kind, FaultKind::fileMissing) << job.fault;
    EXPECT_EQ(job.fault.path, folder.file("missing.ppt"));
    EXPECT_EQ(progress, std::vector<int>{0});
    EXPECT_FALSE(std::filesystem::exists(folder.preview()));
}

}  // namespace
