// Handing a finished movie over: the movie, the page of the kind the settings
// choose and the player files it needs, published together (convert/publish.h)
// beside the user's file. Each failure is told in one message box with its
// reason; nothing is opened for a movie or page that was not written, and a
// failure leaves the older movie and page as they were. A movie or page that
// would replace the presentation, or an existing folder, device or FIFO, is
// refused before any build or copy.
#pragma once

#include "convert/settings.h"

#include <QString>

class QWidget;

// Publishes at moviePath: built anew through the conversion dialog when the
// settings changed since the last build (remembering the build), else
// copied from the working copy "/ImageTemp/PreviewTemp.swf". Opens the page
// through the desktop's shell when asked. False when nothing was published.
bool PublishMovie(QWidget* parent, AppSettings& settings, const QString& moviePath, bool openAfterwards);

// The working copy published at moviePath, as above, without a build.
bool PublishWorkingCopy(const AppSettings& settings, const QString& moviePath, bool openAfterwards);
