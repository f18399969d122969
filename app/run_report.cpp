/*
 * Turns the outcome of a run into JSON text, puts that text on disk through a staged file, and
 * finds the report's path in arguments that have not been parsed. The writer builds the whole text
 * in memory first, and the free text in it passes through one quoting function, which checks UTF-8
 * sequence by sequence so that odd bytes in a path cannot break the JSON. The path search is
 * independent of the rest and answers with no path rather than risk overwriting a file the command
 * line mentions.
 */
#include "app/run_report.h"

#include "convert/html_page.h"
#include "convert/staged_file.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <filesystem>

namespace fs = std::filesystem;

namespace {

// The length of the UTF-8 sequence at text[i], 0 when it is none (overlong,
// a surrogate, past U+10FFFF or cut short).
size_t utf8Length(const std::string& text, size_t i)
{
    const auto byte = [&](size_t k) { return static_cast<unsigned char>(text[k]); };
    const unsigned char lead = byte(i);
    size_t length = 0;
    uint32_t code = 0;
    // C0 and C1 are left out because they could only begin overlong forms, and F5 and above
    // because they lie past U+10FFFF.
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
        code = lead & 0x1F;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        code = lead & 0x0F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        code = lead & 0x07;
    } else {
        return 0;
    }
    // Checked before the loop, so the continuation bytes are never read past the end of the text.
    if (i + length > text.size())
        return 0;
    for (size_t k = 1; k < length; ++k) {
        if ((byte(i + k) & 0xC0) != 0x80)
            return 0;
        // Each continuation byte adds six bits: E2 82 AC goes from 0x2 to 0x82 to 0x20AC.
        code = (code << 6) | (byte(i + k) & 0x3F);
    }
    // The smallest code point that needs each length, indexed by length; E0 80 80 decodes to 0,
    // below 0x800, and is refused as overlong.
    const uint32_t least[] = {0, 0, 0x80, 0x800, 0x10000};
    if (code < least[length] || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF))
        return 0;
    return length;
}

std::string number(uint64_t value)
{
    return std::to_string(value);
}

// Milliseconds as a decimal number of seconds, whatever the locale.
std::string secondsText(double seconds)
{
    // Rounded once to whole milliseconds before the split, so a carry reaches the seconds: 1.9996
    // becomes 2000 and prints as 2.000. A negative time counts as zero.
    const long long ms = std::llround(std::max(seconds, 0.0) * 1000);
    char fraction[8];
    // The zero padding keeps 1005 ms as 1.005; without it the text would read 1.5.
    std::snprintf(fraction, sizeof fraction, "%03lld", ms % 1000);
    return std::to_string(ms / 1000) + "." + fraction;
}

std::string stringOrNull(const std::string& text)
{
    return text.empty() ? "null" : jsonQuoted(text);
}

}  // namespace

std::string jsonQuoted(const std::string& text)
{
    std::string out = "\"";
    out.reserve(text.size() + 2);
    for (size_t i = 0; i < text.size();) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        if (c >= 0x80) {
            if (const size_t length = utf8Length(text, i)) {
                out.append(text, i, length);
                i += length;
            } else {
                // Only one byte is skipped, so the next is tried as a start of its own: C3
                // followed by 'A' gives U+FFFD and then a plain A.
                out += "\xEF\xBF\xBD";
                ++i;
            }
            continue;
        }
        switch (c) {
        case '"':
            out += "\\\"";
            break;
        case '\\':
            out += "\\\\";
            break;
        case '\b':
            out += "\\b";
            break;
        case '\f':
            out += "\\f";
            break;
        case '\n':
            out += "\\n";
            break;
        case '\r':
            out += "\\r";
            break;
        case '\t':
            out += "\\t";
            break;
        default:
            // DEL is escaped too, though JSON would allow it as it stands.
            if (c < 0x20 || c == 0x7F) {
                char escaped[8];
                std::snprintf(escaped, sizeof escaped, "\\u%04x", c);
                out += escaped;
            } else {
                out += char(c);
            }
        }
        ++i;
    }
    return out + "\"";
}

