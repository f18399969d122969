/*
 * Turns faults, notes, wave problems and durations into sentences of the catalogue. For a fault,
 * wordFor chooses the text by kind, and for some kinds by which fields are filled; faultWords then
 * offers one common set of values, and sayIn uses those the chosen text names. The choice in
 * wordFor and the values in faultWords have to agree, since a name without a value would show in
 * the sentence. The functions keep no state; the language is passed down through each call.
 */
#include "words/fault_words.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

std::string number(int64_t value)
{
    return std::to_string(value);
}

// The text for {doing}. It is worked out for every fault, also one that has no office step, so
// none needs an answer too and shares the text for starting.
std::string doing(const Fault& f, Language l)
{
    switch (f.step) {
    case OfficeStep::none:
    case OfficeStep::starting:
        return catalogueText(Word::doingStart, l);
    case OfficeStep::opening:
        return catalogueText(Word::doingOpen, l);
    case OfficeStep::measuring:
        return catalogueText(Word::doingMeasure, l);
    case OfficeStep::readingShow:
        return catalogueText(Word::doingReadShow, l);
    case OfficeStep::readingContent:
        return catalogueText(Word::doingReadContent, l);
    case OfficeStep::readingInteraction:
        return catalogueText(Word::doingReadInteraction, l);
    case OfficeStep::exporting:
        // The one step whose text takes a value, so it goes through sayIn; the others are used as
        // they stand in the catalogue.
        return sayIn(l, Word::doingExport, {{"slide", number(f.slide)}});
    }
    return catalogueText(Word::doingStart, l);
}

