/*
 * Turns text into URL text byte by byte, so a UTF-8 character of two bytes becomes two escapes: C3
 * A9 comes out as "%C3%A9".
 */
#include "platform/url.h"

std::string percentEncodeKeeping(const std::string& text, const std::string& kept)
{
    static const char hex[] = "0123456789ABCDEF";
    std::string url;
    for (const unsigned char c : text) {
        const bool alnum = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
        // A zero byte is escaped even when `kept` holds one.
        if (alnum || (c != 0 && kept.find(char(c)) != std::string::npos)) {
            url += char(c);
        } else {
            url += '%';
            url += hex[c >> 4];
            url += hex[c & 15];
        }
    }
    return url;
}

std::string percentEncode(const std::string& text, bool keepSlashes)
{
    return percentEncodeKeeping(text, keepSlashes ? "-._~/" : "-._~");
}