std::string runReportJson(const RunReport& r)
{
    std::string j = "{\n";
    j += "  \"report\": 1,\n";
    j += "  \"ok\": " + std::string(r.failure ? "false" : "true") + ",\n";
    j += "  \"exitStatus\": " + std::to_string(r.exitStatus) + ",\n";
    j += "  \"deck\": " + stringOrNull(r.deck) + ",\n";
    j += "  \"images\": " + stringOrNull(r.images) + ",\n";
    j += "  \"movie\": " + stringOrNull(r.movie) + ",\n";
    j += "  \"page\": " + stringOrNull(r.page) + ",\n";
    j += "  \"player\": " + stringOrNull(r.player) + ",\n";
    j += "  \"written\": " + std::string(r.written ? "true" : "false") + ",\n";
    j += "  \"slides\": " + std::to_string(r.slides) + ",\n";
    // Both sides must be positive, otherwise the stage is null as a whole rather than half filled.
    if (r.width > 0 && r.height > 0)
        j += "  \"stage\": {\"width\": " + std::to_string(r.width) + ", \"height\": " + std::to_string(r.height) +
             "},\n";
    else
        j += "  \"stage\": null,\n";
    j += "  \"bytes\": {\"movie\": " + number(r.movieBytes) + ", \"page\": " + number(r.pageBytes) + "},\n";
    j += "  \"seconds\": " + secondsText(r.seconds) + ",\n";
    j += "  \"offices\": " + std::to_string(r.offices) + ",\n";
    j += "  \"warnings\": [";
    for (size_t k = 0; k < r.warnings.size(); ++k)
        j += std::string(k ? "," : "") + "\n    {\"kind\": " + jsonQuoted(r.warnings[k].kind) +
             ", \"words\": " + jsonQuoted(r.warnings[k].words) + "}";
    // With no warnings the bracket closes on the same line, giving [].
    j += r.warnings.empty() ? "],\n" : "\n  ],\n";
    // The signal key is present only when a signal ended the run; a reader must not expect it in
    // every failure.
    if (r.failure)
        j += "  \"failure\": {\"kind\": " + jsonQuoted(r.failure->kind) +
             ", \"words\": " + jsonQuoted(r.failure->words) +
             (r.failure->signal.empty() ? "" : ", \"signal\": " + jsonQuoted(r.failure->signal)) + "}\n";
    else
        j += "  \"failure\": null\n";
    return j + "}\n";
}

Result<> writeRunReport(const std::string& path, const RunReport& report)
{
    StagedFile file(path);
    // Each early return skips the commit, the step that puts the new report in place.
    if (!file.status())
        return file.status();
    const std::string json = runReportJson(report);
    if (Result<> written = file.write(json.data(), json.size()); !written)
        return written;
    return file.commit();
}

std::optional<std::string> reportPathIn(const std::vector<std::string>& args)
{
    std::optional<std::string> path;
    size_t at = 0;
    for (size_t i = 0; i < args.size(); ++i) {
        if (args[i] == "--")
            break;
        if (args[i] == "--report" && i + 1 < args.size() && !args[i + 1].empty()) {
            // Stepping onto the value keeps it from being read as an option, so a "--" given as
            // the value does not end the scan. The last --report wins, and its position is kept so
            // that the check below does not compare the path with itself.
            at = ++i;
            path = fs::absolute(args[i]).lexically_normal().string();
        }
    }
    if (!path)
        return std::nullopt;
    // Unchecked as the command line is, the report replaces none of the
    // files it names and nothing but an older report.
    std::error_code ec;
    // This goes over every argument, options and those after "--" included, since nothing here
    // knows which of them are files. The value of an earlier --report counts as another argument
    // too.
    for (size_t i = 0; i < args.size(); ++i) {
        if (i == at || args[i].empty())
            continue;
        const std::string other = fs::absolute(args[i]).lexically_normal().string();
        // The text comparison also works for files that do not exist yet; equivalent adds existing
        // files reached under another name, such as through a link, and with ec it gives false
        // instead of throwing.
        if (other == *path || MakeHtmlPath(other) == *path || fs::equivalent(other, *path, ec))
            return std::nullopt;
    }
    // The link itself is examined, not its target, so a dangling link also counts as an existing
    // file.
    if (fs::exists(fs::symlink_status(*path, ec)) && fs::path(*path).extension() != ".json")
        return std::nullopt;
    return path;
}