// Where one kind has several texts, the fields of the fault decide, so whoever fills in a Fault
// also chooses its sentence here.
Word wordFor(const Fault& f)
{
    switch (f.kind) {
    case FaultKind::fileMissing:
        return Word::faultFileMissing;
    case FaultKind::fileEmpty:
        return Word::faultFileEmpty;
    case FaultKind::notAFile:
        return Word::faultNotAFile;
    case FaultKind::damaged:
        return Word::faultDamaged;
    case FaultKind::password:
        return Word::faultPassword;
    case FaultKind::cannotOpen:
        return Word::faultCannotOpen;
    case FaultKind::deckChanged:
        return Word::faultDeckChanged;
    case FaultKind::noSlides:
        return Word::faultNoSlides;
    case FaultKind::showUnreadable:
        return Word::faultShowUnreadable;
    case FaultKind::interactionUnreadable:
        return Word::faultInteractionUnreadable;
    case FaultKind::linksNotRemovable:
        return Word::faultLinksNotRemovable;
    case FaultKind::oldDeckLinks:
        return Word::faultOldDeckLinks;
    case FaultKind::officeUnavailable:
        return Word::faultOfficeUnavailable;
    case FaultKind::officeFailed:
        return Word::faultOfficeFailed;
    case FaultKind::timeout:
        return Word::faultTimeout;
    case FaultKind::officeEnded:
        return Word::faultOfficeEnded;
    case FaultKind::outOfMemory:
        return Word::faultOutOfMemory;
    case FaultKind::exportFailed:
        return Word::faultExportFailed;
    case FaultKind::cancelled:
        return Word::faultCancelled;
    // The slide is asked first: a fault with slide 3 and the step exporting gets the slide's text,
    // and the step counts only when slide is 0. With neither, the general text is used.
    case FaultKind::diskFull:
        // The office tells nothing of a full disk: its step is known instead of a file.
        return f.slide > 0                  ? Word::faultSlideDiskFull
               : f.step != OfficeStep::none ? Word::faultOfficeDiskFull
                                            : Word::faultDiskFull;
    case FaultKind::folderMissing:
        return Word::faultFolderMissing;
    case FaultKind::folderNotWritable:
        return Word::faultFolderNotWritable;
    case FaultKind::notAFolder:
        return Word::faultNotAFolder;
    case FaultKind::folderInTheWay:
        return Word::faultFolderInTheWay;
    case FaultKind::danglingLink:
        return Word::faultDanglingLink;
    case FaultKind::notRegularFile:
        return Word::faultNotRegularFile;
    case FaultKind::writeFailed:
        return Word::faultWriteFailed;
    case FaultKind::readFailed:
        return Word::faultReadFailed;
    case FaultKind::outputIsInput:
        return Word::faultOutputIsInput;
    case FaultKind::pageIsMovie:
        return Word::faultPageIsMovie;
    case FaultKind::playerMissing:
        return Word::faultPlayerMissing;
    case FaultKind::playerInTheWay:
        return Word::faultPlayerInTheWay;
    case FaultKind::workFolder:
        // The text with a cause is chosen only for a non-zero error, the same condition under
        // which faultWords takes {reason} from the system's message.
        return f.error != 0 ? Word::faultWorkFolderBecause : Word::faultWorkFolder;
    case FaultKind::workFolderMissing:
        return Word::faultWorkFolderMissing;
    case FaultKind::noImages:
        return Word::faultNoImages;
    case FaultKind::imageGap:
        return Word::faultImageGap;
    case FaultKind::imageUnreadable:
        return f.error != 0 ? Word::faultImageUnreadableBecause : Word::faultImageUnreadable;
    case FaultKind::notJpeg:
        // Here detail decides and error does not count; faultWords takes the reason for this kind
        // from detail as well, so the two must change together.
        return f.detail.empty() ? Word::faultNotJpeg : Word::faultJpegUnreadable;
    case FaultKind::imageTooLarge:
        return Word::faultImageTooLarge;
    case FaultKind::imageTooBig:
        return Word::faultImageTooBig;
    case FaultKind::imageSizes:
        return Word::faultImageSizes;
    case FaultKind::tooManyFrames:
        return f.slides > 0 ? Word::faultTooManyFramesForSlides : Word::faultTooManyFrames;
    case FaultKind::tooManyCharacters:
        return Word::faultTooManyCharacters;
    case FaultKind::tooManyPlacements:
        return Word::faultTooManyPlacements;
    case FaultKind::movieTooLarge:
        return Word::faultMovieTooLarge;
    case FaultKind::stageSize:
        return Word::faultStageSize;
    case FaultKind::slideTooLong:
        return Word::faultSlideTooLong;
    case FaultKind::imageCount:
        return Word::faultImageCount;
    case FaultKind::noSlidesToConvert:
        return Word::faultNothingToConvert;
    case FaultKind::noFont:
        return Word::faultNoFont;
    case FaultKind::sampleUnreadable:
        return Word::faultSampleUnreadable;
    case FaultKind::usage:
        return Word::faultUsage;
    case FaultKind::internal:
        return Word::faultInternal;
    case FaultKind::interrupted:
        return Word::faultInterrupted;
    }
    // Reached only by a value that no case above lists; it is told as an internal fault.
    return Word::faultInternal;
}

}  // namespace

std::string faultWords(const Fault& f, Language l)
{
    // The system's message for the error number wins over detail. It is copied into a string at
    // once, because a later strerror call may overwrite its buffer.
    std::string reason = f.error != 0 ? std::strerror(f.error) : f.detail;
    // For this kind wordFor looked at detail alone, so an error number set as well must not
    // replace it with the system's message.
    if (f.kind == FaultKind::notJpeg)
        reason = f.detail;
    // For a slide that is too long, limit is the frame rate, and the longest time is 65535 divided
    // by it: at 12 that is 5461.25 s, told as 1 hour, 31 minutes and 1 second. A limit of 0 would
    // divide by zero, so longest then stays empty.
    std::string longest;
    if (f.kind == FaultKind::slideTooLong && f.limit > 0)
        longest = durationWords(65535.0 / double(f.limit), l);
    // One field can serve several names: count is also the stage, the duration and the signal, and
    // limit is also the frame rate; the text for the kind decides which reading is shown. All
    // values are made for every fault, so each conversion has to cope with fields the kind does
    // not use. The signal's name is looked up only for an interrupted run, as count means
    // something else otherwise.
    return sayIn(l, wordFor(f),
                 {{"path", f.path},
                  {"other", f.other},
                  {"slide", number(f.slide)},
                  {"slides", number(f.slides)},
                  {"count", number(f.count)},
                  {"limit", number(f.limit)},
                  {"stage", number(f.count)},
                  {"width", number(f.width)},
                  {"height", number(f.height)},
                  {"other_width", number(f.otherWidth)},
                  {"other_height", number(f.otherHeight)},
                  {"fps", number(f.limit)},
                  {"longest", longest},
                  {"duration", durationWords(double(f.count), l)},
                  {"doing", doing(f, l)},
                  {"signal", f.kind == FaultKind::interrupted ? signalName(int(f.count)) : std::string()},
                  {"reason", reason}});
}

