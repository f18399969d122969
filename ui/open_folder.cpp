/*
 * Each dialog folder is read and written in the kept values under its own key, and one that is no
 * longer a directory counts as not remembered. The open dialog then falls back to the home folder,
 * while the save dialog's caller gets an empty string and picks its own.
 */
#include "ui/open_folder.h"

#include "ui/kept_settings.h"

#include <QDir>
#include <QFileInfo>

namespace {

const char* const kOpenFolderKey = "OpenDialog/Folder";
const char* const kSaveFolderKey = "SaveDialog/Folder";

QString AbsoluteVariable(const char* name)
{
    const QString value = qEnvironmentVariable(name);
    // A relative value counts as unset: XDG_CONFIG_HOME=conf with HOME=/home/u gives
    // /home/u/.config/slidora/slidora.conf.
    return value.startsWith('/') ? value : QString();
}

QString KeptFolder(const char* key)
{
    const QString folder = ReadKeptValue(key);
    return !folder.isEmpty() && QFileInfo(folder).isDir() ? folder : QString();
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
    const QString folder = KeptFolder(kOpenFolderKey);
    return folder.isEmpty() ? QDir::homePath() : folder;
}

void RememberOpenFolder(const QString& folder)
{
    if (!folder.isEmpty())
        KeepValue(kOpenFolderKey, folder);
}

QString SaveDialogFolder()
{
    return KeptFolder(kSaveFolderKey);
}

void RememberSaveFolder(const QString& folder)
{
    if (!folder.isEmpty())
        KeepValue(kSaveFolderKey, folder);
}
