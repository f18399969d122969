#include "platform/automation/slide_content.h"

#include <charconv>

namespace {

constexpr char kName = 'N';
constexpr char kNotes = 'O';

void appendField(std::string& out, char kind, const std::string& text)
{
    out += kind;
    out += std::to_string(text.size());
    out += ':';
    out += text;
}

bool isPartKind(char kind)
{
    using Kind = SlideTextPart::Kind;
    return kind == char(Kind::title) || kind == char(Kind::text) || kind == char(Kind::table) ||
           kind == char(Kind::picture);
}

}  // namespace

std::string encodeSlideContent(const SlideContent& content)
{
    std::string out;
    appendField(out, kName, content.name);
    for (const SlideTextPart& part : content.parts)
        appendField(out, char(part.kind), part.text);
    if (!content.notes.empty())
        appendField(out, kNotes, content.notes);
    return out;
}

std::optional<SlideContent> decodeSlideContent(const std::string& encoded)
{
    SlideContent content;
    size_t at = 0;
    while (at < encoded.size()) {
        const char kind = encoded[at++];
        const size_t colon = encoded.find(':', at);
        if (colon == std::string::npos || colon == at)
            return std::nullopt;
        size_t length = 0;
        const auto [end, error] = std::from_chars(encoded.data() + at, encoded.data() + colon, length);
        if (error != std::errc() || end != encoded.data() + colon || length > encoded.size() - colon - 1)
            return std::nullopt;
        std::string text = encoded.substr(colon + 1, length);
        at = colon + 1 + length;
        if (kind == kName)
            content.name = std::move(text);
        else if (kind == kNotes)
            content.notes = std::move(text);
        else if (isPartKind(kind))
            content.parts.push_back({SlideTextPart::Kind(kind), std::move(text)});
        else
            return std::nullopt;
    }
    return content;
}
