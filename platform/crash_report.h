// A program that crashes says so on stderr, with the call stack, before it
// ends as the signal would have ended it: a report to go on instead of a
// silent exit status.
#pragma once

#include <exception>
#include <functional>
#include <string>

// Call once, early in main; `program` is the name the report starts with.
void installCrashReport(const char* program);

// An exception that reached a program's edge, for the words made there.
struct EscapedException {
    bool outOfMemory = false;
    std::string what;  // its what(), when it has one
};
EscapedException describeException(const std::exception_ptr& exception);

// From here on an exception that escapes any thread (or meets a noexcept
// frame) is said in the one line `words` makes, on stderr, and the program
// ends with `status` after the clean-up of platform/exit_cleanup.h has run:
// no abort and no call stack, since it is a fault with a cause, not a
// crash. The line for running out of memory is made here, while there still
// is some. A terminate without an exception is still reported as a crash.
void installEscapedExceptionReport(std::function<std::string(const EscapedException&)> words, int status);
