/*
 * Two free functions pass their text to whichever box object is current: the one the latest living
 * scope installed, else a Qt one made on first use. Scopes save and restore a plain global
 * pointer, so they must end in reverse order of their making, and an installed object must outlive
 * its scope.
 */
#include "ui/message_box.h"

#include <QApplication>
#include <QFileInfo>
#include <QMessageBox>

#include <filesystem>
#include <system_error>

namespace {

MessageBoxes* g_current = nullptr;

MessageBoxes& current()
{
    static QtMessageBoxes real;
    return g_current ? *g_current : real;
}

QString programName()
{
    if (QCoreApplication::instance())
        return QFileInfo(QCoreApplication::applicationFilePath()).fileName();
    std::error_code ec;
    // Before an application object exists the caption comes from the running binary's link; an
    // error gives an empty caption.
    return QString::fromStdString(std::filesystem::read_symlink("/proc/self/exe", ec).filename().string());
}

}  // namespace

void QtMessageBoxes::show(const QString& text)
{
    // A plain OK box takes the exclamation icon, as the framework gives it.
    QMessageBox box(QMessageBox::Warning, programName(), text, QMessageBox::Ok, QApplication::activeWindow());
    box.exec();
}

bool QtMessageBoxes::ask(const QString& question)
{
    QMessageBox box(QMessageBox::Question, programName(), question, QMessageBox::Yes | QMessageBox::No,
                    QApplication::activeWindow());
    box.setDefaultButton(QMessageBox::No);
    return box.exec() == QMessageBox::Yes;
}

void AfxMessageBox(const QString& text)
{
    current().show(text);
}

bool AfxAskYesNo(const QString& question)
{
    return current().ask(question);
}

ScopedMessageBoxes::ScopedMessageBoxes(MessageBoxes& boxes) : m_previous(g_current)
{
    g_current = &boxes;
}

ScopedMessageBoxes::~ScopedMessageBoxes()
{
    g_current = m_previous;
}
