// A program that crashes says so on stderr, with the call stack, before it
// ends as the signal would have ended it: a report to go on instead of a
// silent exit status.
#pragma once

// Call once, early in main; `program` is the name the report starts with.
void InstallCrashReport(const char* program);
