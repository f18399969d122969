// The settings of the settings sheet, kept between runs in the user's
// configuration file (ui/open_folder.h names it), beside the dialogs'
// folders. A value missing from the file keeps its default, so a default
// changed in a later version reaches files written before it.
#pragma once

#include "convert/settings.h"

#include <QString>

#include <optional>

// Reads the kept settings into `settings`. A file that cannot be read as
// ours (damaged, another program's, a value out of range) leaves every
// setting at its default and gives one line for the user saying so; no file
// is not a problem.
std::optional<QString> LoadKeptSettings(AppSettings& settings);
// Keeps the sheet's settings of `settings`; a damaged file is first moved
// aside as slidora.conf.bad. Nothing when no configuration folder is known
// or it cannot be written.
void KeepSettings(const AppSettings& settings);

// One value of the file, for the dialogs' folders: empty when missing or the
// file cannot be read.
QString ReadKeptValue(const char* key);
void KeepValue(const char* key, const QString& value);
