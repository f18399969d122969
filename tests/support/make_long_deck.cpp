// make_long_deck FILE SLIDES [KINDS]: writes the long deck of the tests (see
// long_deck.h) for the deck benchmark.
#include "tests/support/long_deck.h"

#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv)
{
    const int slides = argc >= 3 ? std::atoi(argv[2]) : 0;
    const int kinds = argc >= 4 ? std::atoi(argv[3]) : 0;
    if (argc < 3 || argc > 4 || slides <= 0 || kinds < 0) {
        std::fprintf(stderr, "usage: make_long_deck FILE SLIDES [KINDS]\n");
        return 2;
    }
    if (!writeLongDeck(argv[1], slides, kinds)) {
        std::fprintf(stderr, "make_long_deck: cannot write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
