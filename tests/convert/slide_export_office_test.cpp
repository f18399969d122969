// The slide export and the probe with the real presentation server:
// LibreOffice, started and ended by each sequence.
#include "convert/slide_export.h"
#include "platform/office/profile_template.h"
#include "platform/whole_file.h"
#include "tests/convert/expected_fault.h"
#include "tests/support/compound_file_builder.h"
#include "convert/slide_show.h"
#include "convert/work_files.h"
#include "tests/support/decks.h"
#include "tests/support/long_deck.h"
#include "tests/support/jpeg_file.h"
#include "tests/support/office_check.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace {

namespace fs = std::filesystem;

using Rgb = std::array<int, 3>;

using Points = std::vector<std::pair<int, int>>;

// For the classic page, whose slides are rendered at the movie size.
AppSettings movieSizeSettings(const TempDir& work)
{
    AppSettings settings = makeDefaultSettings(work.path().string());
    settings.m_pagePlayer = PagePlayer::plugin;
    return settings;
}

// A baseline colour JPEG of the size given, of one colour at the points given
// (by default two corners and the centre).
void expectSlideImage(const std::string& path, int width, int height, Rgb colour, Points points = {})
{
    // The default points lie two pixels inside the edges; for 640 x 480 they are (2, 2), (637,
    // 477) and (320, 240). Together they show that the colour reaches opposite corners, with no
    // border left around the slide.
    if (points.empty())
        points = {{2, 2}, {width - 3, height - 3}, {width / 2, height / 2}};
    const JpegFile image = readJpegFile(path);
    // Leaves this helper only. The calling test continues, so one unreadable image does not hide
    // the results for the others.
    ASSERT_TRUE(image.decoded) << path;
    // 0xC0 is the JPEG marker for a baseline frame; a progressive image would have 0xC2.
    EXPECT_EQ(image.startOfFrame, 0xC0) << path << " is not a baseline JPEG";
    EXPECT_EQ(image.components, 3) << path;
    EXPECT_EQ(image.width, width) << path;
    EXPECT_EQ(image.height, height) << path;
    for (auto [x, y] : points) {
        const Rgb got = image.pixel(x, y);
        // JPEG is lossy and the colours pass through another colour space, so each channel may be
        // off by up to 12.
        for (int c = 0; c < 3; ++c)
            EXPECT_NEAR(got[c], colour[c], 12) << path << " at " << x << "," << y << " channel " << c;
    }
}

// The parameter is the file extension, so the same three slides are exported from each format.
class ExportSlidesInEveryFormat : public testing::TestWithParam<const char*> {};

TEST_P(ExportSlidesInEveryFormat, RendersEverySlideAtTheMovieSize)
{
    const size_t before = officesStarted();
    TempDir work;
    AppSettings settings = movieSizeSettings(work);
    settings.m_strPptPath = testDeck(std::string("three_slides.") + GetParam());
    const SlideExportResult result = ExportSlides(settings, {});
    ASSERT_TRUE(result.ok()) << result.problem;
    EXPECT_EQ(result.slideCount, 3);
    const Rgb backgrounds[] = {{255, 0, 0}, {0, 255, 0}, {0, 0, 255}};
    for (int i = 1; i <= 3; ++i)
        expectSlideImage(work.file("ImageTemp/Slide" + std::to_string(i) + ".jpg"), 640, 480, backgrounds[i - 1]);
    EXPECT_FALSE(fs::exists(work.file("ImageTemp/Slide4.jpg")));
    expectNoOfficeLeft(before);
}

INSTANTIATE_TEST_SUITE_P(Decks, ExportSlidesInEveryFormat, testing::Values("ppt", "pptx", "odp"));

TEST(ExportSlidesWithOffice, LeavesTheImagesOfALongerEarlierPresentation)
{
    const size_t before = officesStarted();
    TempDir work;
    AppSettings settings = movieSizeSettings(work);
    settings.m_strPptPath = testDeck("three_slides.odp");
    ASSERT_TRUE(ExportSlides(settings, {}).ok());
    settings.m_strPptPath = testDeck("wide.ppt");
    settings.m_nMovieWidth = 320;
    settings.m_nMovieHeight = 180;
    const SlideExportResult result = ExportSlides(settings, {});
    ASSERT_TRUE(result.ok()) << result.problem;
    EXPECT_EQ(result.slideCount, 1);
    expectSlideImage(work.file("ImageTemp/Slide1.jpg"), 320, 180, {255, 255, 0});
    expectSlideImage(work.file("ImageTemp/Slide2.jpg"), 640, 480, {0, 255, 0});
    expectNoOfficeLeft(before);
}

