// make_long_deck FILE SLIDES [KINDS]: writes the long deck of the tests (see
// long_deck.h) for the deck benchmark.
// make_long_deck FILE SLIDES --steps N: SLIDES slides of N build steps each
// (writeBuildStepDeck).
#include "tests/support/long_deck.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

int main(int argc, char** argv)
{
    const int slides = argc >= 3 ? std::atoi(argv[2]) : 0;
    const bool steps = argc == 5 && std::strcmp(argv[3], "--steps") == 0;
    const int kinds = argc == 4 ? std::atoi(argv[3]) : steps ? std::atoi(argv[4]) : 0;
    if (argc < 3 || (argc > 4 && !steps) || slides <= 0 || kinds < 0) {
        std::fprintf(stderr,
                     "usage: make_long_deck FILE SLIDES [KINDS]\n       make_long_deck FILE SLIDES --steps N\n");
        return 2;
    }
    const bool written = steps ? writeBuildStepDeck(argv[1], std::vector<int>(size_t(slides), kinds))
                               : writeLongDeck(argv[1], slides, kinds);
    if (!written) {
        std::fprintf(stderr, "make_long_deck: cannot write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
