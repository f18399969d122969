// The bitmaps and icons the dialogs show, by resource id, from the data
// folder's "bitmaps" and "icons" (made by the build).
#pragma once

#include <QIcon>
#include <QPixmap>
#include <QString>

QString ResourcePath(const char* folder, int id);

// Null when the file is missing.
QPixmap LoadBitmapResource(int id);
QIcon LoadIconResource(int id);
