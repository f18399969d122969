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

#include <optional>

class QWidget;

// The save dialog of the convert command and of the preview window's save:
// it starts in the folder a movie was last saved to (else beside the
// presentation) and keeps the folder chosen. When the movie would replace
// files already there (a movie, its page, the player folder of a page for a
// web server), one question names them all; No gives nullopt and changes
// nothing, as a cancelled dialog does.
std::optional<QString> ChooseMovieFile(QWidget* parent, const QString& title, const AppSettings& settings);

// Publishes at moviePath: built anew through the conversion dialog when the
// settings changed since the last build (remembering the build), else
// copied from the working copy "/ImageTemp/PreviewTemp.swf". When asked,
// opens what plays through the desktop's shell: a page that plays from the
// disk in the browser; for a page that needs a web server, the folder, with
// a line saying so. False when nothing was published.
bool PublishMovie(QWidget* parent, AppSettings& settings, const QString& moviePath, bool openAfterwards);

// The working copy published at moviePath, as above, without a build.
bool PublishWorkingCopy(const AppSettings& settings, const QString& moviePath, bool openAfterwards);