TEST(ExportSlidesWithOffice, TheBundledSampleExports)
{
    const size_t before = officesStarted();
    TempDir work;
    AppSettings settings = movieSizeSettings(work);
    settings.m_strPptPath = std::string(SLIDORA_SOURCE_DIR) + "/samples/sample.fodp";
    const SlideExportResult result = ExportSlides(settings, {});
    ASSERT_TRUE(result.ok()) << result.problem;
    EXPECT_EQ(result.slideCount, 5);
    // The title slide's dark blue, the light paper of the others, the closing
    // green, each in the top left corner.
    const Points corner = {{2, 2}};
    expectSlideImage(work.file("ImageTemp/Slide1.jpg"), 640, 480, {0x1f, 0x38, 0x64}, corner);
    for (int i = 2; i <= 4; ++i)
        expectSlideImage(work.file("ImageTemp/Slide" + std::to_string(i) + ".jpg"), 640, 480, {0xf4, 0xf1, 0xea},
                         corner);
    expectSlideImage(work.file("ImageTemp/Slide5.jpg"), 640, 480, {0x2e, 0x7d, 0x5b}, corner);
    // The middle of the picture on slide 3 is the red roof of its house.
    expectSlideImage(work.file("ImageTemp/Slide3.jpg"), 640, 480, {190, 40, 40}, {{320, 240}});
    expectNoOfficeLeft(before);
}

TEST(ProbePresentationWithOffice, AFourByThreeDeck)
{
    const size_t before = officesStarted();
    TempDir work;
    const AppSettings settings = movieSizeSettings(work);
    const PresentationProbeResult result = ProbePresentation(testDeck("three_slides.pptx"), settings, {});
    ASSERT_TRUE(result.ok()) << result.problem;
    EXPECT_EQ(result.slideCount, 3);
    EXPECT_EQ(result.slideWidth, 720);
    EXPECT_EQ(result.slideHeight, 540);
    expectSlideImage(work.file("ImageTemp/MainSlide.jpg"), 392, 253, {255, 0, 0});
    expectSlideImage(work.file("ImageTemp/ScreenSlide.jpg"), 162, 112, {255, 0, 0});
    expectNoOfficeLeft(before);
}

TEST(ProbePresentationWithOffice, ASixteenByNineDeck)
{
    const size_t before = officesStarted();
    TempDir work;
    const AppSettings settings = movieSizeSettings(work);
    const PresentationProbeResult result = ProbePresentation(testDeck("wide.ppt"), settings, {});
    ASSERT_TRUE(result.ok()) << result.problem;
    EXPECT_EQ(result.slideCount, 1);
    EXPECT_EQ(result.slideWidth, 960);
    EXPECT_EQ(result.slideHeight, 540);
    // The thumbnails keep their sizes whatever the slide's proportions.
    expectSlideImage(work.file("ImageTemp/MainSlide.jpg"), 392, 253, {255, 255, 0});
    expectSlideImage(work.file("ImageTemp/ScreenSlide.jpg"), 162, 112, {255, 255, 0});
    expectNoOfficeLeft(before);
}

// A profile template of the test's own in `cache`, made before a test counts
// the offices it starts: another test's run (or the first run after a build)
// may make the shared one again meanwhile, and making one starts an office too.
bool ownProfileTemplate(const TempDir& cache)
{
    return setenv("XDG_CACHE_HOME", cache.path().c_str(), 1) == 0 &&
           !readyProfileTemplate(ImpressServerOptions{}).empty();
}

