// Watches the modal dialogs that the commands run, from inside their modal
// loops: names each one as it appears and, unless told otherwise, closes the
// preview window, the About box and file dialogs at once. The conversion
// dialog is left to run its job.
#pragma once

#include <QApplication>
#include <QDialog>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QTimer>

#include <functional>

class ModalWatch {
public:
    // Called once for each modal dialog as it appears; return true to close
    // it, as the default does for every dialog but the conversion dialog.
    std::function<bool(QDialog&)> onShown;

    ModalWatch()
    {
        QObject::connect(&m_poll, &QTimer::timeout, [this] { Poll(); });
        m_poll.start(5);
    }

    // Class names, in the order the dialogs appeared.
    QStringList shown;

private:
    void Poll()
    {
        auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        // The conversion dialog keeps the other windows from input itself.
        if (!dialog)
            for (QWidget* window : QApplication::topLevelWidgets())
                if (window->isVisible() && window->inherits("CConvertDlg"))
                    dialog = qobject_cast<QDialog*>(window);
        if (!dialog || dialog == m_last)
            return;
        m_last = dialog;
        shown << dialog->metaObject()->className();
        const bool close = onShown ? onShown(*dialog) : shown.last() != "CConvertDlg";
        if (close)
            dialog->done(QDialog::Accepted);
    }

    QTimer m_poll;
    QPointer<QDialog> m_last;
};
