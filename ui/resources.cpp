/*
 * Turns a folder and a numeric id into a PNG path under the data directory, such as icons/7.png,
 * and loads it.
 */
#include "ui/resources.h"

#include "platform/data_dir.h"

QString ResourcePath(const char* folder, int id)
{
    return QStringLiteral("%1/%2/%3.png")
        .arg(QString::fromStdString(dataDirectory()), QLatin1String(folder))
        .arg(id);
}

QPixmap LoadBitmapResource(int id)
{
    return QPixmap(ResourcePath("bitmaps", id));
}

QIcon LoadIconResource(int id)
{
    return QIcon(ResourcePath("icons", id));
}
