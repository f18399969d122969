// The desktop program's words. It speaks Korean under every locale: its
// dialog templates, its help page and Qt's own buttons are Korean too.
#pragma once

#include "convert/slide_show.h"
#include "platform/fault.h"
#include "words/catalogue.h"
#include "words/fault_words.h"

#include <QString>

inline constexpr Language kDesktopLanguage = Language::korean;

inline QString DesktopWords(Word word, const WordValues& values = {})
{
    return QString::fromStdString(sayIn(kDesktopLanguage, word, values));
}

// That the movie was made without its unreadable transition sound, and why.
inline QString UnreadableSoundWords(const UnreadableSound& sound)
{
    return DesktopWords(Word::noteSoundUnreadable,
                        {{"path", sound.path}, {"reason", waveProblemWords(sound.problem, kDesktopLanguage)}});
}

inline QString DesktopWords(const Fault& fault)
{
    return QString::fromStdString(faultWords(fault, kDesktopLanguage));
}
