#include "ui/dialog_units.h"

#include <QFontMetrics>

#include <cstdint>
#include <cstdlib>

int MulDiv(int a, int b, int c)
{
    if (c == 0)
        return 0;
    const int64_t product = int64_t(a) * b;
    const int64_t half = std::llabs(c) / 2;
    const bool negative = (product < 0) != (c < 0);
    const int64_t magnitude = (std::llabs(product) + half) / std::llabs(c);
    return int(negative ? -magnitude : magnitude);
}

DialogBaseUnits MeasureDialogBaseUnits(const QFont& font)
{
    const QFontMetrics metrics(font);
    const int width =
        metrics.horizontalAdvance(QStringLiteral("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ"));
    return {(width / 26 + 1) / 2, metrics.height()};
}

QRect MapDialogRect(const QRect& r, const DialogBaseUnits& units)
{
    return QRect(MulDiv(r.x(), units.x, 4), MulDiv(r.y(), units.y, 8), MulDiv(r.width(), units.x, 4),
                 MulDiv(r.height(), units.y, 8));
}

namespace {

struct FaceSubstitute {
    const char* face;
    const char* installed;
};

// Korean dialog faces become NanumGothic (fonts-nanum), the Western dialog
// faces DejaVu Sans; Qt falls back per glyph for any text they lack.
const FaceSubstitute kSubstitutes[] = {
    {"굴림", "NanumGothic"},
    {"굴림체", "NanumGothicCoding"},
    {"Gulim", "NanumGothic"},
    {"돋움", "NanumGothic"},
    {"System", "NanumGothic"},
    {"MS Sans Serif", "DejaVu Sans"},
    {"MS Shell Dlg", "DejaVu Sans"},
    {"Tahoma", "DejaVu Sans"},
};

}  // namespace

QString SubstituteFontFace(const QString& face)
{
    for (const auto& s : kSubstitutes)
        if (face == QString::fromUtf8(s.face))
            return QString::fromUtf8(s.installed);
    return face;
}

QFont TemplateFont(const QString& face, int points)
{
    QFont font(SubstituteFontFace(face));
    font.setPixelSize(MulDiv(points, 96, 72));
    return font;
}
