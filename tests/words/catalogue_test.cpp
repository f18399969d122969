/*
 * Checks the Korean and English texts of the program: the catalogue itself, the filling of its
 * placeholders, the sentences made from faults and the choice of language. Two kinds of check work
 * together. Loops over the word and fault numbers catch an entry that lacks a text or a value, and
 * exact comparisons pin down chosen sentences. The loops rely on `kWordCount` and `kLastFaultKind`
 * to cover the enumerations.
 */
#include "platform/fault.h"
#include "words/catalogue.h"
#include "words/fault_words.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <regex>
#include <set>
#include <string>

namespace {

// Collects the names without their braces. A multiset ignores the order, which may differ between
// the languages, but counts repeats: "{count} of {count}" does not equal a text with a single
// {count}.
std::multiset<std::string> placeholders(const std::string& text)
{
    std::multiset<std::string> names;
    static const std::regex name(R"(\{([a-z_]+)\})");
    for (std::sregex_iterator it(text.begin(), text.end(), name), end; it != end; ++it)
        names.insert((*it)[1]);
    return names;
}

bool hasHangul(const std::string& text)
{
    // U+AC00..U+D7A3 are EA B0 80 .. ED 9E A3 in UTF-8.
    for (size_t i = 0; i + 2 < text.size(); ++i) {
        // The lead byte alone decides: "장" is EC 9E A5 and is found by its EC. Continuation bytes
        // lie in 80..BF and cannot match. Without the cast a signed char would turn EC into -20
        // and the comparison would fail.
        const unsigned char c = static_cast<unsigned char>(text[i]);
        if (c >= 0xEA && c <= 0xED)
            return true;
    }
    return false;
}

TEST(Catalogue, EveryWordHasBothTextsWithTheSamePlaceholders)
{
    for (int i = 0; i < kWordCount; ++i) {
        const Word word = Word(i);
        const std::string korean = catalogueText(word, Language::korean),
                          english = catalogueText(word, Language::english);
        // The number identifies the entry when a text is missing, as there is nothing else to
        // print then.
        EXPECT_FALSE(korean.empty()) << i;
        EXPECT_FALSE(english.empty()) << i;
        EXPECT_EQ(placeholders(korean), placeholders(english)) << i << ": " << english;
        // The English catalogue speaks English: Hangul only where the
        // desktop program's own button names are quoted.
        if (word != Word::appUsage) {
            EXPECT_FALSE(hasHangul(english)) << i << ": " << english;
        }
    }
}

TEST(Catalogue, FillsEveryPlaceholderAndKeepsAnUnknownOneVisible)
{
    EXPECT_EQ(sayIn(Language::english, Word::faultFileMissing, {{"path", "/d/show.pptx"}}),
              "The presentation file does not exist: /d/show.pptx");
    EXPECT_EQ(sayIn(Language::korean, Word::faultFileMissing, {{"path", "/d/show.pptx"}}),
              "프레젠테이션 파일이 없습니다: /d/show.pptx");
    // With no value given the placeholder stays in the text, so a forgotten value is seen and not
    // silently dropped.
    EXPECT_EQ(sayIn(Language::english, Word::faultFileMissing), "The presentation file does not exist: {path}");
    // A value holding braces is not read again.
    EXPECT_EQ(sayIn(Language::english, Word::cliPageLine, {{"path", "{path}"}}), "page:  {path}");
}

TEST(Catalogue, TheDesktopProgramsOwnTextsStandAsTheyAre)
{
    EXPECT_STREQ(catalogueText(Word::appNoPresentation, Language::korean), "열려있는 파워포인트 문서가 없습니다.");
    EXPECT_EQ(sayIn(Language::korean, Word::appSlideCount, {{"count", "12"}}), "총 12 장");
}

TEST(Catalogue, EveryFaultKindHasASentenceInBothLanguages)
{
    for (int k = 0; k <= int(kLastFaultKind); ++k) {
        // The fields are filled whatever the kind, so a brace left in the sentence means that its
        // placeholder got no value. The path is plain ASCII; any Hangul found below therefore
        // comes from the sentence and not from the data.
        Fault fault;
        fault.kind = FaultKind(k);
        fault.path = "/p/x";
        fault.slide = 3;
        fault.count = 70000;
        fault.limit = 12;
        fault.error = 28;
        for (Language language : {Language::korean, Language::english}) {
            const std::string words = faultWords(fault, language);
            EXPECT_FALSE(words.empty()) << faultKindName(fault.kind);
            EXPECT_EQ(words.find('{'), std::string::npos) << faultKindName(fault.kind) << ": " << words;
            EXPECT_EQ(hasHangul(words), language == Language::korean) << faultKindName(fault.kind) << ": " << words;
        }
    }
}

TEST(Catalogue, FaultKindNamesAreStableAndDistinct)
{
    std::set<std::string> names;
    for (int k = 0; k <= int(kLastFaultKind); ++k) {
        const std::string name = faultKindName(FaultKind(k));
        // Lower-case words joined by single hyphens: "disk-full" passes, "Disk" or "disk-" does
        // not.
        EXPECT_TRUE(std::regex_match(name, std::regex("[a-z]+(-[a-z]+)*"))) << name;
        // `insert` reports false in `second` for a name that is already there, which gives away
        // two kinds sharing one.
        EXPECT_TRUE(names.insert(name).second) << name;
    }
    // Reports and scripts read these.
    EXPECT_STREQ(faultKindName(FaultKind::password), "password");
    EXPECT_STREQ(faultKindName(FaultKind::damaged), "damaged");
    EXPECT_STREQ(faultKindName(FaultKind::timeout), "timeout");
    EXPECT_STREQ(faultKindName(FaultKind::officeEnded), "office-ended");
    EXPECT_STREQ(faultKindName(FaultKind::diskFull), "disk-full");
    EXPECT_STREQ(faultKindName(FaultKind::tooManyFrames), "too-many-frames");
    EXPECT_STREQ(faultKindName(FaultKind::usage), "usage");
}

TEST(Catalogue, TheFaultsDataIsInItsSentence)
{
    struct Case {
        Fault fault;
        Language language;
        std::string words;
    };
    Fault timeout = makeFault(FaultKind::timeout);
    timeout.step = OfficeStep::exporting;
    timeout.slide = 4;
    Fault frames = makeFault(FaultKind::tooManyFrames);
    frames.count = 70001;
    frames.slides = 7000;
    Fault tooLong = makeFault(FaultKind::slideTooLong);
    tooLong.slide = 2;
    tooLong.count = 7200;
    // The limit here is frames per second and `count` is seconds. 65535 frames / 12 = 5461.25 s,
    // that is 1 h 31 min 1 s as in the sentence below, and 7200 s are its 2 hours.
    tooLong.limit = 12;
    Fault full = makeFault(FaultKind::diskFull);
    full.path = "/w/ImageTemp";
    full.slide = 5;
    const Case cases[] = {
        {timeout, Language::korean,
         "프레젠테이션 프로그램(LibreOffice Impress)이 4번 슬라이드를 내보내는 중 응답이 없어 중단했습니다."},
        {timeout, Language::english,
         "The presentation program (LibreOffice Impress) stopped answering while exporting slide 4, and was ended."},
        {frames, Language::korean,
         "슬라이드가 너무 많습니다: 무비는 최대 65535 프레임입니다 (슬라이드 7000장이면 70001 프레임)."},
        {tooLong, Language::korean,
         "슬라이드 시간이 너무 깁니다: 무비는 최대 65535 프레임, 초당 12 프레임으로 모두 1시간 31분 1초까지입니다 (2번 슬라이드 2시간)."},
        {full, Language::english, "The disk is full, so the picture of slide 5 could not be written: /w/ImageTemp"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(faultWords(c.fault, c.language), c.words);
}

TEST(Catalogue, TheLanguageFollowsTheLocale)
{
    struct Case {
        const char* all;
        const char* messages;
        const char* lang;
        Language language;
    };
    // The rows fix the order of precedence: LC_ALL, then LC_MESSAGES, then LANG. "C" in LC_ALL
    // gives English although both others are Korean, while an empty LC_ALL counts as unset and
    // lets "ko" in LANG through.
    const Case cases[] = {
        {nullptr, nullptr, "ko_KR.UTF-8", Language::korean},    {nullptr, nullptr, "C", Language::english},
        {nullptr, nullptr, nullptr, Language::english},         {nullptr, "ko_KR.UTF-8", "C", Language::korean},
        {"C", "ko_KR.UTF-8", "ko_KR.UTF-8", Language::english}, {"", nullptr, "ko", Language::korean},
        {nullptr, nullptr, "en_US.UTF-8", Language::english},
    };
    for (const Case& c : cases) {
        auto set = [](const char* name, const char* value) {
            // A null pointer removes the variable, which differs from setting it to an empty text.
            // Each case writes or removes the three, so nothing remains from the case before or
            // from the caller's environment.
            if (value)
                setenv(name, value, 1);
            else
                unsetenv(name);
        };
        set("LC_ALL", c.all);
        set("LC_MESSAGES", c.messages);
        set("LANG", c.lang);
        EXPECT_EQ(localeLanguage(), c.language)
            << (c.all ? c.all : "-") << " " << (c.messages ? c.messages : "-") << " " << (c.lang ? c.lang : "-");
    }
}

}  // namespace
