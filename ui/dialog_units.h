// Dialog units: a quarter of the template font's average character width
// across, an eighth of its height down, measured the way the classic dialog
// manager measures them.
#pragma once

#include "platform/font.h"  // MulDiv

#include <QFont>
#include <QRect>
#include <QString>

struct DialogBaseUnits {
    int x = 0;  // average width of a..z A..Z, rounded
    int y = 0;  // font height
};

DialogBaseUnits MeasureDialogBaseUnits(const QFont& font);

// Each of x, y, width and height converted on its own.
QRect MapDialogRect(const QRect& dialogUnits, const DialogBaseUnits& units);

// The font a template names, with faces this system lacks replaced by
// installed ones of the same kind, at the template's point size on a
// 96 dots per inch screen.
QFont TemplateFont(const QString& face, int points);
QString SubstituteFontFace(const QString& face);

// The base units of a template font. A face that is substituted keeps the
// base units of the original font, so that every control lands where the
// template's author placed it; the substitute only draws the text. Faces
// without known metrics are measured in the font that draws them.
DialogBaseUnits TemplateFontBaseUnits(const QString& face, int points);