// A long deck rendered by four offices at once: every slide image and so the
// movie are the same bytes as with one office. Long enough that the offices
// started after the first take part even on a loaded machine.
TEST(ExportSlidesWithOffice, FourOfficesMakeTheMovieOneOfficeMakes)
{
    constexpr int kSlides = 150;
    TempDir work;
    const std::string deck = work.file("long.fodp");
    writeLongDeck(deck, kSlides);
    AppSettings settings = movieSizeSettings(work);
    settings.m_strPptPath = deck;
    settings.m_nMovieWidth = 320;
    settings.m_nMovieHeight = 240;
    settings.m_nEffect = effectOverlap;
    const TempDir cache;
    ASSERT_TRUE(ownProfileTemplate(cache));

    std::vector<uint8_t> movies[2];
    for (const int offices : {1, 4}) {
        SCOPED_TRACE(std::to_string(offices) + " offices");
        const size_t before = officesStarted();
        const SlideExportResult result = ExportSlides(settings, {.offices = offices});
        ASSERT_TRUE(result.ok()) << result.problem;
        EXPECT_EQ(result.slideCount, kSlides);
        EXPECT_EQ(officesStarted() - before, size_t(offices));
        if (offices > 1) {
            EXPECT_GE(result.officesRendering, 2) << "no second office took part";
        }
        expectNoOfficeLeft(before);
        const std::string movie = work.file("movie" + std::to_string(offices) + ".swf");
        ASSERT_TRUE(
            BuildSlideShow({.settings = settings, .slideCount = result.slideCount, .outputPath = movie}).ok);
        ASSERT_TRUE(readWholeFile(movie, movies[offices > 1]));
        for (int k = 1; k <= kSlides; ++k)
            std::filesystem::remove(work.file("ImageTemp/Slide" + std::to_string(k) + ".jpg"));
    }
    EXPECT_GT(movies[0].size(), size_t(kSlides) * 1000u);
    EXPECT_TRUE(movies[0] == movies[1]) << "the movies differ";
}

// A short deck whose slides have many build steps is as much work as a long
// one: its pictures, not its slides, decide the offices (as many as the
// slides can keep busy), and every step's picture is rendered.
TEST(ExportSlidesWithOffice, ManyBuildStepsShareTheWorkAsManySlidesDo)
{
    TempDir work;
    const std::string deck = work.file("steps.fodp");
    ASSERT_TRUE(writeBuildStepDeck(deck, {12, 12, 12, 12}));  // 52 pictures
    AppSettings settings = movieSizeSettings(work);
    settings.m_strPptPath = deck;
    settings.m_nMovieWidth = 320;
    settings.m_nMovieHeight = 240;
    const TempDir cache;
    ASSERT_TRUE(ownProfileTemplate(cache));
    const size_t before = officesStarted();
    const SlideExportResult result = ExportSlides(settings, {.offices = 8});
    ASSERT_TRUE(result.ok()) << result.problem;
    EXPECT_EQ(result.slideCount, 4);
    // One office per slide at the most: an office renders a slide with its steps.
    EXPECT_EQ(officesStarted() - before, 4u);
    EXPECT_FALSE(result.memoryNote);
    expectNoOfficeLeft(before);
    for (int k = 1; k <= 4; ++k)
        for (int step = 0; step < 12; ++step)
            EXPECT_TRUE(fs::exists(slideStepImagePath(settings.m_strWorkDir, k, step))) << k << "-" << step;
}

