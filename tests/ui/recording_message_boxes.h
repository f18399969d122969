// Message boxes that only remember their texts, in the order shown, while the
// object lives.
#pragma once

#include "ui/message_box.h"

#include <string>
#include <vector>

class RecordingMessageBoxes : public MessageBoxes {
public:
    RecordingMessageBoxes() : m_scope(*this) {}

    void show(const QString& text) override { texts.push_back(text.toStdString()); }

    std::vector<std::string> texts;

private:
    ScopedMessageBoxes m_scope;
};
