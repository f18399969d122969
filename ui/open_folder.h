// The folder the open dialog starts in: the one a presentation was last
// opened from, kept between runs in the user's configuration
// ($XDG_CONFIG_HOME/slidora/slidora.conf, ~/.config/... without it). It is the
// only thing the program keeps; every other setting lasts one run.
#pragma once

#include <QString>

// The remembered folder while it exists, else the home folder.
QString OpenDialogFolder();
// Keeps `folder` for this run and the next; nothing when no configuration
// folder is known or it cannot be written.
void RememberOpenFolder(const QString& folder);
// The configuration file; empty when neither XDG_CONFIG_HOME nor HOME is an
// absolute path.
QString UserConfigFile();