std::string noteWords(const Note& n, Language l)
{
    // Shifting by 20 bits divides by 1048576 and rounds down, so 1572864 bytes read as 1 MB. A
    // negative amount is shown as 0 MB.
    auto megabytes = [](long long bytes) { return std::to_string(std::max(0LL, bytes) >> 20) + " MB"; };
    if (n.kind == NoteKind::fewerOffices)
        return sayIn(l, Word::noteFewerOffices,
                     {{"office_mb", megabytes(n.officeBytes)},
                      {"available_mb", megabytes(n.availableBytes)},
                      {"offices", number(n.offices)},
                      {"offices_for_slides", number(n.officesForSlides)}});
    // Any kind other than fewerOffices ends here, so a new kind of note needs its own branch
    // before this line.
    return sayIn(l, Word::noteScaledDown,
                 {{"width", number(n.width)},
                  {"height", number(n.height)},
                  {"limit", number(n.limit)},
                  {"to_width", number(n.toWidth)},
                  {"to_height", number(n.toHeight)}});
}

std::string waveProblemWords(WaveProblem problem, Language l)
{
    switch (problem) {
    case WaveProblem::none:
        return catalogueText(Word::waveNone, l);
    case WaveProblem::missing:
        return catalogueText(Word::waveMissing, l);
    case WaveProblem::notRiff:
        return catalogueText(Word::waveNotRiff, l);
    case WaveProblem::notWave:
        return catalogueText(Word::waveNotWave, l);
    case WaveProblem::notPcm:
        return catalogueText(Word::waveNotPcm, l);
    case WaveProblem::channels:
        return catalogueText(Word::waveChannels, l);
    case WaveProblem::sampleRate:
        return catalogueText(Word::waveSampleRate, l);
    case WaveProblem::sampleBits:
        return catalogueText(Word::waveSampleBits, l);
    case WaveProblem::noFormat:
        return catalogueText(Word::waveNoFormat, l);
    case WaveProblem::noData:
        return catalogueText(Word::waveNoData, l);
    case WaveProblem::truncated:
        return catalogueText(Word::waveTruncated, l);
    }
    // A value that no case lists is told as a missing file.
    return catalogueText(Word::waveMissing, l);
}

std::string durationWords(double seconds, Language l)
{
    // Rounding comes before the split, so 59.6 s becomes 60 and reads as one minute, not as 60
    // seconds. Anything below 1, zero and negative values included, counts as 1, so at least one
    // part is always named. The upper bound keeps llround within the range of int64_t.
    const int64_t whole = seconds >= 9e15 ? int64_t(9e15) : seconds < 1 ? 1 : int64_t(std::llround(seconds));
    const int64_t hours = whole / 3600, minutes = whole % 3600 / 60, rest = whole % 60;
    std::string words;
    // Adds one unit, with a space only between parts. 7500 s splits into 2, 5 and 0, so hours and
    // minutes are named and the seconds are left out.
    auto part = [&](int64_t value, Word unit) {
        if (value == 0)
            return;
        if (!words.empty())
            words += ' ';
        words += sayIn(l, unit, {{"count", number(value)}});
    };
    part(hours, Word::hours);
    part(minutes, Word::minutes);
    part(rest, Word::seconds);
    return words;
}