// Each bad file gives its own message; the office started for it is gone afterwards.
TEST(ExportSlidesWithOffice, BadFilesGiveTheirMessage)
{
    TempDir work;
    std::ofstream(work.file("corrupt.ppt"), std::ios::binary) << std::string("\xD0\xCF\x11\xE0 torn off here", 18);
    std::ofstream(work.file("empty.odp")).close();
    // Encrypted decks no office made: a .ppt that says it is encrypted, and an
    // encrypted OOXML package. Encrypted decks, the office's own .odp with a
    // password among them, are refused before any office starts.
    auto writeBytes = [&](const std::string& name, const std::vector<uint8_t>& bytes) {
        std::ofstream(work.file(name), std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    };
    writeBytes("locked.ppt", buildCompoundFile(powerPointStreams(kEncryptedHeaderToken, true)));
    writeBytes("locked.pptx", buildCompoundFile({{"EncryptionInfo", std::vector<uint8_t>(200, 4)},
                                                 {"EncryptedPackage", std::vector<uint8_t>(6000, 0x5A)}}));
    struct Case {
        std::string path;
        ExpectedFault expected;
        bool startsOffice;
    };
    const Case cases[] = {
        {work.file("missing.pptx"), ExpectedFault{FaultKind::fileMissing, work.file("missing.pptx")}, false},
        {work.file("empty.odp"), ExpectedFault{FaultKind::fileEmpty, work.file("empty.odp")}, false},
        {work.file("corrupt.ppt"), ExpectedFault{FaultKind::damaged, work.file("corrupt.ppt")}, true},
        {testDeckSource("protected.odp"), ExpectedFault{FaultKind::password, testDeckSource("protected.odp")},
         false},
        {work.file("locked.ppt"), ExpectedFault{FaultKind::password, work.file("locked.ppt")}, false},
        {work.file("locked.pptx"), ExpectedFault{FaultKind::password, work.file("locked.pptx")}, false},
    };
    for (const auto& c : cases) {
        const size_t before = officesStarted();
        AppSettings settings = movieSizeSettings(work);
        settings.m_strPptPath = c.path;
        const SlideExportResult result = ExportSlides(settings, {});
        EXPECT_FALSE(result.ok()) << c.path;
        c.expected.check(result.problem);
        if (c.startsOffice)
            expectNoOfficeLeft(before);
        else
            EXPECT_EQ(officesStarted(), before) << "an office was started for " << c.path;
    }
    EXPECT_FALSE(fs::exists(work.file("ImageTemp/Slide1.jpg")));
}

// A slide larger than a movie is rendered scaled down to fit, with the
// deck's aspect ratio, by the office itself: no larger image is ever made.
TEST(ExportSlidesWithOffice, ASlideLargerThanAMovieIsRenderedToFit)
{
    TempDir work;
    const size_t before = officesStarted();
    AppSettings settings = movieSizeSettings(work);
    settings.m_strPptPath = testDeckSource("full_hd.fodp");
    const PresentationProbeResult result = exportSlidesAtSlideSize(settings, {});
    ASSERT_TRUE(result.ok()) << result.problem;
    EXPECT_EQ(result.slideWidth, 1919);  // 1920 points, as the office reports them
    EXPECT_EQ(result.slideHeight, 1080);
    EXPECT_EQ(result.imageWidth, 1638);
    EXPECT_EQ(result.imageHeight, 922);
    expectSlideImage(work.file("ImageTemp/Slide1.jpg"), 1638, 922, {0, 255, 255});
    expectNoOfficeLeft(before);
}

TEST(FitWithinStage, ScalesTheLongerSideToTheLimit)
{
    struct Case {
        int32_t w, h, fitW, fitH;
    };
    const Case cases[] = {{720, 540, 720, 540},    {1638, 1638, 1638, 1638}, {1639, 1000, 1638, 999},
                          {1919, 1080, 1638, 922}, {1080, 1919, 922, 1638},  {14173, 14173, 1638, 1638},
                          {20000, 1, 1638, 1},     {0, 5000, 0, 5000}};
    for (const Case& c : cases) {
        const ImageSize fit = fitWithinStage(c.w, c.h);
        EXPECT_EQ(fit.width, c.fitW) << c.w << " x " << c.h;
        EXPECT_EQ(fit.height, c.fitH) << c.w << " x " << c.h;
    }
}

TEST(FitWithinBox, KeepsTheShapeAsLargeAsFits)
{
    struct Case {
        int32_t w, h, boxW, boxH, fitW, fitH;
    };
    const Case cases[] = {
        {720, 540, 960, 540, 720, 540},   // 4:3 in 16:9: bounded by the height
        {960, 540, 800, 600, 800, 450},   // 16:9 in 4:3: bounded by the width
        {720, 540, 320, 240, 320, 240},   // the same shape: the box itself
        {720, 540, 960, 0, 960, 720},     // a width alone: the height follows
        {540, 720, 1600, 0, 1229, 1638},  // and is fitted within the stage
        {719, 539, 100, 100, 100, 75},   {720, 540, 1, 1638, 1, 1},
    };
    for (const Case& c : cases) {
        const ImageSize fit = fitWithinBox(c.w, c.h, {c.boxW, c.boxH});
        EXPECT_EQ(fit.width, c.fitW) << c.w << " x " << c.h << " in " << c.boxW << " x " << c.boxH;
        EXPECT_EQ(fit.height, c.fitH) << c.w << " x " << c.h << " in " << c.boxW << " x " << c.boxH;
    }
}

}  // namespace
