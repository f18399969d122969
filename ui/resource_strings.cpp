/*
 * Picks the text by a switch; an id without a case gives a null string.
 */
#include "ui/resource_strings.h"

QString LoadResourceString(int id)
{
    switch (id) {
    case IDS_ABOUTBOX:
        return QStringLiteral("&About Slidora...");
    default:
        return {};
    }
}
