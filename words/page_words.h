// The page's own words in a language, for the program that writes pages.
#pragma once

#include "convert/page_words.h"
#include "words/catalogue.h"

PageWords pageWordsIn(Language language);
