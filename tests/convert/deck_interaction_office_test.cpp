// Links and build steps read by LibreOffice from the content deck (made from
// tests/decks/content.fodp) and from the .pptx LibreOffice makes of it: the
// links' kinds, targets and boxes, and each step's picture.
#include "convert/slide_export.h"
#include "convert/work_files.h"

#include "tests/support/decks.h"
#include "tests/support/jpeg_file.h"
#include "tests/support/office_check.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

namespace {

constexpr int W = 400, H = 300;

class DeckInteractionOffice : public testing::TestWithParam<const char*> {
protected:
    SlideExportResult exportDeck(bool builds = true, bool webLinks = true)
    {
        settings.m_strPptPath = testDeck(std::string("content.") + GetParam());
        settings.m_nMovieWidth = W;
        settings.m_nMovieHeight = H;
        settings.m_pagePlayer = PagePlayer::plugin;  // slides at the stage size
        settings.m_bBuildSteps = builds;
        settings.m_bWebLinks = webLinks;
        return ExportSlides(settings, {});
    }

    TempDir work;
    AppSettings settings = makeDefaultSettings(work.path().string());
};

// Boxes in cm of the 25.4 x 19.05 cm slide, as fractions.
void expectBox(const SlideLinkBox& box, double x, double y, double w, double h)
{
    EXPECT_NEAR(box.left, x / 25.4, 0.005);
    EXPECT_NEAR(box.top, y / 19.05, 0.005);
    EXPECT_NEAR(box.width, w / 25.4, 0.005);
    EXPECT_NEAR(box.height, h / 19.05, 0.005);
}

TEST_P(DeckInteractionOffice, ReadsTheLinksOfShapesAndTextFieldsWithTheirBoxes)
{
    const size_t before = officesStarted();
    const SlideExportResult result = exportDeck();
    ASSERT_TRUE(result.ok()) << result.problem;
    const DeckInteraction& deck = result.show.interaction;
    ASSERT_EQ(deck.slides.size(), 5u);
    EXPECT_EQ(deck.addressesLeftOut, 0);

    // Slide 1: the URL field, with its text shape's box, and the shape's click.
    const std::vector<SlideLink>& first = deck.slides[0].links;
    ASSERT_EQ(first.size(), 2u);
    EXPECT_EQ(first[0].kind, SlideLinkKind::address);
    EXPECT_EQ(first[0].address, "https://example.org/field");
    expectBox(first[0].box, 1.5, 4.5, 22.4, 4);
    EXPECT_EQ(first[1].kind, SlideLinkKind::address);
    EXPECT_EQ(first[1].address, "https://example.com/shape");
    expectBox(first[1].box, 6, 11, 13.4, 3);

    // Slide 2: the shape going to slide 3, "Picture".
    ASSERT_EQ(deck.slides[1].links.size(), 1u);
    EXPECT_EQ(deck.slides[1].links[0].kind, SlideLinkKind::slide);
    EXPECT_EQ(deck.slides[1].links[0].slide, 3);
    expectBox(deck.slides[1].links[0].box, 6, 12, 13.4, 3);
    for (size_t i : {2u, 3u, 4u})
        EXPECT_TRUE(deck.slides[i].links.empty()) << i;
    expectNoOfficeLeft(before);
}

// Dark pixels inside a box given in cm.
int darkPixels(const JpegFile& image, double x, double y, double w, double h)
{
    int dark = 0;
    const int x0 = int(x / 25.4 * image.width), x1 = int((x + w) / 25.4 * image.width);
    const int y0 = int(y / 19.05 * image.height), y1 = int((y + h) / 19.05 * image.height);
    for (int py = y0; py < y1; ++py)
        for (int px = x0; px < x1; ++px) {
            const auto p = image.pixel(px, py);
            dark += p[0] + p[1] + p[2] < 300;
        }
    return dark;
}

TEST_P(DeckInteractionOffice, RendersEachStepWithTheBulletsOfItsClicksOnly)
{
    const SlideExportResult result = exportDeck();
    ASSERT_TRUE(result.ok()) << result.problem;
    const DeckInteraction& deck = result.show.interaction;
    ASSERT_EQ(deck.slides.size(), 5u);
    for (size_t i : {0u, 1u, 2u, 4u})
        EXPECT_EQ(deck.slides[i].buildSteps, 0) << i;
    ASSERT_EQ(deck.slides[3].buildSteps, 3);

    // The bullets' boxes at 5, 8 and 11 cm; the title above them always shows.
    const double bulletTops[] = {5, 8, 11};
    for (int step = 0; step <= 3; ++step) {
        SCOPED_TRACE("step " + std::to_string(step));
        const std::string path = step < 3 ? slideStepImagePath(settings.m_strWorkDir, 4, step)
                                          : slideImagePathIn(settings.m_strWorkDir, 4);
        const JpegFile image = readJpegFile(path);
        ASSERT_TRUE(image.decoded) << path;
        EXPECT_EQ(image.startOfFrame, 0xC0);
        EXPECT_GT(darkPixels(image, 1.5, 1, 22.4, 2.5), 50);
        for (int bullet = 0; bullet < 3; ++bullet) {
            const int dark = darkPixels(image, 2, bulletTops[bullet], 20, 2);
            if (bullet < step)
                EXPECT_GT(dark, 50) << "bullet " << bullet + 1;
            else
                EXPECT_LT(dark, 5) << "bullet " << bullet + 1;
        }
    }
}

TEST_P(DeckInteractionOffice, WithoutBuildsOrWebLinksNothingMoreIsRenderedAndTheAddressesAreCounted)
{
    const SlideExportResult result = exportDeck(false, false);
    ASSERT_TRUE(result.ok()) << result.problem;
    const DeckInteraction& deck = result.show.interaction;
    ASSERT_EQ(deck.slides.size(), 5u);
    EXPECT_EQ(deck.slides[3].buildSteps, 0);
    EXPECT_FALSE(std::filesystem::exists(slideStepImagePath(settings.m_strWorkDir, 4, 0)));
    EXPECT_TRUE(deck.slides[0].links.empty());
    EXPECT_EQ(deck.addressesLeftOut, 2);
    // A slide link is no web address: it stays.
    ASSERT_EQ(deck.slides[1].links.size(), 1u);
    EXPECT_EQ(deck.slides[1].links[0].slide, 3);
}

// Dark pixels in the white box (2..23.4 cm, 2..14 cm) of links_builds' slide 4.
int listInk(const std::string& path)
{
    const JpegFile image = readJpegFile(path);
    EXPECT_TRUE(image.decoded) << path;
    return image.decoded ? darkPixels(image, 2.2, 2.2, 21, 11.6) : -1;
}

TEST(DeckInteractionOfficeParagraphs, AParagraphNotYetShownHasNeitherTextNorBullet)
{
    TempDir work;
    AppSettings settings = makeDefaultSettings(work.path().string());
    settings.m_strPptPath = testDeck("links_builds.odp");
    settings.m_nMovieWidth = W;
    settings.m_nMovieHeight = H;
    settings.m_pagePlayer = PagePlayer::plugin;
    const SlideExportResult result = ExportSlides(settings, {});
    ASSERT_TRUE(result.ok()) << result.problem;
    ASSERT_EQ(result.show.interaction.slides.size(), 4u);
    EXPECT_EQ(result.show.interaction.slides[1].buildSteps, 3);
    ASSERT_EQ(result.show.interaction.slides[3].buildSteps, 3);
    // The grey box's file: link is no web address.
    EXPECT_EQ(result.show.interaction.addressesLeftOut, 1);
    // The first bar goes on to the next slide once it is there, after the first click.
    ASSERT_EQ(result.show.interaction.slides[1].links.size(), 1u);
    EXPECT_EQ(result.show.interaction.slides[1].links[0].kind, SlideLinkKind::nextSlide);
    EXPECT_EQ(result.show.interaction.slides[1].links[0].fromStep, 1);

    std::vector<int> ink;
    for (int step = 0; step < 3; ++step)
        ink.push_back(listInk(slideStepImagePath(settings.m_strWorkDir, 4, step)));
    ink.push_back(listInk(slideImagePathIn(settings.m_strWorkDir, 4)));
    EXPECT_EQ(ink[0], 0) << "a bullet or text before the first click";
    for (size_t i = 1; i < ink.size(); ++i)
        EXPECT_GT(ink[i], ink[i - 1] + 20) << "step " << i;
}

INSTANTIATE_TEST_SUITE_P(Decks, DeckInteractionOffice, testing::Values("odp", "pptx"));

}  // namespace
