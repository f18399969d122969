// SIGTERM and SIGINT delivered as a Qt signal on the user-interface thread:
// the handler only writes the signal number to a pipe that the event loop
// watches, so the clean-up runs as an ordinary handler would. After the
// first one the default action is back, so a second signal ends the process
// at once. One watcher at a time; the previous handlers return with it.
#pragma once

#include <QObject>

#include <csignal>

class QSocketNotifier;

class TerminationSignals : public QObject {
    Q_OBJECT
public:
    explicit TerminationSignals(QObject* parent = nullptr);
    ~TerminationSignals() override;
    TerminationSignals(const TerminationSignals&) = delete;
    TerminationSignals& operator=(const TerminationSignals&) = delete;

    // False when the pipe or the handlers could not be set up.
    bool IsWatching() const { return m_pNotifier != nullptr; }

signals:
    void received(int signalNumber);

private:
    void ReadPipe();

    QSocketNotifier* m_pNotifier = nullptr;
    struct sigaction m_previousTerm {};
    struct sigaction m_previousInt {};
};
