#include "ui/dialog_units.h"

#include <QFontMetrics>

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
    {"굴림", "NanumGothic"},         {"굴림체", "NanumGothicCoding"}, {"Gulim", "NanumGothic"},
    {"돋움", "NanumGothic"},         {"System", "NanumGothic"},       {"MS Sans Serif", "DejaVu Sans"},
    {"MS Shell Dlg", "DejaVu Sans"}, {"Tahoma", "DejaVu Sans"},
};

// The original faces' base units at 96 dots per inch, as the dialog manager
// measures them in those fonts: Gulim 9 pt is 7 x 12 (its height equals the
// pixel size), and 10 pt keeps the width of 7 with a height of 13; the
// bitmap System font is 8 x 16 at every size; MS Sans Serif 8 pt is 6 x 13.
struct OriginalMetrics {
    const char* face;
    int points;  // 0: every size
    DialogBaseUnits units;
};

const OriginalMetrics kOriginalMetrics[] = {
    {"굴림", 9, {7, 12}},   {"Gulim", 9, {7, 12}},  {"굴림", 10, {7, 13}},
    {"Gulim", 10, {7, 13}}, {"System", 0, {8, 16}}, {"MS Sans Serif", 8, {6, 13}},
};

}  // namespace

DialogBaseUnits TemplateFontBaseUnits(const QString& face, int points)
{
    for (const auto& m : kOriginalMetrics)
        if (face == QString::fromUtf8(m.face) && (m.points == 0 || m.points == points))
            return m.units;
    return MeasureDialogBaseUnits(TemplateFont(face, points));
}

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
