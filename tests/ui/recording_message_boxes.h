// Message boxes that only remember their texts, in the order shown, while the
// object lives; questions are remembered apart and answered with `answer`.
#pragma once

#include "ui/message_box.h"

#include <string>
#include <vector>

class RecordingMessageBoxes : public MessageBoxes {
public:
    RecordingMessageBoxes() : m_scope(*this) {}

    void show(const QString& text) override { texts.push_back(text.toStdString()); }
    bool ask(const QString& question) override
    {
        questions.push_back(question.toStdString());
        return answer;
    }

    std::vector<std::string> texts;
    std::vector<std::string> questions;
    bool answer = true;

private:
    ScopedMessageBoxes m_scope;
};
