// The desktop services the dialogs call: file dialogs and the shell's
// "open" (message boxes have their own seam, ui/message_box.h). One instance
// serves the program; tests put a double in its place.
#pragma once

#include <QString>

#include <functional>
#include <optional>
#include <string>

class QWidget;

// A file dialog as the dialogs ask for it. The filter is written the classic
// way, "Description(*.ext)|*.ext|...||".
struct FileDialogRequest {
    QString title;             // empty: the toolkit's own title
    QString defaultExtension;  // without the dot, added when the user types none
    QString filter;            // its first entry is the one shown first
    QString directory;         // where the dialog starts
    QString fileName;          // proposed in the name field; empty: none
    bool pathMustExist = true;
    bool fileMustExist = false;
    bool promptOverwrite = false;
};

// The save dialog of a movie, as the convert command and the preview window
// ask for it: in the presentation's folder (the home folder when it is gone),
// with the presentation's name and ".swf" proposed.
FileDialogRequest MovieSaveRequest(const QString& title, const std::string& presentationPath);

class Desktop {
public:
    virtual ~Desktop() = default;

    // The chosen full path, or nullopt when the user cancelled.
    virtual std::optional<QString> GetOpenFileName(QWidget* parent, const FileDialogRequest& request) = 0;
    virtual std::optional<QString> GetSaveFileName(QWidget* parent, const FileDialogRequest& request) = 0;
    // Opens a file, folder or web address with the user's preferred
    // application, without waiting. `failed` runs on the program's thread,
    // later or at once, when no opener could be started or the opener gave
    // up: the caller says so.
    using OpenFailed = std::function<void()>;
    virtual void ShellOpen(const QString& target, OpenFailed failed) = 0;
};

// The desktop in use: the real one unless a test installed its own.
Desktop& TheDesktop();
// Installs a borrowed replacement; null restores the real desktop.
void SetDesktop(Desktop* desktop);

// The classic filter string as the toolkit's list of name filters.
QStringList NameFiltersOf(const QString& classicFilter);

// Opens the help page of the data folder through the shell; `failed` as for
// ShellOpen, and at once when the page is not installed.
void OpenHelp(Desktop::OpenFailed failed);
// The product web page address, a build-time setting; without one the
// installed help page (a file: address).
QString ProductUrl();
