// The programs' words, one catalogue per language, and the choice of the
// language from the locale. Below the programs no sentence is made: they
// hand up faults (platform/fault.h) and the programs say them from here.
#pragma once

#include <string>
#include <utility>
#include <vector>

enum class Language { korean, english };

// LC_ALL, else LC_MESSAGES, else LANG, the first one set: "ko..." is Korean,
// anything else (C, POSIX, en_US, ...) English; none set is English too.
Language localeLanguage();

enum class Word {
#define WORD(key, korean, english) key,
#include "words/catalogue.def"
#undef WORD
};
inline constexpr int kWordCount = 0
#define WORD(key, korean, english) +1
#include "words/catalogue.def"
#undef WORD
    ;

const char* catalogueText(Word word, Language language);

// A value for a {name} in a text.
using WordValues = std::vector<std::pair<const char*, std::string>>;

// The text with each {name} replaced by its value; a name without a value
// stays as it is, so that a missing one shows.
std::string sayIn(Language language, Word word, const WordValues& values = {});
