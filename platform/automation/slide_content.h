// A slide's own words as the presentation application holds them: its
// name, its text in reading order (titles, body text, table cells, the alt
// texts of pictures) and its speaker notes. Our office server hands them
// over as one string (Slide.Content, our own member), in the form below.
#pragma once

#include <optional>
#include <string>
#include <vector>

struct SlideTextPart {
    enum class Kind : char {
        title = 'T',
        text = 'X',     // body text; its lines are paragraphs
        table = 'G',    // rows by '\n', cells by '\t'
        picture = 'A',  // the alt text of a picture or another object without text
    };
    Kind kind = Kind::text;
    std::string text;  // UTF-8
    bool operator==(const SlideTextPart&) const = default;
};

struct SlideContent {
    std::string name;
    std::vector<SlideTextPart> parts;
    std::string notes;  // paragraphs by '\n'
    bool operator==(const SlideContent&) const = default;
};

// Each field as a kind letter, its length in bytes, ':' and its bytes: "N5:page1T5:Hello" (the name first, the
// notes as kind 'O'). Nothing in a text needs escaping.
std::string encodeSlideContent(const SlideContent& content);
// None when the string is not of that form.
std::optional<SlideContent> decodeSlideContent(const std::string& encoded);
