// The toolkit's own texts (file and colour dialogs, questions, the buttons
// of message boxes) in Korean, the program's language, whatever the user's
// locale: Qt's translations as the system installs them.
#pragma once

#include <QLocale>

#include <memory>

class QTranslator;

// Installed while the object lives.
class ProgramTranslations {
public:
    ProgramTranslations();
    ~ProgramTranslations();
    ProgramTranslations(const ProgramTranslations&) = delete;
    ProgramTranslations& operator=(const ProgramTranslations&) = delete;

    // false when Qt's Korean translations are not installed: its texts
    // then stay English.
    bool loaded() const { return m_bLoaded; }

private:
    std::unique_ptr<QTranslator> m_pQt;
    QLocale m_previousLocale;
    bool m_bLoaded = false;
};
