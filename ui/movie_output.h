// Handing a finished movie over: the working copy copied to the user's file,
// and the HTML page written next to it. Each failure is told in one message
// box; nothing is opened for a movie or page that was not written.
#pragma once

#include "convert/settings.h"

#include <QString>

// Copies "/ImageTemp/PreviewTemp.swf" of the working folder over moviePath.
bool CopyWorkingMovie(const AppSettings& settings, const QString& moviePath);

// Writes the page for moviePath (its path by MakeHtmlPath) at the movie size
// of the settings and, when asked, opens it through the desktop's shell.
bool WriteMoviePage(const AppSettings& settings, const QString& moviePath, bool openAfterwards);
