// A desktop that records what the dialogs ask of it and answers from a script.
#pragma once

#include "ui/desktop.h"

#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

// Installs itself for its own lifetime. The destructor sets no desktop rather than an earlier one,
// so two of these should not overlap.
class RecordingDesktop : public Desktop {
public:
    RecordingDesktop() { SetDesktop(this); }
    ~RecordingDesktop() override { SetDesktop(nullptr); }

    std::optional<QString> GetOpenFileName(QWidget*, const FileDialogRequest& request) override
    {
        requests.push_back(request);
        // The same answer is given until the test changes it; unset, it means cancelled.
        return openAnswer;
    }
    std::optional<QString> GetSaveFileName(QWidget*, const FileDialogRequest& request) override
    {
        requests.push_back(request);
        return saveAnswer;
    }
    bool ShellOpen(const QString& target) override
    {
        opened << target;
        // Reports success although nothing is opened.
        return true;
    }

    QStringList opened;
    std::vector<FileDialogRequest> requests;
    std::optional<QString> openAnswer;
    std::optional<QString> saveAnswer;
};
