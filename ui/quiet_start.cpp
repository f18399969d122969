/*
 * Lets only critical and fatal Qt messages through to stderr and quiets the web engine by its
 * environment flags, unless SLIDORA_DEBUG is exactly 1.
 */
#include "ui/quiet_start.h"

#include <QByteArray>
#include <QString>
#include <QtGlobal>

#include <cstdio>

namespace {

void criticalOnly(QtMsgType type, const QMessageLogContext&, const QString& message)
{
    if (type == QtCriticalMsg || type == QtFatalMsg)
        std::fprintf(stderr, "%s\n", qPrintable(message));
}

}  // namespace

void QuietStartUnlessDebugging()
{
    if (qgetenv("SLIDORA_DEBUG") == "1")
        return;
    qInstallMessageHandler(criticalOnly);
    // The web engine's own log goes to stderr past Qt's handler.
    QByteArray flags = qgetenv("QTWEBENGINE_CHROMIUM_FLAGS");
    // A log level already given stays; other flags are kept before the added one.
    if (!flags.contains("--log-level"))
        qputenv("QTWEBENGINE_CHROMIUM_FLAGS", (flags.isEmpty() ? flags : flags + ' ') + "--log-level=3");
}
