// The movie's call to its page: with key paging, every resting frame sends
// an FSCommand named "slide" with the arguments "3/24" (the slide shown, of
// the slides shown), which the page announces.
#pragma once

#include <string>

inline constexpr const char* kSlideCommand = "slide";
inline constexpr const char* kSlideCommandUrl = "FSCommand:slide";

inline std::string slideCommandArgs(int number, int count)
{
    return std::to_string(number) + "/" + std::to_string(count);
}
