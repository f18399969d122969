/*
 * Reads and writes a single value in an INI file whose path is worked out afresh on each call;
 * without a usable path, reading falls back to the home folder and writing does nothing.
 */
#include "ui/open_folder.h"

#include <QDir>
#include <QFileInfo>
#include <QSettings>

namespace {

const char* const kOpenFolderKey = "OpenDialog/Folder";

QString AbsoluteVariable(const char* name)
{
    const QString value = qEnvironmentVariable(name);
    // A relative value counts as unset, so XDG_CONFIG_HOME=conf falls through to HOME.
    return value.startsWith('/') ? value : QString();
}

}  // namespace

QString UserConfigFile()
{
    QString base = AbsoluteVariable("XDG_CONFIG_HOME");
    if (base.isEmpty()) {
        const QString home = AbsoluteVariable("HOME");
        if (home.isEmpty())
            return {};
        base = home + "/.config";
    }
    return base + "/slidora/slidora.conf";
}

QString OpenDialogFolder()
{
    const QString file = UserConfigFile();
    if (!file.isEmpty()) {
        const QString folder = QSettings(file, QSettings::IniFormat).value(kOpenFolderKey).toString();
        // A folder deleted since it was remembered is passed over.
        if (!folder.isEmpty() && QFileInfo(folder).isDir())
            return folder;
    }
    return QDir::homePath();
}

void RememberOpenFolder(const QString& folder)
{
    const QString file = UserConfigFile();
    if (file.isEmpty() || folder.isEmpty())
        return;
    QSettings settings(file, QSettings::IniFormat);
    settings.setValue(kOpenFolderKey, folder);
    settings.sync();
}
