// Names turned into URLs: every byte outside the unreserved set is
// percent-encoded, so that no name can end an attribute or change what a URL
// points at.
#pragma once

#include <string>

// Letters, digits, "-", ".", "_" and "~" stay; with keepSlashes "/" stays too.
std::string percentEncode(const std::string& text, bool keepSlashes);
// Letters, digits and the bytes of `kept` stay; every other byte is escaped.
std::string percentEncodeKeeping(const std::string& text, const std::string& kept);
