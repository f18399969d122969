// How many offices a deck gets: from its file before any office has opened
// it, then from the first office's memory once it has.
#include "convert/office_plan.h"

#include <gtest/gtest.h>

namespace {

// These are 64-bit because products such as 9600 * MB, about ten billion, do not fit a 32-bit int.
constexpr long long MB = 1LL << 20;
constexpr long long GB = 1LL << 30;

// Helpers are counted without the first office, so eight offices asked for give at most 7. An
// unknown slide count does not hold helpers back, but an unknown deck size or unknown memory
// leaves the first office alone. The last case is there for sizes so large that an estimate built
// on them could overflow.
TEST(OfficePlan, HelpersThatOpenTheDeckAlongsideTheFirst)
{
    const struct {
        const char* what;
        DeckSize deck;
        int offices;
        std::optional<long long> available;
        int helpers;
    } cases[] = {
        {"a long light .pptx", {2 * MB, 300}, 8, 20 * GB, 7},
        {"a .pptx of 30 slides takes two", {MB / 4, 30}, 8, 20 * GB, 2},
        {"a .pptx of 3 slides takes none", {MB / 4, 3}, 8, 20 * GB, 0},
        {"slides unknown (.ppt, .odp): as many as asked", {5 * MB, std::nullopt}, 8, 20 * GB, 7},
        {"one office asked for", {MB, 300}, 1, 20 * GB, 0},
        {"its parts expand to 69 MB: the first alone", {69 * MB, std::nullopt}, 8, 20 * GB, 0},
        {"1.9 GB of slide XML", {1900 * MB, 300}, 8, 20 * GB, 0},
        {"little memory left", {2 * MB, 300}, 8, 3 * GB, 1},
        {"size unknown (ZIP64, unreadable)", {std::nullopt, 300}, 8, 20 * GB, 0},
        {"memory unknown", {MB, 300}, 8, std::nullopt, 0},
        {"a size no file has", {1LL << 60, std::nullopt}, 8, 20 * GB, 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(helpersBeforeOpening(c.deck, c.offices, c.available), c.helpers) << c.what;
}

TEST(OfficePlan, HelpersOnceTheFirstHoldsTheDeck)
{
    // The column forSlides is what the slides alone would justify, whatever the memory; helpers is
    // what may really run, and can be lower than started. With 2 GB an office and 16 GB available,
    // one helper is allowed when none has started, yet two already running are kept, since their
    // memory is already gone from the available figure.
    const struct {
        const char* what;
        int32_t slides;
        int offices, started;
        std::optional<long long> officeBytes, available;
        int helpers, forSlides;
    } cases[] = {
        {"a light deck keeps those started", 300, 8, 7, 450 * MB, 18 * GB, 7, 7},
        {"and starts those missing", 300, 8, 0, 450 * MB, 18 * GB, 7, 7},
        {"a short deck needs fewer than started", 20, 8, 7, 450 * MB, 18 * GB, 1, 1},
        {"one slide", 1, 8, 7, 450 * MB, 18 * GB, 0, 0},
        {"9.6 GB in one office, 10 GB left: one office", 300, 8, 0, 9600 * MB, 10 * GB, 0, 7},
        // Rendering a heavy deck takes about as much again as opening it.
        {"2 GB in one office, 16 GB left: one helper", 300, 8, 0, 2 * GB, 16 * GB, 1, 7},
        {"those started already hold some", 300, 8, 2, 2 * GB, 16 * GB, 2, 7},
        {"no memory left at all", 300, 8, 0, 450 * MB, 0, 0, 7},
        {"the office cannot tell: as the slides ask", 300, 8, 7, std::nullopt, 18 * GB, 7, 7},
    };
    for (const auto& c : cases) {
        const OfficePlan plan = helpersAfterOpening(c.slides, c.offices, c.started, c.officeBytes, c.available);
        EXPECT_EQ(plan.helpers, c.helpers) << c.what;
        EXPECT_EQ(plan.helpersForSlides, c.forSlides) << c.what;
    }
}

TEST(OfficePlan, DenserSlidesCountAsMoreWork)
{
    struct Case {
        int32_t slides, width, height, work;
    };
    // Work is the slide count times a whole factor for the pixels, measured against 720 by 540.
    // 2160 by 1620 has nine times as many, so 30 slides count as 270; 942 by 707 has about 1.7
    // times as many and counts double. Smaller slides still count once, and a product too large
    // for the type stops at INT32_MAX.
    const Case cases[] = {
        {30, 720, 540, 30},
        {30, 320, 240, 30},
        {30, 2160, 1620, 270},
        {30, 1440, 1080, 120},
        {300, 942, 707, 600},
        {0, 2160, 1620, 0},
        {INT32_MAX, 2160, 1620, INT32_MAX},
    };
    for (const Case& c : cases)
        EXPECT_EQ(slideWork(c.slides, c.width, c.height), c.work)
            << c.slides << " at " << c.width << "x" << c.height;
    // Thirty slides for a large screen keep every office busy; at the stage size, three.
    EXPECT_EQ(helpersAfterOpening(slideWork(30, 2160, 1620), 8, 0, 300 * MB, 16 * GB).helpers, 7);
    // The cases fit about ten units of work an office: 30 units make three offices, the first and
    // two helpers.
    EXPECT_EQ(helpersAfterOpening(slideWork(30, 720, 540), 8, 0, 300 * MB, 16 * GB).helpers, 2);
}

TEST(OfficePlan, TheNoteSaysWhatTheMemoryAllowed)
{
    // The plan counts helpers while the note counts offices, so the first is added to both: 0
    // helpers become 1 office, and the 7 that the slides would justify become 8.
    const OfficePlan plan = helpersAfterOpening(300, 8, 0, 9600 * MB, 10 * GB);
    const Note note = memoryNoteFor(plan);
    EXPECT_EQ(note.kind, NoteKind::fewerOffices);
    EXPECT_EQ(note.officeBytes, 9600 * MB);
    EXPECT_EQ(note.availableBytes, 10 * GB);
    EXPECT_EQ(note.offices, 1);
    EXPECT_EQ(note.officesForSlides, 8);
}

}  // namespace
