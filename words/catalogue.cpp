/*
 * Picks the language from the environment and looks up or fills in texts. The table and the Word
 * enum are built from the same list in the same order, so a Word's number is its row. sayIn
 * fetches a text through catalogueText and then puts values into it.
 */
#include "words/catalogue.h"

#include <cstdlib>
#include <cstring>

namespace {

struct Texts {
    const char* korean;
    const char* english;
};

const Texts kTexts[] = {
#define WORD(key, korean, english) {korean, english},
#include "words/catalogue.def"
#undef WORD
};
static_assert(sizeof kTexts / sizeof kTexts[0] == size_t(kWordCount));

}  // namespace

Language localeLanguage()
{
    // A variable set to an empty string counts as not set, and the next one is asked.
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* value = std::getenv(name);
        if (value && *value)
            return std::strncmp(value, "ko", 2) == 0 ? Language::korean : Language::english;
    }
    return Language::english;
}

const char* catalogueText(Word word, Language language)
{
    const Texts& texts = kTexts[int(word)];
    return language == Language::korean ? texts.korean : texts.english;
}

std::string sayIn(Language language, Word word, const WordValues& values)
{
    const std::string text = catalogueText(word, language);
    std::string said;
    said.reserve(text.size());
    for (size_t i = 0; i < text.size();) {
        if (text[i] == '{') {
            const size_t end = text.find('}', i);
            if (end != std::string::npos) {
                const std::string name = text.substr(i + 1, end - i - 1);
                bool found = false;
                for (const auto& [key, value] : values)
                    if (name == key) {
                        // The value goes straight to the result and is not scanned again, so
                        // braces inside a path stay as they are.
                        said += value;
                        found = true;
                        break;
                    }
                if (found) {
                    i = end + 1;
                    continue;
                }
            }
        }
        said += text[i++];
    }
    return said;
}
