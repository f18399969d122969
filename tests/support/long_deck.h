// Presentations written by the tests and the deck benchmark as flat ODF text
// (.fodp), for the office to open as it opens any deck. The benchmark runs
// the program make_long_deck, built from the same code.
#pragma once

#include <string>
#include <vector>

// A flat presentation of 4:3 slides (25.4 x 19.05 cm, no margins) on the
// master page "Default": the automatic styles after the page layout "PM1",
// the master styles before the master page, then the pages.
std::string flatPresentation(const std::string& automaticStyles, const std::string& masterStyles,
                             const std::string& pages);

// `slides` slides, each with a gradient background, a title, a text body and
// two shapes of its kind; kind k is "Slide k of K", and slide n is of kind
// (n - 1) mod K + 1, so the first K slides repeat in turn. By default every
// slide is of its own kind, and no two slides look alike.
std::string longDeckText(int slides, int kinds = 0);

// longDeckText written to `path`; false when it cannot be written.
bool writeLongDeck(const std::string& path, int slides, int kinds = 0);

// `slides` slides, each with a background colour of its own and four lines
// of text, so that the office has some work with every slide.
std::string generatedDeckText(int slides);
bool writeGeneratedDeck(const std::string& path, int slides);

// A slide per entry of `clicks`, each with a title and that many bars that
// appear one per click: slide k has clicks[k - 1] build steps.
std::string buildStepDeckText(const std::vector<int>& clicks);
bool writeBuildStepDeck(const std::string& path, const std::vector<int>& clicks);
