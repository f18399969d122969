// A fault, a sound problem or an office step in the user's words.
#pragma once

#include "platform/fault.h"
#include "swf/wave_file.h"
#include "words/catalogue.h"

#include <string>

// One sentence that says what went wrong and, where it helps, what to do.
std::string faultWords(const Fault& fault, Language language);

std::string noteWords(const Note& note, Language language);

std::string waveProblemWords(WaveProblem problem, Language language);

// "2시간 5분", "40 s": whole seconds, the parts that are not zero.
std::string durationWords(double seconds, Language language);
