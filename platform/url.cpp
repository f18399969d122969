/*
 * Encodes byte by byte, so each byte of a UTF-8 character gets its own escape: C3 A9 becomes
 * "%C3%A9".
 */
#include "platform/url.h"

std::string PercentEncode(const std::string& text, bool keepSlashes)
{
    static const char hex[] = "0123456789ABCDEF";
    std::string url;
    // Unsigned, so that bytes from 0x80 up give a table index of 0 to 15, not a negative one.
    for (const unsigned char c : text) {
        const bool unreserved = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') ||
                                (c >= '0' && c <= '9') || c == '-' || c == '.' || c == '_' ||
                                c == '~' || (keepSlashes && c == '/');
        if (unreserved) {
            url += char(c);
        } else {
            url += '%';
            url += hex[c >> 4];
            url += hex[c & 15];
        }
    }
    return url;
}
