// The test decks: made from tests/decks/*.fodp at build time, or kept there.
#pragma once

#include <string>

// A deck converted at build time, e.g. testDeck("three_slides.pptx").
inline std::string testDeck(const std::string& name)
{
    return std::string(SLIDORA_DECK_DIR) + "/" + name;
}

// A file kept in tests/decks, e.g. testDeckSource("protected.odp").
inline std::string testDeckSource(const std::string& name)
{
    return std::string(SLIDORA_SOURCE_DIR) + "/tests/decks/" + name;
}
