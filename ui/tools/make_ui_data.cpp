// make_ui_data DATA_DIR: draws the files the desktop program shows from its
// data folder: the two sample slides (baseline JPEG), the image-button
// bitmaps with their captions, the play and stop bitmaps, the logo and the
// program icon.
#include "platform/image/rgb_image.h"

#include <QDir>
#include <QFont>
#include <QGuiApplication>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QString>

#include <cstdio>
#include <string>

namespace {

// Copies the picture row by row because QImage pads its rows to a multiple of four bytes: a slide
// 162 pixels wide has 486 bytes of colour in a 488-byte row, and the padding must not reach the
// JPEG writer. The error text is dropped; main prints one message for any failure.
bool SaveBaselineJpeg(const QImage& picture, const QString& path)
{
    const QImage rgb = picture.convertToFormat(QImage::Format_RGB888);
    RgbImage image;
    image.width = rgb.width();
    image.height = rgb.height();
    for (int y = 0; y < rgb.height(); ++y)
        image.pixels.insert(image.pixels.end(), rgb.constScanLine(y), rgb.constScanLine(y) + 3 * rgb.width());
    std::string error;
    return writeJpegFile(QFile::encodeName(path).toStdString(), image, 90, error);
}

// Sized in pixels rather than points, so the text fits its fixed boxes whatever resolution the
// platform reports. Where the family is not installed, Qt substitutes another font.
QFont Korean(int pixels, bool bold)
{
    QFont font("NanumGothic");
    font.setPixelSize(pixels);
    font.setBold(bold);
    return font;
}

// A slide: title bar, a large letter and a body that differs per slide.
QImage SampleSlide(bool second)
{
    QImage image(162, 112, QImage::Format_RGB32);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    const QColor paper = second ? QColor(255, 244, 228) : QColor(234, 242, 255);
    const QColor accent = second ? QColor(222, 96, 24) : QColor(28, 78, 168);
    p.fillRect(image.rect(), paper);
    p.fillRect(QRect(0, 0, 162, 24), accent);
    p.setPen(Qt::white);
    p.setFont(Korean(13, true));
    p.drawText(QRect(8, 0, 150, 24), Qt::AlignVCenter | Qt::AlignLeft,
               second ? QString::fromUtf8("두 번째 슬라이드") : QString::fromUtf8("첫 번째 슬라이드"));
    p.setPen(accent);
    p.setFont(Korean(54, true));
    p.drawText(QRect(100, 28, 58, 80), Qt::AlignCenter, second ? "B" : "A");
    if (second) {
        // Bar heights in pixels, measured up from the base line at y = 100. The third bar (i = 2,
        // height 40) starts at x = 52, y = 60. The last one ends at x = 86, clear of the letter's
        // box, which begins at 100.
        const int heights[] = {30, 52, 40, 66};
        for (int i = 0; i < 4; ++i)
            p.fillRect(QRect(12 + 20 * i, 100 - heights[i], 14, heights[i]), accent.lighter(100 + 20 * i));
        p.fillRect(QRect(8, 100, 86, 2), QColor(90, 60, 40));
    } else {
        p.setBrush(accent);
        p.setPen(Qt::NoPen);
        // Rows are 17 pixels apart and the strokes alternate between 70 and 60 pixels. For i = 1
        // the dot is centred at y = 57 and its stroke covers y = 55 to 59, so the two line up.
        for (int i = 0; i < 4; ++i) {
            p.drawEllipse(QPointF(14, 40 + 17 * i), 3, 3);
            p.fillRect(QRect(22, 38 + 17 * i, 70 - 10 * (i % 2), 5), QColor(110, 130, 170));
        }
    }
    return image;
}

// An image-button face, 63 x 21: grey when normal, light blue when hot.
QImage ButtonBitmap(const QString& caption, bool hot)
{
    QImage image(63, 21, QImage::Format_RGB32);
    QPainter p(&image);
    QLinearGradient face(0, 0, 0, 21);
    face.setColorAt(0, hot ? QColor(226, 240, 255) : QColor(246, 246, 246));
    face.setColorAt(1, hot ? QColor(176, 212, 250) : QColor(208, 208, 208));
    p.fillRect(image.rect(), face);
    p.setPen(hot ? QColor(118, 168, 224) : QColor(160, 160, 160));
    // An outline one pixel wide reaches one pixel beyond the rectangle's size, so 62 x 20 puts the
    // right and bottom edges on the last column and row of the 63 x 21 image.
    p.drawRect(QRect(0, 0, 62, 20));
    p.setRenderHint(QPainter::TextAntialiasing);
    p.setPen(hot ? QColor(16, 82, 170) : QColor(72, 72, 72));
    p.setFont(Korean(12, true));
    p.drawText(image.rect(), Qt::AlignCenter, caption);
    return image;
}

QImage PlayOrStop(bool play)
{
    QImage image(16, 16, QImage::Format_ARGB32);
    // A new QImage holds undefined pixels, so the background has to be cleared before the shape is
    // drawn.
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::black);
    if (play)
        p.drawPolygon(QPolygonF({QPointF(4, 2), QPointF(13, 8), QPointF(4, 14)}));
    else
        p.drawRect(QRectF(3, 3, 10, 10));
    return image;
}

