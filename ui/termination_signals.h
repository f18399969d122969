// The desktop program's part of the end by SIGINT, SIGTERM or SIGHUP: while
// one of these objects lives, the platform's watcher hands such a signal to
// the user-interface thread as a Qt signal, so that the run ends as an
// ordinary close does. If that thread is held (a synchronous job, a hung
// office) or a second signal comes, the watcher ends the run itself and
// calls `removeFiles` (platform/exit_cleanup.h). One watcher at a time; it
// needs installTerminationCleanup, else signals keep their default action.
#pragma once

#include <QObject>

#include <functional>

class TerminationSignals : public QObject {
    Q_OBJECT
public:
    // `removeFiles` runs on the watcher's thread while this one may be busy:
    // it must not touch what the user-interface thread uses.
    explicit TerminationSignals(std::function<void()> removeFiles, QObject* parent = nullptr);
    ~TerminationSignals() override;
    TerminationSignals(const TerminationSignals&) = delete;
    TerminationSignals& operator=(const TerminationSignals&) = delete;

signals:
    void received(int signalNumber);
};
