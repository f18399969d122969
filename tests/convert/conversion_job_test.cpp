#include "convert/conversion_job.h"

#include "tests/convert/show_fixture.h"
#include "tests/support/office_check.h"

#include <gtest/gtest.h>

namespace {

TEST(ConversionJob, ProgressFromExportToWrittenMovie)
{
    ShowFolder folder(0);
    folder.settings.m_strPptPath = std::string(SLIDORA_DECK_DIR) + "/three_slides.odp";
    folder.settings.m_nMovieWidth = 320;
    folder.settings.m_nMovieHeight = 240;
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
