// Dialog units: a quarter of the template font's average character width
// across, an eighth of its height down, measured the way the classic dialog
// manager measures them.
#pragma once

#include <QFont>
#include <QRect>
#include <QString>

struct DialogBaseUnits {
    int x = 0;  // average width of a..z A..Z, rounded
    int y = 0;  // font height
};

// a * b / c rounded half away from zero; 0 when c is 0.
int MulDiv(int a, int b, int c);

DialogBaseUnits MeasureDialogBaseUnits(const QFont& font);

// Each of x, y, width and height converted on its own.
QRect MapDialogRect(const QRect& dialogUnits, const DialogBaseUnits& units);

// The font a template names, with faces this system lacks replaced by
// installed ones of the same kind, at the template's point size on a
// 96 dots per inch screen.
QFont TemplateFont(const QString& face, int points);
QString SubstituteFontFace(const QString& face);
