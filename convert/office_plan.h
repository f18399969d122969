// How many offices render a deck: as many as its pictures use (one more per
// kSlidesPerOffice pictures after the first) and the caller allows, and no
// more than the memory left affords, at what the deck costs an office.
// Decided twice: from the deck's file before any office has opened it, for
// the helpers that open it alongside the first office (its slides alone);
// and from the first office's memory once it has, for all of them (the
// slides and their build steps, as it counted them).
#pragma once

#include "platform/fault.h"

#include "platform/deck_size.h"

#include <cstdint>
#include <optional>
#include <string>

// Slides per office below which another office costs more than it saves,
// measured with slides of kSlidePixelsMeasured pixels.
inline constexpr int32_t kSlidesPerOffice = 12;
inline constexpr long long kSlidePixelsMeasured = 720LL * 540;

// What an office holds with a small deck open, and the least rendering adds.
inline constexpr long long kOfficeBaseBytes = 384LL << 20;
inline constexpr long long kOfficeGrowthBytes = 128LL << 20;
// What an office holds with no deck open. Rendering a heavy deck's slides
// takes about as much again as opening it did beyond this.
inline constexpr long long kOfficeEmptyBytes = 256LL << 20;
// The most an office has been seen to take per byte of a deck's expanded
// parts: slides of many small shapes.
inline constexpr long long kOfficeBytesPerDeckByte = 100;
// Left to the rest of the machine whatever the offices take: the office
// watchdog's floor and as much again.
inline constexpr long long kMemoryKeptFree = 512LL << 20;
// A helper takes its next slide only while this much is left; else it
// leaves the rest to the others and quits, giving its memory back.
inline constexpr long long kHelperMemoryFloor = 2 * kMemoryKeptFree;

// The helpers that start with the first office and open the deck alongside
// it: only for a deck whose file tells its size, while that many offices at
// the most it may cost take at most half the memory left. `offices`
// counts the first.
int helpersBeforeOpening(const DeckSize& deck, int offices, std::optional<long long> availableBytes);

struct OfficePlan {
    int helpers = 0;            // the helpers that take part
    int helpersForSlides = 0;   // those the slides and the caller would use
    long long officeBytes = 0;  // what the first office holds with the deck open
    std::optional<long long> availableBytes;
};

// Once the first office holds the deck (officeBytes, nullopt when it cannot
// tell), whose pictures cost `slides` (slideWork), and `started` helpers are on their way, each still to grow to that
// and to what rendering adds: the helpers take at most half the memory left.
OfficePlan helpersAfterOpening(int32_t slides, int offices, int started, std::optional<long long> officeBytes,
                               std::optional<long long> availableBytes);

// What `slides` pictures (slides or build steps) rendered at width x height
// cost, counted in slides of
// kSlidePixelsMeasured: a deck rendered denser than that (the pages for
// today's browsers) asks for more offices.
int32_t slideWork(int32_t slides, int32_t width, int32_t height);

// The note that says so, when the memory allows fewer offices than the slides use.
Note memoryNoteFor(const OfficePlan& plan);
