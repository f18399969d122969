#include "convert/office_plan.h"

#include <algorithm>
#include <climits>

namespace {

int helpersForSlides(int32_t slides, int offices)
{
    return std::clamp(int((std::max<int32_t>(slides, 1) - 1) / kSlidesPerOffice), 0, std::max(0, offices - 1));
}

}  // namespace

int helpersBeforeOpening(const DeckSize& deck, int offices, std::optional<long long> availableBytes)
{
    int wanted = std::max(0, offices - 1);
    if (deck.slides)
        wanted = helpersForSlides(*deck.slides, offices);
    if (wanted == 0 || !deck.expandedBytes || !availableBytes)
        return 0;
    const long long expanded = std::min(*deck.expandedBytes, (1LL << 50) / kOfficeBytesPerDeckByte);
    const long long cost = kOfficeBaseBytes + kOfficeGrowthBytes + expanded * kOfficeBytesPerDeckByte;
    // The first office among them.
    const long long affordable = (*availableBytes / 2) / cost - 1;
    return int(std::clamp<long long>(affordable, 0, wanted));
}

OfficePlan helpersAfterOpening(int32_t slides, int offices, int started, std::optional<long long> officeBytes,
                               std::optional<long long> availableBytes)
{
    OfficePlan plan;
    plan.helpersForSlides = helpersForSlides(slides, offices);
    plan.availableBytes = availableBytes;
    if (!officeBytes || !availableBytes) {
        // Nothing to go by: as the slides ask.
        plan.helpers = plan.helpersForSlides;
        return plan;
    }
    plan.officeBytes = *officeBytes;
    const long long perOffice =
        std::max(*officeBytes, kOfficeBaseBytes) + std::max(kOfficeGrowthBytes, *officeBytes - kOfficeEmptyBytes);
    // The helpers take at most half of what is left once the first office
    // holds the deck: the machine has other work, and the first office
    // grows as it renders.
    long long budget = *availableBytes / 2 - kOfficeGrowthBytes - kMemoryKeptFree;
    // Those on their way hold about an office with nothing open already.
    const long long stillToGrow = std::max(kOfficeGrowthBytes, perOffice - kOfficeBaseBytes);
    int helpers = 0;
    for (; helpers < plan.helpersForSlides; ++helpers) {
        const long long cost = helpers < started ? stillToGrow : perOffice;
        if (budget < cost)
            break;
        budget -= cost;
    }
    plan.helpers = helpers;
    return plan;
}

int32_t slideWork(int32_t slides, int32_t width, int32_t height)
{
    const long long pixels = (long long)std::max(width, 1) * std::max(height, 1);
    const long long perSlide = std::max(1LL, (pixels + kSlidePixelsMeasured / 2) / kSlidePixelsMeasured);
    return int32_t(std::min<long long>((long long)std::max(slides, 0) * perSlide, INT32_MAX));
}

Note memoryNoteFor(const OfficePlan& plan)
{
    Note note;
    note.kind = NoteKind::fewerOffices;
    note.officeBytes = plan.officeBytes;
    note.availableBytes = plan.availableBytes.value_or(0);
    note.offices = plan.helpers + 1;
    note.officesForSlides = plan.helpersForSlides + 1;
    return note;
}
