// The folders the file dialogs start in: the one a presentation was last
// opened from and the one a movie was last saved to, kept between runs in
// the user's configuration ($XDG_CONFIG_HOME/slidora/slidora.conf,
// ~/.config/... without it), beside the settings (ui/kept_settings.h).
#pragma once

#include <QString>

// The remembered folder while it exists, else the home folder.
QString OpenDialogFolder();
// Keeps `folder` for this run and the next; nothing when no configuration
// folder is known or it cannot be written.
void RememberOpenFolder(const QString& folder);
// The folder a movie was last saved to while it exists, else empty.
QString SaveDialogFolder();
void RememberSaveFolder(const QString& folder);
// The configuration file; empty when neither XDG_CONFIG_HOME nor HOME is an
// absolute path.
QString UserConfigFile();
