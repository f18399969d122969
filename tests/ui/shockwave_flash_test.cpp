// The Flash player control with the real web view and Ruffle: what a movie
// shows is seen in the pixels of the control.
#include "ui/dialog_builder.h"
#include "ui/shockwave_flash.h"

#include "tests/ui/event_loop.h"

#include "movie/movie.h"
#include "movie/shape.h"
#include "platform/image/rgb_image.h"
#include "platform/whole_file.h"
#include "swf/display.h"
#include "swf/shape.h"
#include "swf/tags.h"
#include "tests/support/temp_dir.h"

#include <QDialog>
#include <QImage>
#include <QWebEngineView>

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <vector>

namespace {

// SetBackgroundColor: the encoder has no class for it, as the system never
// writes it.
class BackgroundColorTag : public SwfTag {
public:
    explicit BackgroundColorTag(QRgb colour) : m_colour(colour) {}
    void write(SwfOutStream& out) const override
    {
        SwfOutStream body;
        body.writeUI8(uint32_t(qRed(m_colour)));
        body.writeUI8(uint32_t(qGreen(m_colour)));
        body.writeUI8(uint32_t(qBlue(m_colour)));
        out.writeTag(9, 3, &body);
    }

private:
    QRgb m_colour;
};

// A 200 x 150 px movie: the background colour, and a DefineShape3 rectangle
// over the whole stage in the fill colour, placed at depth 1.
bool WriteSolidMovie(const std::string& path, QRgb background, QRgb fill)
{
    constexpr int32_t w = 200 * 20, h = 150 * 20;
    auto shape = std::make_unique<SwfDefineShape3Tag>(1, SwfRect(0, 0, w, h));
    const int style = shape->addFillStyle(std::make_unique<SwfSolidFill>(
        SwfRgba(uint8_t(qRed(fill)), uint8_t(qGreen(fill)), uint8_t(qBlue(fill)), 255)));
    shape->finishStyles();
    shape->addRecord(std::make_unique<SwfStyleChangeRecord>(
        SwfStyleChange{.stateFillStyle1 = true, .stateMoveTo = true, .fillStyle1 = uint32_t(style)}));
    shape->addRecord(std::make_unique<SwfStraightEdgeRecord>(w, 0));
    shape->addRecord(std::make_unique<SwfStraightEdgeRecord>(0, h));
    shape->addRecord(std::make_unique<SwfStraightEdgeRecord>(-w, 0));
    shape->addRecord(std::make_unique<SwfStraightEdgeRecord>(0, -h));
    shape->addRecord(std::make_unique<SwfEndShapeRecord>());
    const uint16_t id = shape->characterId();

    SwfFileWriter writer;
    writer.addTag(std::make_unique<BackgroundColorTag>(background));
    writer.addTag(std::move(shape));
    writer.addTag(std::make_unique<SwfPlaceObject2Tag>(false, false, true, false, 1, id, SwfMatrix(), std::nullopt,
                                                       0, std::nullopt, 0));
    writer.addTag(std::make_unique<SwfShowFrameTag>());
    return bool(writer.writeFile(path, w, h, 12));
}

bool Near(QRgb a, QRgb b)
{
    return std::abs(qRed(a) - qRed(b)) <= 16 && std::abs(qGreen(a) - qGreen(b)) <= 16 &&
           std::abs(qBlue(a) - qBlue(b)) <= 16;
}

// Waits until the control's pixel at `at` has the colour. The event loop
// runs freely meanwhile: the web engine's own work is driven by it.
bool Shows(CShockwaveFlash& flash, QPoint at, QRgb colour, int timeoutMs = 20000)
{
    const auto showing = [&] {
        const QImage shot = flash.GetView()->grab().toImage();
        return !shot.isNull() && Near(shot.pixel(at), colour);
    };
    return WaitUntil(showing, timeoutMs);
}

const QRgb kRed = qRgb(224, 32, 48);
const QRgb kBlue = qRgb(16, 32, 240);
const QRgb kGreen = qRgb(32, 200, 64);

TEST(ShockwaveFlash, TakesTheTemplatePlaceAndShowsTheMovie)
{
    TempDir dir;
    const std::string movie = dir.file("red.swf");
    ASSERT_TRUE(WriteSolidMovie(movie, kBlue, kRed));

    QDialog dialog;
    ASSERT_TRUE(BuildFromTemplate(dialog, 139));
    const QRect place = GetDlgItem(dialog, 1045)->geometry();
    CShockwaveFlash flash;
    ASSERT_TRUE(flash.SubclassDlgItem(1045, &dialog));
    ASSERT_TRUE(flash.GetView());
    EXPECT_EQ(GetDlgItem(dialog, 1045), flash.GetView());
    EXPECT_EQ(flash.GetView()->geometry(), place);
    EXPECT_FALSE(CShockwaveFlash().SubclassDlgItem(1048, &dialog)) << "1048 is a push button";

    dialog.show();
    flash.SetMovie(QString::fromStdString(movie));
    // 296 x 151 px shows the 4:3 stage whole, centred, with the background
    // colour beside it.
    EXPECT_TRUE(Shows(flash, place.center(), kRed));
    EXPECT_TRUE(Shows(flash, QPoint(8, place.height() / 2), kBlue, 2000));
}

TEST(ShockwaveFlash, RecreatedControlShowsTheNewMovieAndAMissingOneShowsNothing)
{
    TempDir dir;
    const std::string red = dir.file("red.swf");
    const std::string green = dir.file("green.swf");
    ASSERT_TRUE(WriteSolidMovie(red, kBlue, kRed));
    ASSERT_TRUE(WriteSolidMovie(green, kGreen, kGreen));

    QWidget page;
    page.resize(210, 160);
    page.show();
    CShockwaveFlash flash;
    ASSERT_TRUE(flash.Create(QRect(8, 12, 162, 112), &page, 1045));
    flash.SetMovie(QString::fromStdString(red));
    ASSERT_TRUE(Shows(flash, QPoint(81, 56), kRed));

    // The transition preview's way: destroy the control, create it anew in
    // the same place under the same id, give it the new movie.
    flash.DestroyWindow();
    EXPECT_FALSE(GetDlgItem(page, 1045));
    ASSERT_TRUE(flash.Create(QRect(8, 12, 162, 112), &page, 1045));
    EXPECT_EQ(GetDlgItem(page, 1045), flash.GetView());
    EXPECT_EQ(flash.GetView()->geometry(), QRect(8, 12, 162, 112));
    flash.SetMovie(QString::fromStdString(green));
    EXPECT_TRUE(Shows(flash, QPoint(81, 56), kGreen));

    flash.SetMovie(QString::fromStdString(dir.file("missing.swf")));
    EXPECT_TRUE(Shows(flash, QPoint(81, 56), qRgb(255, 255, 255)));
}

// A 200 x 150 px stage filled by a bitmap of 2.5 times its pixels in
// stripes one pixel wide, black and white: drawn pixel by pixel it shows
// black and white columns, smoothed (each screen pixel between two bitmap
// pixels) greys.
TEST(ShockwaveFlash, SmoothsABitmapDenserThanTheStage)
{
    TempDir dir;
    RgbImage stripes;
    stripes.width = 500;
    stripes.height = 375;
    stripes.pixels.resize(size_t(500) * 375 * 3);
    for (size_t p = 0; p < size_t(500) * 375; ++p)
        for (int c = 0; c < 3; ++c)
            stripes.pixels[p * 3 + size_t(c)] = p % 2 ? 255 : 0;
    std::string error;
    ASSERT_TRUE(writeJpegFile(dir.file("stripes.jpg"), stripes, 90, error)) << error;
    std::vector<uint8_t> jpeg;
    ASSERT_TRUE(readWholeFile(dir.file("stripes.jpg"), jpeg));
    const std::string movie = dir.file("stripes.swf");
    {
        SwfMovie written;
        SwfImage image(written, -2000, -1500, 2000, 1500, 500, 375, jpeg.data(), uint32_t(jpeg.size()));
        image.x = 2000;
        image.y = 1500;
        written.getFrame(0).add(image);
        written.width = 4000;
        written.height = 3000;
        ASSERT_TRUE(written.writeFile(movie).ok());
    }

    QWidget page;
    page.resize(200, 150);
    page.show();
    CShockwaveFlash flash;
    ASSERT_TRUE(flash.Create(QRect(0, 0, 200, 150), &page, 1045));
    flash.SetMovie(QString::fromStdString(movie));
    const auto greyRow = [&] {
        const QImage shot = flash.GetView()->grab().toImage();
        if (shot.isNull())
            return false;
        int grey = 0;
        for (int x = 20; x < 180; ++x)
            grey += qGray(shot.pixel(x, 75)) > 32 && qGray(shot.pixel(x, 75)) < 224;
        return grey >= 150;
    };
    EXPECT_TRUE(WaitUntil(greyRow, 20000));
}

}  // namespace
