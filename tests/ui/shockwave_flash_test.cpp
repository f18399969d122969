// The Flash player control with the real web view and Ruffle: what a movie
// shows is seen in the pixels of the control.
#include "ui/dialog_builder.h"
#include "ui/shockwave_flash.h"

#include "swf/tags.h"
#include "tests/support/temp_dir.h"

#include <QDialog>
#include <QEventLoop>
#include <QImage>
#include <QTimer>
#include <QWebEngineView>

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <vector>

namespace {

class RawTag : public SwfTag {
public:
    RawTag(int code, std::vector<uint8_t> body) : m_code(code), m_body(std::move(body)) {}
    void write(SwfOutStream& out) const override
    {
        SwfOutStream body;
        for (uint8_t b : m_body)
            body.writeUI8(b);
        out.writeTag(m_code, uint32_t(m_body.size()), &body);
    }

private:
    int m_code;
    std::vector<uint8_t> m_body;
};

// A 200 x 150 px movie: background colour, then character 1, a DefineShape3
// rectangle over the whole stage in the fill colour, placed at depth 1.
bool WriteSolidMovie(const std::string& path, QRgb background, QRgb fill)
{
    SwfFileWriter writer;
    writer.addTag(std::make_unique<RawTag>(
        9, std::vector<uint8_t>{uint8_t(qRed(background)), uint8_t(qGreen(background)), uint8_t(qBlue(background))}));
    writer.addTag(std::make_unique<RawTag>(
        32, std::vector<uint8_t>{0x01, 0x00, 0x68, 0x00, 0x1F, 0x40, 0x00, 0x05, 0xDC, 0x00, 0x01, 0x00,
                                 uint8_t(qRed(fill)), uint8_t(qGreen(fill)), uint8_t(qBlue(fill)), 0xFF,
                                 0x00, 0x10, 0x15, 0xA0, 0x00, 0x00, 0x07, 0xB1, 0xF4, 0x1D, 0xAB, 0xB8,
                                 0xEC, 0x83, 0x07, 0x6D, 0x12, 0x00}));
    writer.addTag(std::make_unique<RawTag>(26, std::vector<uint8_t>{0x06, 0x01, 0x00, 0x01, 0x00, 0x00}));
    writer.addTag(std::make_unique<SwfShowFrameTag>());
    return writer.writeFile(path, 200 * 20, 150 * 20, 12);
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
    if (showing())
        return true;
    QEventLoop loop;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
        if (showing())
            loop.quit();
    });
    poll.start(50);
    QTimer::singleShot(timeoutMs, &loop, &QEventLoop::quit);
    loop.exec();
    return showing();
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
    // 338 x 174 px shows the 4:3 stage whole, centred, with the background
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

}  // namespace