// Scales the corners and the white triangle from the rectangle. For the logo's 26 x 20 box at (6,
// 4), s is 5 and the centre (19, 14), which puts the triangle's tip at (24, 14). The painter is
// left with no pen and a white brush, so a caller drawing text afterwards must set a pen first.
void DrawSlideGlyph(QPainter& p, const QRectF& r, const QColor& color)
{
    p.setPen(Qt::NoPen);
    p.setBrush(color);
    p.drawRoundedRect(r, r.width() / 8, r.width() / 8);
    p.setBrush(Qt::white);
    const QPointF c = r.center();
    const qreal s = r.height() / 4;
    p.drawPolygon(QPolygonF({c + QPointF(-s * 0.7, -s), c + QPointF(s, 0), c + QPointF(-s * 0.7, s)}));
}

QImage Logo()
{
    QImage image(160, 28, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    const QColor blue(28, 78, 168);
    DrawSlideGlyph(p, QRectF(6, 4, 26, 20), blue);
    QFont font("DejaVu Sans");
    font.setPixelSize(17);
    font.setBold(true);
    p.setFont(font);
    p.setPen(blue);
    QRect name;
    // Receives the bounds of the drawn word, so that the next word can follow it whatever width
    // the installed font gives.
    p.drawText(QRect(38, 0, 100, 28), Qt::AlignVCenter | Qt::AlignLeft, "Slidora", &name);
    font.setPixelSize(11);
    font.setBold(false);
    p.setFont(font);
    p.setPen(QColor(222, 96, 24));
    // The box starts two pixels lower than the first one, which moves the smaller, vertically
    // centred word down by two.
    p.drawText(QRect(name.right() + 4, 2, 40, 28), Qt::AlignVCenter | Qt::AlignLeft, "lite");
    return image;
}

QImage Icon()
{
    QImage image(32, 32, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(222, 96, 24));
    p.drawRoundedRect(QRectF(7, 3, 23, 18), 3, 3);
    // Drawn second so that it overlaps the orange shape, which stays visible along the top and
    // right.
    DrawSlideGlyph(p, QRectF(2, 10, 25, 19), QColor(28, 78, 168));
    return image;
}

// The numbers become the file names of the two faces, as in bitmaps/135.png.
struct ButtonImages {
    int normal;
    int hot;
    const char* caption;
};

// The hot number is not always the higher one: 141/140 and 146/145 run the other way.
// ui_screenshots.cpp gives its buttons the same pairs, so a change here has to be made there too.
const ButtonImages kButtons[] = {
    {135, 136, "불러오기"}, {147, 148, "화면설정"}, {137, 138, "미리보기"},
    {141, 140, "변환하기"}, {143, 144, "도움말"},   {146, 145, "종 료"},
};

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_ui_data DATA_DIR\n");
        return 1;
    }
    // Drawing text needs a QGuiApplication, and the offscreen platform lets it run without a
    // display. It has to be chosen before the application object is built; a platform already set
    // in the environment is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);

    const QDir data(QString::fromLocal8Bit(argv[1]));
    // The results are not checked here, since a folder that could not be made shows up below as a
    // failed save.
    for (const char* folder : {"ImageTemp", "bitmaps", "icons"})
        data.mkpath(folder);
    const auto bitmap = [&](int id) { return data.filePath(QStringLiteral("bitmaps/%1.png").arg(id)); };

    // The chain of && stops at the first failure: later pictures are not drawn, files already
    // written stay, and the program returns 1.
    bool ok = SaveBaselineJpeg(SampleSlide(false), data.filePath("ImageTemp/a.jpg")) &&
              SaveBaselineJpeg(SampleSlide(true), data.filePath("ImageTemp/b.jpg"));
    for (const ButtonImages& b : kButtons) {
        const QString caption = QString::fromUtf8(b.caption);
        ok = ok && ButtonBitmap(caption, false).save(bitmap(b.normal)) &&
             ButtonBitmap(caption, true).save(bitmap(b.hot));
    }
    ok = ok && PlayOrStop(true).save(bitmap(132)) && PlayOrStop(false).save(bitmap(133)) &&
         Logo().save(bitmap(134)) && Icon().save(data.filePath("icons/128.png"));
    if (!ok) {
        std::fprintf(stderr, "make_ui_data: cannot write into %s\n", argv[1]);
        return 1;
    }
    return 0;
}
