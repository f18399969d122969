#include "ui/termination_signals.h"

#include "platform/exit_cleanup.h"

#include <QMetaObject>

TerminationSignals::TerminationSignals(std::function<void()> removeFiles, QObject* parent) : QObject(parent)
{
    TerminationHook hook;
    // Posted, not called: the watcher's thread must not run Qt code. A post
    // to an object that is gone by then is dropped.
    hook.request = [this](int signalNumber) {
        QMetaObject::invokeMethod(
            this, [this, signalNumber] { emit received(signalNumber); }, Qt::QueuedConnection);
    };
    hook.removeFiles = std::move(removeFiles);
    setTerminationHook(std::move(hook));
}

// Once the hook is gone, the watcher knows the run has ended.
TerminationSignals::~TerminationSignals()
{
    removeTerminationHook();
}
