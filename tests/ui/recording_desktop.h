// A desktop that records what the dialogs ask of it and answers from a script.
#pragma once

#include "ui/desktop.h"

#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

class RecordingDesktop : public Desktop {
public:
    RecordingDesktop() { SetDesktop(this); }
    ~RecordingDesktop() override { SetDesktop(nullptr); }

    std::optional<QString> GetOpenFileName(QWidget*, const FileDialogRequest& request) override
    {
        requests.push_back(request);
        return openAnswer;
    }
    std::optional<QString> GetSaveFileName(QWidget*, const FileDialogRequest& request) override
    {
        requests.push_back(request);
        return saveAnswer;
    }
    void ShellOpen(const QString& target, OpenFailed failed) override
    {
        opened << target;
        if (openFails && failed)
            failed();
    }

    QStringList opened;
    bool openFails = false;  // as an opener that cannot start the application
    std::vector<FileDialogRequest> requests;
    std::optional<QString> openAnswer;
    std::optional<QString> saveAnswer;
};
