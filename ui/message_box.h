// The program's message boxes: fixed text, one OK button (a question: Yes
// and No), the program's name as caption. Every message goes through the current MessageBoxes, which a
// test replaces with a recorder so that no dialog waits for a click.
#pragma once

#include <QString>

class MessageBoxes {
public:
    virtual ~MessageBoxes() = default;
    virtual void show(const QString& text) = 0;
    // True for Yes.
    virtual bool ask(const QString& question) = 0;
};

// The real ones: a modal warning box over the active window.
class QtMessageBoxes : public MessageBoxes {
public:
    void show(const QString& text) override;
    bool ask(const QString& question) override;
};

// Shows `text` through the current message boxes.
void AfxMessageBox(const QString& text);
// Asks `question` with Yes and No, No the default; true for Yes.
bool AfxAskYesNo(const QString& question);

// Makes `boxes` the current message boxes while it lives.
class ScopedMessageBoxes {
public:
    explicit ScopedMessageBoxes(MessageBoxes& boxes);
    ~ScopedMessageBoxes();
    ScopedMessageBoxes(const ScopedMessageBoxes&) = delete;
    ScopedMessageBoxes& operator=(const ScopedMessageBoxes&) = delete;

private:
    MessageBoxes* m_previous;
};
